/*
 * Keeps one atomic flag, so several notes before a take report one change.
 */
#include "eng/StorageChanges.h"

#include <atomic>

namespace eng {

namespace {
std::atomic<bool> hasChange{false};
}  // namespace

void noteStorageChanged() { hasChange.store(true); }

bool takeStorageChange() { return hasChange.exchange(false); }

}  // namespace eng
