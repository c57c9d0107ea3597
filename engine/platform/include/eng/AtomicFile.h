#pragma once
// Whole-file replacement that a crash cannot tear.
//
// The new content goes to a temporary file in the target's own folder (so the rename stays on one
// file system), is flushed to disk, renamed over the target and the folder is flushed too. A crash
// at any moment leaves either the old file or the new one; at worst a stray temporary file named
// "<name>.tmp-<pid>-<n>" is left beside it, which FileUtils::removeStaleTemporaries clears away
// at the next start.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

/// The steps of an atomic write, reported to the test hook as they are passed.
enum class AtomicWriteStep {
    TEMP_CREATED,         ///< the temporary file exists and is still empty
    TEMP_PARTLY_WRITTEN,  ///< a block is written and more follow (after each block but the last)
    TEMP_WRITTEN,         ///< every block is written, not yet flushed to disk
    TEMP_SYNCED,          ///< the temporary file is complete and on disk, not yet renamed
    RENAMED,              ///< the new content has replaced the target; the folder is not flushed yet
    FOLDER_SYNCED,        ///< the folder holding the new entry is flushed too: the write is over
};

/// Called at each step with the temporary file's path; lets a test stop a writer at a known point.
using AtomicWriteHook = void (*)(AtomicWriteStep step, const char* tempPath);

/// Replaces the file at `path` with `content`; false (the old file untouched, errno saying why)
/// when any step fails. The folder must exist. Safe to call from any thread.
bool writeFileAtomically(const std::string& path, std::string_view content);

/// Whether `name` (a bare file name) is the temporary file of a write of `target` (a bare file
/// name too): "<target>.tmp-<pid>-<n>". Gives the writer's process number in `pid`.
bool isTemporaryNameOf(const std::string& name, const std::string& target, long& pid);
/// The target whose temporary file `name` (a bare file name) is, with the writer's process number
/// in `pid`; empty when `name` is not a temporary's name.
std::string targetOfTemporaryName(const std::string& name, long& pid);

/// Installs the step hook (null removes it). Tests only.
void setAtomicWriteHook(AtomicWriteHook hook);

/// The size of the blocks the content is written in; TEMP_PARTLY_WRITTEN comes after each but the last.
inline constexpr std::size_t kAtomicWriteBlockBytes = 64 * 1024;

}  // namespace eng
