#include "eng/ArchiveSource.h"

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

std::string asFolder(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string zipProblem(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

}  // namespace

std::shared_ptr<ArchiveSource> ArchiveSource::open(const std::string& path, const std::string& folder,
                                                   std::string& error) {
    const std::string said = "the resource archive \"" + path + "\" ";
    // Without O_NONBLOCK, opening a pipe standing in its place would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = said + "cannot be opened: " + std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = said + "is not a file";
        return nullptr;
    }
    int code = 0;
    // On success the archive owns the descriptor; on failure it is still ours.
    zip* opened = zip_fdopen(fd, ZIP_CHECKCONS, &code);
    if (!opened) {
        ::close(fd);
        error = said + "is not a readable zip archive: " + zipProblem(code);
        return nullptr;
    }
    std::shared_ptr<ArchiveSource> source(new ArchiveSource());
    source->archive = opened;
    const std::string inside = asFolder(folder);
    source->root = path + "!/" + inside;
    const zip_int64_t count = zip_get_num_entries(opened, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t entry;
        zip_stat_init(&entry);
        if (zip_stat_index(opened, static_cast<zip_uint64_t>(i), 0, &entry) != 0 || !(entry.valid & ZIP_STAT_NAME) ||
            !(entry.valid & ZIP_STAT_SIZE))
            continue;
        std::string name = entry.name;
        if (name.compare(0, inside.size(), inside) != 0) continue;
        name.erase(0, inside.size());
        if (name.empty() || name.back() == '/') continue;  // a folder's own entry
        source->files[name] = Entry{static_cast<std::uint64_t>(i), entry.size};
        for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
            source->folders.insert(name.substr(0, slash + 1));
    }
    if (source->files.empty()) {
        error = said + "holds no files under \"" + inside + "\"";
        return nullptr;
    }
    return source;
}

ArchiveSource::~ArchiveSource() {
    if (archive) zip_discard(archive);
}

bool ArchiveSource::hasFolder(const std::string& name) const {
    return name.empty() || name == "/" || folders.count(asFolder(name)) != 0;
}

std::vector<std::string> ArchiveSource::fileNames() const {
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const auto& [name, entry] : files) names.push_back(name);
    return names;
}

template <class Buffer>
ArchiveSource::Read ArchiveSource::readInto(const std::string& name, std::size_t limit, Buffer& out,
                                            std::string& problem) const {
    out.clear();
    const auto found = files.find(name);
    if (found == files.end()) return Read::MISSING;
    if (found->second.size > limit) return Read::TOO_LARGE;
    std::lock_guard lock(mutex);
    zip_file_t* file = zip_fopen_index(archive, found->second.index, 0);
    if (!file) {
        problem = zip_strerror(archive);
        return Read::FAILED;
    }
    out.resize(static_cast<std::size_t>(found->second.size));
    // The checksum is checked once the last byte is read, so a whole read sees a damaged entry.
    const zip_int64_t got = zip_fread(file, out.data(), out.size());
    bool isWhole = got >= 0 && static_cast<std::uint64_t>(got) == out.size();
    if (got < 0) problem = zip_file_strerror(file);
    else if (!isWhole) problem = "the entry is shorter than the archive says";
    if (isWhole) {
        // One byte more: the end, where a stored entry's checksum is checked.
        char extra = 0;
        const zip_int64_t more = zip_fread(file, &extra, 1);
        if (more != 0) {
            isWhole = false;
            problem = more < 0 ? zip_file_strerror(file) : "the entry is longer than the archive says";
        }
    }
    zip_fclose(file);
    if (!isWhole) {
        out.clear();
        return Read::FAILED;
    }
    return Read::OK;
}

ArchiveSource::Read ArchiveSource::read(const std::string& name, std::size_t limit, std::string& out,
                                        std::string& problem) const {
    return readInto(name, limit, out, problem);
}

ArchiveSource::Read ArchiveSource::read(const std::string& name, std::size_t limit, std::vector<std::uint8_t>& out,
                                        std::string& problem) const {
    return readInto(name, limit, out, problem);
}

}  // namespace eng
