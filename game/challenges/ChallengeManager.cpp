/*
 * Reads the challenge catalogue into memory and derives from it the challenges still open to the
 * player. Loading fills the records, and a rebuild then walks the unlocked front part of them and
 * keeps those not yet redeemed. The player's level and the per-challenge flags live in the game
 * object, so a change of level shows here only after the next rebuild.
 */
#include "challenges/ChallengeManager.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "challenges/ChallengeCatalogue.h"
#include "core/RGame.h"
#include "core/StoredKeys.h"
#include "eng/FileUtils.h"

namespace {

std::unique_ptr<ChallengeManager>& instance() {
    static std::unique_ptr<ChallengeManager> manager;
    return manager;
}

// Holds 47 characters and the terminator; snprintf would cut a longer key, and keys cut before the
// number would be the same for different challenges.
constexpr int kKeyCapacity = 48;

std::string flagKey(const char* format, int idx) {
    char key[kKeyCapacity];
    std::snprintf(key, sizeof key, format, idx);
    return key;
}

}  // namespace

ChallengeManager* ChallengeManager::getInstance() {
    if (!instance()) {
        // Stored before loading, so a failed load still leaves a manager with no records, and
        // later calls don't retry the file.
        instance().reset(new ChallengeManager());
        instance()->loadJson();
    }
    return instance().get();
}

// Pointers obtained earlier from getInstance() dangle after this.
void ChallengeManager::destroyInstance() { instance().reset(); }

ChallengeManager::~ChallengeManager() = default;

bool ChallengeManager::loadJson() {
    // The player sees no challenges when the catalogue cannot be used; the terminal says why, once.
    std::string text;
    std::string path;
    const eng::FileStatus status =
        eng::FileUtils::getInstance().readFile(challenges::kCatalogueFile, challenges::kMaxCatalogueBytes, text, &path);
    std::string fault;
    std::optional<std::vector<eng::ValueMap>> parsed;
    if (status.problem == eng::FileProblem::TOO_LARGE)
        fault = "it is larger than " + std::to_string(challenges::kMaxCatalogueBytes / 1024) + " KiB";
    else if (!status.isOk())
        fault = status.describe();
    else
        parsed = challenges::parseCatalogue(text, &fault);
    if (!parsed) {
        std::fprintf(stderr, "challenges: the catalogue \"%s\" could not be used: %s\n", path.c_str(), fault.c_str());
        loaded = false;
        records.clear();
        return false;
    }
    // Must run before the move below empties the parsed list.
    for (const std::string& note : challenges::duplicateIdxNotes(*parsed))
        std::fprintf(stderr, "challenges: in the catalogue \"%s\", %s\n", path.c_str(), note.c_str());
    records = std::move(*parsed);
    // Set before the rebuild, because the count and getItemAt() report nothing while this is
    // false.
    loaded = true;
    activeChallenges.clear();
    loadActiveChallenges();
    return true;
}

int ChallengeManager::unlockedCountFor(int level, int total) {
    // The integer division makes whole steps: level 12 gives 12 / 5 * 10 + 10 = 30, cut to 25 if
    // the catalogue holds only 25.
    return std::min(total, level / kLevelsPerStep * kChallengesPerStep + kChallengesPerStep);
}

void ChallengeManager::loadActiveChallenges() {
    activeChallenges.clear();
    // The game object is asked each time rather than kept, so a manager never outlives the one it
    // would point to.
    totalUnlockedChallenges = unlockedCountFor(RGame::getInstance()->getCurrentLevel(), getTotalChallengesCount());
    for (int position = 0; position < totalUnlockedChallenges; ++position) {
        eng::ValueMap record = getItemAt(position);
        const eng::Value& idx = eng::valueAt(record, challenges::kIdx);
        // A skipped record still uses up its unlocked position, as does a redeemed one, so
        // claiming a reward doesn't open a further challenge.
        if (idx.getType() != eng::Value::Type::INTEGER || idx.asInt() < 0) continue;
        const int id = idx.asInt();
        if (isChallengeRedeemed(id)) continue;
        // The record is a copy, so moving it leaves the catalogue intact. With a duplicate idx the
        // later record replaces the earlier.
        activeChallenges[id] = eng::Value(std::move(record));
    }
}

eng::ValueMap ChallengeManager::getItemAt(int index) const {
    if (!loaded || index < 0 || index >= getTotalChallengesCount()) return {};
    return records[static_cast<std::size_t>(index)];
}

int ChallengeManager::getTotalChallengesCount() const { return loaded ? static_cast<int>(records.size()) : 0; }

bool ChallengeManager::isChallengeCompleted(int idx) const {
    return RGame::getInstance()->getUserDataBoolForKey(flagKey(keys::kCompletedChallengeFormat, idx).c_str(), false);
}

// Leaves the active set alone, since a completed challenge stays there until its reward is
// claimed.
void ChallengeManager::setCompletedChallengeAt(int idx) {
    RGame::getInstance()->setUserDataBoolForKey(flagKey(keys::kCompletedChallengeFormat, idx).c_str(), true);
    RGame::getInstance()->saveDataNow();
}

bool ChallengeManager::isChallengeRedeemed(int idx) const {
    return RGame::getInstance()->getUserDataBoolForKey(flagKey(keys::kRedeemedChallengeFormat, idx).c_str(), false);
}

void ChallengeManager::setRedeemChallengeAt(int idx) {
    RGame::getInstance()->setUserDataBoolForKey(flagKey(keys::kRedeemedChallengeFormat, idx).c_str(), true);
    RGame::getInstance()->saveDataNow();
    // Comes after the flag is set, as the rebuild reads that flag to drop the challenge.
    loadActiveChallenges();
}
