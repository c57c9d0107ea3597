#pragma once
// Where the game's files are found and how they are read and written.
//
// Resources are looked up by relative name: for each search path in order, first inside each
// resolution folder ("w1080/") and then in the search path itself, so "dice.png" finds
// "<search path>/w1080/dice.png" before "<search path>/dice.png", and an earlier search path wins
// over a later one. A search path may also be a zip archive (addArchiveSearchPath): its files are
// found the same way and read from inside it, as an Android package's assets are. The player's
// files live under the writable path and are replaced atomically.
// A stored dictionary that cannot be read (malformed, too large, or a pipe, a device, a link to
// nothing or a loop of links standing in its place) is moved aside ("<name>.damaged-<unix time>")
// with one line on the terminal saying why, and treated as absent, so nothing the player had is
// lost without a trace. Every open goes through openRegularFile (FileOpen.h): reads never wait on a pipe.
//
// Lookups and reads may be called from the texture loader's thread; the search settings are
// guarded. Writes take full paths.
#include "eng/ArchiveSource.h"
#include "eng/FileOpen.h"
#include "eng/Value.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace eng {

/// The engine's file services: resource lookup, whole-file reads, dictionaries, the writable path.
class FileUtils {
public:
    /// The one instance, created on first use.
    static FileUtils& getInstance();

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    /// Replaces the search paths (relative ones are relative to the working folder).
    void setSearchPaths(const std::vector<std::string>& paths);
    /// Adds a search path at the end, or at the front when `atFront`.
    void addSearchPath(const std::string& path, bool atFront = false);
    /// Adds the zip archive at `archivePath` as a search path (at the end, or at the front when
    /// `atFront`): the files under `folderInArchive` ("assets/" as in an Android package) are found
    /// like those of a folder, under full paths "<archive>!/<folder in the archive><name>". False,
    /// with one line saying why in `error`, when the archive cannot be read (nothing is added).
    bool addArchiveSearchPath(const std::string& archivePath, const std::string& folderInArchive, std::string& error,
                              bool atFront = false);
    /// Whether `fullPath` names a file inside one of the archive search paths.
    bool isArchivePath(const std::string& fullPath) const;
    /// The archive search path that `fullPath` lies in, with the name inside its folder; null when none.
    std::shared_ptr<const ArchiveSource> archiveOf(const std::string& fullPath, std::string& name) const;
    /// The search paths, each ending with '/' (an empty entry is the working folder).
    std::vector<std::string> getSearchPaths() const;
    /// Sets the one resolution folder tried inside every search path ("w1080"); empty for none.
    void setResolutionFolder(const std::string& folder);
    /// Sets several resolution folders, tried in this order.
    void setResolutionFolders(const std::vector<std::string>& folders);
    /// The resolution folders, each ending with '/'.
    std::vector<std::string> getResolutionFolders() const;

    /// The full path of the regular file `name`; an absolute name is returned as it is, and a
    /// relative one that is found nowhere gives an empty string.
    std::string fullPathForFilename(const std::string& name) const;
    /// Whether `name` (resolved like fullPathForFilename) is an existing regular file.
    bool isFileExist(const std::string& name) const;
    /// Whether `path` is an existing folder (relative paths are looked up in the search paths).
    bool isDirectoryExist(const std::string& path) const;
    /// Creates the folder with every missing parent; true when it exists afterwards.
    bool createDirectory(const std::string& path) const;
    /// Deletes the file at `path`; true when it was there and is gone.
    bool removeFile(const std::string& path) const;
    /// Renames `from` to `to` (both full paths, same file system), replacing `to`.
    bool renameFile(const std::string& from, const std::string& to) const;

    /// The whole text of the file `name`; empty when it is missing or unreadable.
    std::string getStringFromFile(const std::string& name) const;
    /// The bytes of the file `name`; empty when it is missing or unreadable.
    std::vector<std::uint8_t> getDataFromFile(const std::string& name) const;
    /// Reads the file `name` (resolved like fullPathForFilename) whole into `text`, refusing more
    /// than `limit` bytes, and says why it could not: when no regular file has that name, the first
    /// thing that does (a folder, a pipe, a link to nothing) gives the reason. `usedPath`, when
    /// given, gets the path that was read or found.
    FileStatus readFile(const std::string& name, std::size_t limit, std::string& text,
                        std::string* usedPath = nullptr) const;

    /// The folder for everything the game writes, ending with '/', created when missing: the one
    /// given to setWritablePath, else $XDG_DATA_HOME/pipstacks/, else ~/.local/share/pipstacks/.
    std::string getWritablePath() const;
    /// Uses `folder` as the writable path (the command line's --data-dir); empty restores the default.
    void setWritablePath(const std::string& folder);

    /// The dictionary stored in the property list `name`; empty when the file is absent or
    /// damaged, and a damaged one is quarantined.
    ValueMap getValueMapFromFile(const std::string& name) const;
    /// The same, telling an absent or damaged file (nothing) from an empty dictionary.
    std::optional<ValueMap> readValueMapFromFile(const std::string& name) const;
    /// The array stored in the property list `name`; empty when absent or damaged (quarantined).
    ValueVector getValueVectorFromFile(const std::string& name) const;
    /// Writes `map` as a property list to `path` now, atomically; false (old file kept) on failure.
    /// Waits first for queued background writes of the same path, so the writes land in order.
    bool writeValueMapToFile(const ValueMap& map, const std::string& path) const;
    /// Writes `text` to `path` now, atomically; false (old file kept) on failure.
    bool writeStringToFile(const std::string& text, const std::string& path) const;
    /// Hands `map` (the caller's copy) to the background writer; `done` gets the result on the
    /// main thread at a later MainThread::drainCompletions. Writes to one path land in order.
    void writeValueMapToFileAsync(ValueMap map, const std::string& path, std::function<void(bool)> done) const;
    /// Hands `text` to the background writer, which replaces `path` with it atomically; `done`
    /// (may be empty) as for writeValueMapToFileAsync. A failure is counted and said like any other.
    void writeStringToFileAsync(std::string text, const std::string& path, std::function<void(bool)> done) const;

    /// Removes the temporary files that writes of `path` killed before their rename left behind:
    /// those of programs that no longer run, and this program's own once its queued writes of
    /// `path` are done. How many were removed.
    std::size_t removeStaleTemporaries(const std::string& path) const;
    /// The same for every file in `folder` (a folder only the game writes into).
    std::size_t removeStaleTemporariesIn(const std::string& folder) const;

    /// Moves the damaged file at `path` aside to "<path>.damaged-<unix time>" and says so on the
    /// terminal in one line, with `reason` when given; the new path, or empty when it could not be moved.
    std::string quarantineFile(const std::string& path, const std::string& reason = {}) const;

    /// How many writes of this program failed so far (a file that keeps failing is said once on the
    /// terminal), so that a run that could not save can say so in its exit status.
    std::size_t getFailedWriteCount() const;

private:
    FileUtils();
    enum class Lookup { REGULAR_FILE, FOLDER, ANY_ENTRY };
    std::string findInSearchPaths(const std::string& name, Lookup lookup) const;
    // Counts and reports a failed write of `path` (`error` an errno value, 0 when the content was
    // the trouble); passes `written` through.
    bool noteWrite(bool written, const std::string& path, int error) const;

    mutable std::mutex mutex;
    std::vector<std::string> searchPaths;
    std::vector<std::string> resolutionFolders;
    std::vector<std::shared_ptr<const ArchiveSource>> archives;  // of the archive search paths
    std::string writablePath;
    mutable std::atomic<std::size_t> failedWrites{0};
    mutable std::mutex failingMutex;
    mutable std::set<std::string> failingPaths;  // whose last write failed (and was said)
};

}  // namespace eng
