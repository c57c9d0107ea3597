#pragma once
// The one way the program opens a file, to read it or to write it.
//
// A plain open of a pipe waits for the other end, which may never come, and a device such as
// /dev/zero gives bytes without end; a folder, a link to nothing or a loop of links is no file
// either. openRegularFile never waits (it opens with O_NONBLOCK), looks at what it opened and takes
// only a regular file; links are followed. Every reader and writer of the program goes through it:
// the engine's whole-file reads and atomic writes, the replays, the sounds, the host's records and
// the bot's reports.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Why a file could not be opened, read or written.
enum class FileProblem {
    NONE,           ///< it was opened, read or written whole
    MISSING,        ///< there is nothing at the path (or a folder on the way is missing)
    DANGLING_LINK,  ///< a link that leads to nothing
    LINK_LOOP,      ///< links that lead back to themselves
    FOLDER,         ///< a folder stands where the file should be
    NOT_A_FILE,     ///< a pipe, a socket or a device stands where the file should be
    TOO_LARGE,      ///< more bytes than the reader takes
    FAILED,         ///< it is there but cannot be used now (no permission, a full disk, …): see `error`
};

/// What became of an open, a read or a write.
struct FileStatus {
    FileProblem problem = FileProblem::NONE;
    /// The errno value of a FAILED one.
    int error = 0;

    bool isOk() const { return problem == FileProblem::NONE; }
    /// Something that is no readable file of ours stands at the path (a link to nothing or in a
    /// loop, a pipe, a socket, a device, a file too large): damage, to be moved aside.
    bool isDamage() const;
    /// Why, in words that follow "cannot read FILE: " ("there is no such file", "it is a pipe, a
    /// socket or a device, not a file", "Permission denied", …).
    std::string describe() const;
};

/// Opens the regular file at `path` without waiting; `flags` are O_RDONLY, or O_WRONLY with any of
/// O_CREAT, O_TRUNC, O_APPEND, O_EXCL. Something that is not a regular file is refused before it is
/// opened where it can be seen, and after it when it was put there meanwhile. The descriptor
/// (close-on-exec, blocking again), or -1 with the reason in `status`.
int openRegularFile(const std::string& path, int flags, FileStatus& status, unsigned mode = 0644);

/// Reads the regular file at `path` whole into `out` (emptied first), refusing more than `limit` bytes.
FileStatus readRegularFile(const std::string& path, std::size_t limit, std::string& out);
FileStatus readRegularFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out);

/// Writes `content` into the regular file at `path` in place, created when missing: after what is
/// there with `append`, else instead of it. For records that a crash may cut short at their end (a
/// log, a report); the player's files are replaced atomically instead (AtomicFile.h).
FileStatus writeRegularFile(const std::string& path, std::string_view content, bool append);

}  // namespace eng
