/*
 * Replaces a file by writing a temporary beside it, syncing that, renaming it over the target and
 * syncing the folder, so that a reader finds either the old content or the new. A hook can be told
 * of each step reached. The functions for temporary names read the naming scheme backwards, so
 * that leftovers of an interrupted write can be traced to their target and to the process that
 * made them.
 */
#include "eng/AtomicFile.h"

#include "eng/FileOpen.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "eng/StorageChanges.h"

namespace eng {

namespace {

constexpr mode_t kFileMode = 0644;
constexpr const char* kTempMarker = ".tmp-";
// Process and write numbers have at most this many digits, which a long always holds.
constexpr std::size_t kLongestNumber = 10;

std::atomic<AtomicWriteHook> writeHook{nullptr};
// Gives each write of this process its own number, so two threads writing the same target do not
// share a temporary.
std::atomic<unsigned> tempCounter{0};

// The hook is loaded once, so the test and the call see the same pointer even if it is changed in
// between.
void reachStep(AtomicWriteStep step, const std::string& tempPath) {
    if (AtomicWriteHook hook = writeHook.load()) hook(step, tempPath.c_str());
}

// "a.txt" gives ".", "/a.txt" gives "/" and "/d/a.txt" gives "/d".
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, std::string_view content, const std::string& tempPath) {
    std::size_t done = 0;
    while (done < content.size()) {
        const std::size_t block = std::min(kAtomicWriteBlockBytes, content.size() - done);
        const ssize_t written = ::write(fd, content.data() + done, block);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
        // Told only between blocks, not after the last one; empty content goes straight to
        // TEMP_WRITTEN.
        if (done < content.size()) reachStep(AtomicWriteStep::TEMP_PARTLY_WRITTEN, tempPath);
    }
    reachStep(AtomicWriteStep::TEMP_WRITTEN, tempPath);
    return true;
}

int closeKeepingErrno(int fd) {
    const int saved = errno;
    const int result = ::close(fd);
    errno = saved;
    return result;
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view content) {
    if (path.empty() || path.back() == '/') {
        errno = EINVAL;
        return false;
    }
    // The temporary stands in the target's own folder, because a rename cannot cross file systems.
    // Process 812 writing "save" for the first time uses "save.tmp-812-0".
    const std::string tempPath =
        path + kTempMarker + std::to_string(::getpid()) + "-" + std::to_string(tempCounter.fetch_add(1));

    FileStatus opened;
    const int fd = openRegularFile(tempPath, O_WRONLY | O_CREAT | O_EXCL, opened, kFileMode);
    if (fd < 0) {
        // The open reports through a FileStatus, while callers of this function read errno, so
        // errno is set from the status.
        errno = opened.problem == FileProblem::FAILED  ? opened.error
                : opened.problem == FileProblem::MISSING ? ENOENT
                                                         : EEXIST;  // something odd holds the temporary's name
        return false;
    }
    reachStep(AtomicWriteStep::TEMP_CREATED, tempPath);

    // The data must be on disk before the rename; otherwise a crash could leave the target's name
    // on incomplete content.
    bool ok = writeAll(fd, content, tempPath) && ::fsync(fd) == 0;
    if (closeKeepingErrno(fd) != 0) ok = false;
    if (ok) {
        reachStep(AtomicWriteStep::TEMP_SYNCED, tempPath);
        ok = ::rename(tempPath.c_str(), path.c_str()) == 0;
    }
    if (!ok) {
        // The unlink may change errno, and the caller needs the reason of the failed write.
        const int saved = errno;
        ::unlink(tempPath.c_str());
        errno = saved;
        return false;
    }
    reachStep(AtomicWriteStep::RENAMED, tempPath);

    // The rename is durable only once the folder's entry is on disk as well.
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened does not fail the write: the new content already stands under
    // its name.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    reachStep(AtomicWriteStep::FOLDER_SYNCED, tempPath);
    noteStorageChanged();
    return true;
}

// `pid` is set only when the answer is true. With the target "save", "save.tmp-812-3" gives 812,
// while "save.tmp-812" and "save.tmp-8-1-2" are refused.
bool isTemporaryNameOf(const std::string& name, const std::string& target, long& pid) {
    const std::string prefix = target + kTempMarker;
    if (target.empty() || name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    // "<pid>-<n>", both plain decimal numbers.
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    const auto isNumber = [](const std::string& text) {
        return !text.empty() && text.size() <= kLongestNumber &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dash == std::string::npos || !isNumber(rest.substr(0, dash)) || !isNumber(rest.substr(dash + 1))) return false;
    // Cannot throw: isNumber has let through one to ten digits only.
    pid = std::stol(rest.substr(0, dash));
    return true;
}

std::string targetOfTemporaryName(const std::string& name, long& pid) {
    // The last marker: a target's own name may hold the marker too.
    const std::size_t marker = name.rfind(kTempMarker);
    // A name that begins with its last marker has no target. "a.tmp-1-2.tmp-812-3" gives the
    // target "a.tmp-1-2" and the process 812.
    if (marker == std::string::npos || marker == 0) return {};
    std::string target = name.substr(0, marker);
    return isTemporaryNameOf(name, target, pid) ? target : std::string();
}

void setAtomicWriteHook(AtomicWriteHook hook) { writeHook.store(hook); }

}  // namespace eng
