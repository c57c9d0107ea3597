/*
 * Finds resources by name in search paths that are folders or zip archives, reads them, and saves
 * files through writeFileAtomically(). fullPathForFilename() turns a name into a path, and
 * archiveOf() tells by the path's prefix whether an open archive serves it. Saves run at once or
 * as BackgroundWriter jobs and end in noteWrite(), which keeps track of failures. One mutex guards
 * the search settings and is not held while files are looked up or read; another guards the record
 * of failing saves.
 */
#include "eng/FileUtils.h"

#include "eng/AtomicFile.h"
#include "eng/BackgroundWriter.h"
#include "eng/FileOpen.h"
#include "eng/Plist.h"
#include "eng/StorageChanges.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

constexpr const char* kAppFolderName = "pipstacks/";
// A guard against reading something absurd (a device node, a runaway log) into memory whole.
constexpr std::size_t kMaxWholeFileBytes = 512u * 1024 * 1024;
constexpr std::size_t kPasswdBufferBytes = 16 * 1024;

// Paths are joined by plain concatenation, so each folder needs its closing slash. An empty path
// stays empty and means the working folder; a slash there would make it the root.
std::string asFolder(const std::string& path) {
    if (path.empty() || path.back() == '/') return path;
    return path + '/';
}

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// Follows links, so a link to a regular file counts as one.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Does not follow links, so a link to nothing counts as an entry too.
bool entryExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// An unset, empty or relative HOME is passed over for the user database. The result is empty if
// that has no answer either.
std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && isAbsolute(home)) return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(kPasswdBufferBytes);
    // The text found points into `buffer`; the returned string copies it before the buffer goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// A relative XDG_DATA_HOME is ignored. With the home "/home/u" the result is
// "/home/u/.local/share/pipstacks/"; with no home at all it is a folder below the working one.
std::string defaultWritablePath() {
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && isAbsolute(dataHome))
        return asFolder(dataHome) + kAppFolderName;
    const std::string home = homeFolder();
    if (home.empty()) return kAppFolderName;
    return asFolder(home) + ".local/share/" + kAppFolderName;
}

// Reads the file `name` of `archive` whole; a failed read gives the archive's own words in `problem`.
template <class Buffer>
FileStatus readArchived(const ArchiveSource& archive, const std::string& name, std::size_t limit, Buffer& out,
                        std::string& problem) {
    switch (archive.read(name, limit, out, problem)) {
        case ArchiveSource::Read::OK: return {};
        case ArchiveSource::Read::MISSING: return FileStatus{FileProblem::MISSING, 0};
        case ArchiveSource::Read::TOO_LARGE: return FileStatus{FileProblem::TOO_LARGE, 0};
        case ArchiveSource::Read::FAILED: break;
    }
    // The archive gives its reason as text and not as a number, so a general input error stands in
    // the status.
    return FileStatus{FileProblem::FAILED, EIO};
}

// Reads the resource at the full path `path` whole, from its archive or as a file (through the one
// open). A file of an archive that cannot be read (damaged, too large) is said on the terminal.
template <class Buffer>
FileStatus readResource(const FileUtils& files, const std::string& path, std::size_t limit, Buffer& out) {
    std::string name;
    // The shared pointer keeps the archive open through the read, even if another thread drops it
    // from the search paths meanwhile.
    const auto archive = files.archiveOf(path, name);
    if (!archive) return readRegularFile(path, limit, out);
    std::string problem;
    const FileStatus status = readArchived(*archive, name, limit, out, problem);
    // A missing file is not mentioned; the caller learns of it from the status.
    if (status.problem == FileProblem::TOO_LARGE) std::fprintf(stderr, "files: \"%s\" is too large to read\n", path.c_str());
    if (status.problem == FileProblem::FAILED)
        std::fprintf(stderr, "files: cannot read \"%s\": %s\n", path.c_str(), problem.c_str());
    return status;
}

// Reads the property list `name` through `parser`; absent files give nothing, damaged ones are
// quarantined (and said) and give nothing as well, unreadable ones are said and left in place.
template <class Result, class Parser>
std::optional<Result> loadPlist(const FileUtils& files, const std::string& name, Parser parser) {
    const std::string path = files.fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    std::string text;
    if (files.isArchivePath(path)) {
        // A resource of the package: nothing to move aside, a damaged one is said and left out.
        if (!readResource(files, path, plist::kMaxBytes, text).isOk()) return std::nullopt;
        std::optional<Result> parsed = parser(text);
        if (!parsed) std::fprintf(stderr, "files: \"%s\" is not a readable property list\n", path.c_str());
        return parsed;
    }
    const FileStatus status = readRegularFile(path, plist::kMaxBytes, text);
    // An ordinary case: an absolute name comes back from fullPathForFilename() without a look at
    // the disk.
    if (status.problem == FileProblem::MISSING) return std::nullopt;
    // Too large counts as damage here, so a file above plist::kMaxBytes is moved aside unread.
    if (status.isDamage()) {
        files.quarantineFile(path, status.describe());
        return std::nullopt;
    }
    if (!status.isOk()) {
        // Unreadable is not damaged: leave it where it is, but say that it was not read.
        std::fprintf(stderr, "files: cannot read \"%s\": %s\n", path.c_str(), status.describe().c_str());
        return std::nullopt;
    }
    std::optional<Result> parsed = parser(text);
    // The file was read but its text is no usable property list, so it is moved aside as well,
    // with no further reason to give.
    if (!parsed) files.quarantineFile(path);
    return parsed;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

// The one empty search path lets relative names resolve against the working folder before anything
// is set.
FileUtils::FileUtils() : searchPaths{""} {}

// Replaces the whole list. To keep an archive, its root must be among `paths`, as getSearchPaths()
// gives it.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(mutex);
    searchPaths.clear();
    for (const std::string& path : paths) searchPaths.push_back(asFolder(path));
    // The list is never left empty, or no relative name could be found.
    if (searchPaths.empty()) searchPaths.push_back("");
    // Lets go of archives whose root is no longer searched; a read in progress holds its own
    // shared pointer.
    std::erase_if(archives, [this](const std::shared_ptr<const ArchiveSource>& archive) {
        return std::find(searchPaths.begin(), searchPaths.end(), archive->getRoot()) == searchPaths.end();
    });
}

// A folder at the front wins over all others that hold the same name. It is not checked for
// existence or for being listed already.
void FileUtils::addSearchPath(const std::string& path, bool atFront) {
    std::lock_guard lock(mutex);
    const std::string folder = asFolder(path);
    if (atFront) searchPaths.insert(searchPaths.begin(), folder);
    else searchPaths.push_back(folder);
}

bool FileUtils::addArchiveSearchPath(const std::string& archivePath, const std::string& folderInArchive,
                                     std::string& error, bool atFront) {
    std::error_code ignored;
    // Absolute, so that a full path of one of its files stays one when the working folder changes.
    const std::string path = archivePath.empty() ? archivePath : std::filesystem::absolute(archivePath, ignored).string();
    // Opened before the lock is taken, so lookups on other threads need not wait for the table of
    // contents. On failure nothing has changed and `error` holds the reason.
    std::shared_ptr<const ArchiveSource> archive = ArchiveSource::open(path, folderInArchive, error);
    if (!archive) return false;
    std::lock_guard lock(mutex);
    archives.push_back(archive);
    if (atFront) searchPaths.insert(searchPaths.begin(), archive->getRoot());
    else searchPaths.push_back(archive->getRoot());
    return true;
}

// With the root "/g/a.zip!/data/", the path "/g/a.zip!/data/ui/x.png" gives the name "ui/x.png".
// The root alone is no match, because a name must follow it. `name` is left alone when the result
// is null.
std::shared_ptr<const ArchiveSource> FileUtils::archiveOf(const std::string& fullPath, std::string& name) const {
    std::lock_guard lock(mutex);
    for (const auto& archive : archives) {
        const std::string& root = archive->getRoot();
        if (fullPath.size() > root.size() && fullPath.compare(0, root.size(), root) == 0) {
            name = fullPath.substr(root.size());
            return archive;
        }
    }
    return nullptr;
}

bool FileUtils::isArchivePath(const std::string& fullPath) const {
    std::string name;
    return archiveOf(fullPath, name) != nullptr;
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(mutex);
    return searchPaths;
}

// An empty folder clears the list.
void FileUtils::setResolutionFolder(const std::string& folder) {
    setResolutionFolders(folder.empty() ? std::vector<std::string>{} : std::vector<std::string>{folder});
}

void FileUtils::setResolutionFolders(const std::vector<std::string>& folders) {
    std::lock_guard lock(mutex);
    resolutionFolders.clear();
    // Empty folders are dropped, since the plain search path is tried after the resolutions
    // anyway.
    for (const std::string& folder : folders)
        if (!folder.empty()) resolutionFolders.push_back(asFolder(folder));
}

std::vector<std::string> FileUtils::getResolutionFolders() const {
    std::lock_guard lock(mutex);
    return resolutionFolders;
}

// The search path comes before the resolution. With the paths "a/" and "b/" and the resolution
// "hd/", "x" is tried as "a/hd/x", "a/x", "b/hd/x" and "b/x", so a plain file in "a/" wins over a
// finer one in "b/". The result is empty if nothing matches.
std::string FileUtils::findInSearchPaths(const std::string& name, Lookup lookup) const {
    std::vector<std::string> paths;
    std::vector<std::string> resolutions;
    std::vector<std::shared_ptr<const ArchiveSource>> archiveList;
    {
        // Copied so that the disk is searched without the lock; the shared pointers keep the
        // archives open meanwhile.
        std::lock_guard lock(mutex);
        paths = searchPaths;
        resolutions = resolutionFolders;
        archiveList = archives;
    }
    const ArchiveSource* archive = nullptr;  // of the search path being looked through
    const auto matches = [lookup, &archive](const std::string& candidate) {
        if (archive) {
            const std::string name = candidate.substr(archive->getRoot().size());
            // Every lookup but the one for folders asks an archive for a file.
            return lookup == Lookup::FOLDER ? archive->hasFolder(name) : archive->hasFile(name);
        }
        switch (lookup) {
            case Lookup::REGULAR_FILE: return isRegularFile(candidate);
            case Lookup::FOLDER: return isFolder(candidate);
            case Lookup::ANY_ENTRY: return entryExists(candidate);
        }
        return false;
    };
    for (const std::string& path : paths) {
        // A search path belongs to an archive exactly when it equals that archive's root.
        const auto inArchive = std::find_if(archiveList.begin(), archiveList.end(),
                                            [&path](const auto& source) { return source->getRoot() == path; });
        archive = inArchive == archiveList.end() ? nullptr : inArchive->get();
        for (const std::string& resolution : resolutions) {
            std::string candidate = path + resolution + name;
            if (matches(candidate)) return candidate;
        }
        std::string candidate = path + name;
        if (matches(candidate)) return candidate;
    }
    return {};
}

// Absolute paths and paths into an archive come back as they are, whether or not anything stands
// there. Only a relative name is looked up, and then an empty result means it was not found.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (isAbsolute(name) || isArchivePath(name)) return name;
    return findInSearchPaths(name, Lookup::REGULAR_FILE);
}

// Looks again after the lookup, because an absolute or archive path comes back unchecked.
bool FileUtils::isFileExist(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    std::string inside;
    if (const auto archive = archiveOf(path, inside)) return archive->hasFile(inside);
    return !path.empty() && isRegularFile(path);
}

// An empty path is no folder here; a relative one is tried in every search path.
bool FileUtils::isDirectoryExist(const std::string& path) const {
    if (path.empty()) return false;
    std::string inside;
    if (const auto archive = archiveOf(path, inside)) return archive->hasFolder(inside);
    if (isAbsolute(path)) return isFolder(path);
    return !findInSearchPaths(path, Lookup::FOLDER).empty();
}

// Judged by whether the folder stands there at the end, so one that existed before counts as
// success.
bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return isFolder(path);
}

// Refuses folders and other special entries. For a link to a file, the link goes and the file
// stays.
bool FileUtils::removeFile(const std::string& path) const {
    const bool removed = !path.empty() && isRegularFile(path) && ::unlink(path.c_str()) == 0;
    if (removed) noteStorageChanged();
    return removed;
}

// An existing file at `to` is replaced. Both names must lie on the same file system, or the rename
// fails.
bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    const bool renamed = !from.empty() && !to.empty() && ::rename(from.c_str(), to.c_str()) == 0;
    if (renamed) noteStorageChanged();
    return renamed;
}

// A missing, unreadable or empty file all give an empty string; readFile() tells them apart.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string text;
    const std::string path = fullPathForFilename(name);
    if (path.empty() || !readResource(*this, path, kMaxWholeFileBytes, text).isOk()) return {};
    return text;
}

// As with getStringFromFile(), an empty result does not say why it is empty.
std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<std::uint8_t> bytes;
    const std::string path = fullPathForFilename(name);
    if (path.empty() || !readResource(*this, path, kMaxWholeFileBytes, bytes).isOk()) return {};
    return bytes;
}

// Unlike getStringFromFile(), this tells the reason for a failure and takes the caller's own size
// limit.
FileStatus FileUtils::readFile(const std::string& name, std::size_t limit, std::string& text, std::string* usedPath) const {
    text.clear();
    std::string path = fullPathForFilename(name);
    // No regular file anywhere: the first thing standing under that name says why.
    if (path.empty()) path = findInSearchPaths(name, Lookup::ANY_ENTRY);
    // Filled in on every outcome, with the bare name if nothing was found, so that a message can
    // say which file was meant.
    if (usedPath) *usedPath = path.empty() ? name : path;
    if (path.empty()) return FileStatus{FileProblem::MISSING, 0};
    std::string inside;
    const auto archive = archiveOf(path, inside);
    if (!archive) return readRegularFile(path, limit, text);
    // The caller says what went wrong, once.
    std::string problem;
    return readArchived(*archive, inside, limit, text, problem);
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        std::lock_guard lock(mutex);
        path = writablePath;
    }
    // The default follows the environment of the moment, so it is worked out at each call.
    if (path.empty()) path = defaultWritablePath();
    // Made at each call, as the folder may have been removed or the environment changed. The path
    // is returned even if the folder could not be made.
    createDirectory(path);
    return path;
}

// An empty folder brings the default back.
void FileUtils::setWritablePath(const std::string& folder) {
    std::lock_guard lock(mutex);
    writablePath = asFolder(folder);
}

// An absent or damaged file looks the same as an empty dictionary; readValueMapFromFile() keeps
// them apart.
ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    return loadPlist<ValueMap>(*this, name, plist::parseDictionary).value_or(ValueMap{});
}

std::optional<ValueMap> FileUtils::readValueMapFromFile(const std::string& name) const {
    return loadPlist<ValueMap>(*this, name, plist::parseDictionary);
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& name) const {
    return loadPlist<ValueVector>(*this, name, plist::parseArray).value_or(ValueVector{});
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& path) const {
    const std::optional<std::string> text = plist::write(Value(map));
    // Error 0 makes noteWrite() say that the map cannot be written as a property list.
    if (!text) return noteWrite(false, path, 0);
    return writeStringToFile(*text, path);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) const {
    // An older save of the same file may still be queued; without the wait it would land later and
    // overwrite this one.
    BackgroundWriter::getInstance().waitForPath(path);
    // Cleared so that a number left over from an earlier call is not reported.
    errno = 0;
    const bool written = writeFileAtomically(path, text);
    return noteWrite(written, path, errno);
}

void FileUtils::writeValueMapToFileAsync(ValueMap map, const std::string& path,
                                         std::function<void(bool)> done) const {
    // The map moves into the job and is turned into text there, which spares the caller that work.
    // The job holds `this`, so the object must outlive the queue. It can run only once, since it
    // moves its map out.
    auto job = [this, map = std::move(map), path]() mutable {
        const std::optional<std::string> text = plist::write(Value(std::move(map)));
        if (!text) return noteWrite(false, path, 0);
        errno = 0;
        const bool written = writeFileAtomically(path, *text);
        return noteWrite(written, path, errno);
    };
    BackgroundWriter::getInstance().submit(path, std::move(job), std::move(done));
}

void FileUtils::writeStringToFileAsync(std::string text, const std::string& path,
                                       std::function<void(bool)> done) const {
    // The text and the path belong to the job, so the caller's own may go at once. Jobs run in
    // order, so of two saves to one file the later stays.
    auto job = [this, text = std::move(text), path]() {
        errno = 0;
        const bool written = writeFileAtomically(path, text);
        return noteWrite(written, path, errno);
    };
    BackgroundWriter::getInstance().submit(path, std::move(job), std::move(done));
}

namespace {

// Whether the process that made a temporary file is gone; a number that is in use again by an
// unrelated program keeps the file until a later start.
bool isWriterGone(long pid) {
    if (pid == static_cast<long>(::getpid())) return true;  // our own writes of it are done
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return true;  // no process has that number
    // Signal 0 sends nothing and only asks whether the process exists. A refusal for lack of
    // rights means that it does, so just ESRCH counts as gone.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes the stale temporaries in `folder` of the files `isTarget` accepts.
template <class TargetTest>
std::size_t removeStaleIn(const std::string& folder, TargetTest isTarget) {
    std::size_t removed = 0;
    std::error_code error;
    // A folder that cannot be opened gives an empty range through `error`, and so a count of zero.
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
        const std::string name = entry.path().filename().string();
        long pid = 0;
        const std::string target = targetOfTemporaryName(name, pid);
        // The name must fit the scheme, belong to a wanted target and come from a process that is
        // gone; anything else is left alone.
        if (target.empty() || !isTarget(target) || !isWriterGone(pid)) continue;
        if (entry.is_regular_file(error) && ::unlink(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}

// Keeps the closing slash: "/d/a.txt" gives "/d/", and a bare "a.txt" gives the empty string.
std::string parentFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::size_t FileUtils::removeStaleTemporaries(const std::string& path) const {
    if (path.empty() || path.back() == '/') return 0;
    // isWriterGone() takes this process's own temporaries for leftovers, so queued writes of the
    // file must have finished first, or one in progress would lose its temporary.
    BackgroundWriter::getInstance().waitForPath(path);
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    return removeStaleIn(parentFolder(path), [&name](const std::string& target) { return target == name; });
}

std::size_t FileUtils::removeStaleTemporariesIn(const std::string& folder) const {
    if (folder.empty()) return 0;
    // Any target in the folder is accepted below, so every queued write has to be finished, not
    // just those of one path.
    BackgroundWriter::getInstance().waitUntilIdle();
    return removeStaleIn(asFolder(folder), [](const std::string&) { return true; });
}

// Gives the new path, or an empty string if there was nothing to move or the move failed. The
// content is kept for a later look.
std::string FileUtils::quarantineFile(const std::string& path, const std::string& reason) const {
    if (path.empty() || !entryExists(path)) return {};
    const std::string base = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = base;
    // A rename would replace an earlier quarantined file, so a free name is sought. A second file
    // damaged within the same second gets "-2" at the end, a third "-3".
    for (int attempt = 2; entryExists(target); ++attempt) target = base + "-" + std::to_string(attempt);
    const std::string why = reason.empty() ? std::string() : " (" + reason + ")";
    if (::rename(path.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "files: \"%s\" is damaged%s and could not be moved aside: %s\n", path.c_str(), why.c_str(),
                     std::strerror(errno));
        return {};
    }
    noteStorageChanged();
    std::fprintf(stderr, "files: \"%s\" is damaged; it was moved aside to \"%s\"%s\n", path.c_str(), target.c_str(),
                 why.c_str());
    return target;
}

std::size_t FileUtils::getFailedWriteCount() const { return failedWrites.load(); }

// Returns `written` unchanged, so that a save can end with this call. The lock is needed because
// background saves come here from the writer's thread.
bool FileUtils::noteWrite(bool written, const std::string& path, int error) const {
    std::lock_guard lock(failingMutex);
    if (written) {
        // A success forgets the path, so the next failure is reported afresh.
        failingPaths.erase(path);
        return true;
    }
    // Counts every failed save, also those whose message is held back below.
    failedWrites.fetch_add(1);
    // Said once while the file keeps failing: the settings are flushed again and again.
    if (failingPaths.insert(path).second)
        std::fprintf(stderr, "files: could not save \"%s\": %s\n", path.c_str(),
                     error ? std::strerror(error) : "it cannot be written as a property list");
    return false;
}

}  // namespace eng
