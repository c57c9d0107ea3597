#pragma once
// Resources read from a zip archive instead of a folder: an Android package holds the game's
// resources as the entries under "assets/" of its own file, and the desktop can run from the same
// kind of archive. Its entries are found by name like the files of a folder; FileUtils takes one as
// a search path (addArchiveSearchPath) and gives its files full paths of the form
// "<archive>!/<folder in the archive><name>".
//
// The archive's table of contents is read once, when it is opened; entries are read whole and
// their checksums checked. Reads may come from the texture loader's thread as well as the main one.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>


namespace eng {

struct ArchiveStream;

/// The folder of an Android package that holds the game's resources.
inline constexpr const char* kPackageAssetsFolder = "assets/";

class ArchiveSource {
public:
    /// What a read of an entry gave.
    enum class Read { OK, MISSING, TOO_LARGE, FAILED };

    /// Opens the archive at `path` and indexes the entries under `folder` ("assets/"; empty for
    /// the whole archive). Null, with one line saying why in `error`, when it is not a readable zip
    /// archive (missing, a folder or a pipe in its place, damaged, cut short).
    static std::shared_ptr<ArchiveSource> open(const std::string& path, const std::string& folder, std::string& error);
    ~ArchiveSource();
    ArchiveSource(const ArchiveSource&) = delete;
    ArchiveSource& operator=(const ArchiveSource&) = delete;

    /// The prefix of the full paths of its files: "<archive>!/<folder>".
    const std::string& getRoot() const { return root; }
    /// Whether `name` (relative to the folder) is a file of the archive.
    bool hasFile(const std::string& name) const { return files.count(name) != 0; }
    /// Whether `name` (relative to the folder, with or without a final '/') holds files.
    bool hasFolder(const std::string& name) const;
    /// The names of every file under the folder, sorted.
    std::vector<std::string> fileNames() const;

    /// Reads the file `name` whole into `out`, refusing anything larger than `limit` bytes; on
    /// FAILED `problem` says why (a damaged entry, an archive changed underneath).
    Read read(const std::string& name, std::size_t limit, std::string& out, std::string& problem) const;
    Read read(const std::string& name, std::size_t limit, std::vector<std::uint8_t>& out, std::string& problem) const;

private:
    ArchiveSource() = default;
    template <class Buffer>
    Read readInto(const std::string& name, std::size_t limit, Buffer& out, std::string& problem) const;

    struct Entry {
        // Where its record stands in the archive's table of contents.
        std::uint64_t directoryOffset;
        std::uint64_t number;
        std::uint64_t size;
    };
    mutable std::mutex mutex;  // the archive's handle reads one entry at a time
    void* archive = nullptr;  // the zip reader's handle
    std::unique_ptr<ArchiveStream> stream;  // the archive file the reader works on
    std::string root;
    std::map<std::string, Entry> files;
    std::set<std::string> folders;  // each ending with '/'
};

}  // namespace eng
