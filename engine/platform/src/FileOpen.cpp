/*
 * Opens, reads and writes regular files only, and tells in a FileStatus why a path could not be
 * used. openRegularFile() is the gate the others go through: it looks at the path before opening
 * it and at the descriptor afterwards. The read and write loops above it carry on after
 * interrupted and partial transfers. The system's error number is kept only for FAILED, where
 * describe() turns it into words.
 */
#include "eng/FileOpen.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

FileStatus problemOf(FileProblem problem, int error = 0) { return FileStatus{problem, error}; }

// What stands at `path` when something that is no regular file does (or the open failed for it).
FileStatus statusOfEntry(const std::string& path, int openError) {
    if (openError == ELOOP) return problemOf(FileProblem::LINK_LOOP);
    if (openError == ENXIO) return problemOf(FileProblem::NOT_A_FILE);  // a pipe without a reader, a socket
    if (openError == EISDIR) return problemOf(FileProblem::FOLDER);
    if (openError == ENOENT) {
        // Opening follows links, so an absent name and a link to nothing both give ENOENT. lstat
        // looks at the link itself and tells them apart.
        struct stat link {};
        return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) ? problemOf(FileProblem::DANGLING_LINK)
                                                                            : problemOf(FileProblem::MISSING);
    }
    return problemOf(FileProblem::FAILED, openError);
}

// An empty status stands for a regular file.
FileStatus kindOf(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return {};
    if (S_ISDIR(info.st_mode)) return problemOf(FileProblem::FOLDER);
    return problemOf(FileProblem::NOT_A_FILE);
}

int closeKeepingErrno(int fd) {
    const int saved = errno;
    const int result = ::close(fd);
    errno = saved;
    return result;
}

// After a read error the bytes read so far stay in `out`, so the status has to be looked at first.
// Bytes added to the file after its size was taken are not read.
template <class Buffer>
FileStatus readInto(const std::string& path, std::size_t limit, Buffer& out) {
    out.clear();
    FileStatus status;
    const int fd = openRegularFile(path, O_RDONLY, status);
    if (fd < 0) return status;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return problemOf(FileProblem::FAILED, error);
    }
    // Checked before the buffer is sized; a file of exactly `limit` bytes is accepted.
    if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        ::close(fd);
        return problemOf(FileProblem::TOO_LARGE);
    }
    out.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    int error = 0;
    while (done < out.size()) {
        const ssize_t got = ::read(fd, reinterpret_cast<char*>(out.data()) + done, out.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;  // zero: the file shrank while it was read, keep what is there
        done += static_cast<std::size_t>(got);
    }
    out.resize(done);
    ::close(fd);
    return error ? problemOf(FileProblem::FAILED, error) : FileStatus{};
}

}  // namespace

// True where something stands at the path that cannot be the expected file. A missing file, a
// folder and a failed system call do not count, so a caller that moves damaged files aside leaves
// those alone.
bool FileStatus::isDamage() const {
    return problem == FileProblem::DANGLING_LINK || problem == FileProblem::LINK_LOOP ||
           problem == FileProblem::NOT_A_FILE || problem == FileProblem::TOO_LARGE;
}

std::string FileStatus::describe() const {
    switch (problem) {
        case FileProblem::NONE: return "it is a file";
        case FileProblem::MISSING: return "there is no such file";
        case FileProblem::DANGLING_LINK: return "it is a link to nothing";
        case FileProblem::LINK_LOOP: return "it is a link that leads back to itself";
        case FileProblem::FOLDER: return "it is a folder, not a file";
        case FileProblem::NOT_A_FILE: return "it is a pipe, a socket or a device, not a file";
        case FileProblem::TOO_LARGE: return "it is larger than such a file can be";
        case FileProblem::FAILED: return error ? std::strerror(error) : "it could not be used";
    }
    return {};
}

// Gives a descriptor that the caller must close, or -1 with the reason in `status`. `mode` matters
// only when the flags allow a file to be created.
int openRegularFile(const std::string& path, int flags, FileStatus& status, unsigned mode) {
    status = {};
    if (path.empty()) {
        status = problemOf(FileProblem::MISSING);
        return -1;
    }
    // Looked at first, so that a device is never opened at all.
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0) {
        status = kindOf(before);
        if (!status.isOk()) return -1;
    } else if (errno == ENOENT || errno == ELOOP) {
        // A write must not make a file wherever a stray link points.
        status = statusOfEntry(path, errno);
        // A missing file is no obstacle yet, since the flags may ask for it to be made. If they do
        // not, the open below fails and reports MISSING itself.
        if (status.problem != FileProblem::MISSING) return -1;
        status = {};
    }
    // The entry may have been exchanged since the look above: O_NONBLOCK keeps a pipe from holding
    // up the open, and O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, static_cast<mode_t>(mode));
    if (fd < 0) {
        status = statusOfEntry(path, errno);
        return -1;
    }
    struct stat opened {};
    // Asks about what was really opened, whatever stood there at the first look.
    if (::fstat(fd, &opened) != 0) {
        status = problemOf(FileProblem::FAILED, errno);
        ::close(fd);
        return -1;
    }
    status = kindOf(opened);
    if (!status.isOk()) {
        ::close(fd);
        return -1;
    }
    // Regular files never block; the flag is taken off so the descriptor behaves as usual.
    const int current = ::fcntl(fd, F_GETFL);
    if (current >= 0) ::fcntl(fd, F_SETFL, current & ~O_NONBLOCK);
    return fd;
}

FileStatus readRegularFile(const std::string& path, std::size_t limit, std::string& out) {
    return readInto(path, limit, out);
}

FileStatus readRegularFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out) {
    return readInto(path, limit, out);
}

// Writes in place: without `append` the old content is gone as soon as the file is open, and a
// failure can leave only part of the new. Use writeFileAtomically() where that matters.
FileStatus writeRegularFile(const std::string& path, std::string_view content, bool append) {
    FileStatus status;
    const int fd = openRegularFile(path, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), status);
    if (fd < 0) return status;
    std::size_t done = 0;
    while (done < content.size()) {
        // A write may take fewer bytes than given, so the loop goes on from where it stopped.
        const ssize_t written = ::write(fd, content.data() + done, content.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) {
            status = problemOf(FileProblem::FAILED, errno);
            closeKeepingErrno(fd);
            return status;
        }
        done += static_cast<std::size_t>(written);
    }
    // Some file systems report a failed write only at the close, so its result counts as well.
    if (::close(fd) != 0) return problemOf(FileProblem::FAILED, errno);
    return {};
}

}  // namespace eng
