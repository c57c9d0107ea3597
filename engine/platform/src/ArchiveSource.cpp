/*
 * Opens a zip archive once, indexes the files below one folder of it, and then reads single
 * entries whole into memory. open() gives the zip reader callbacks over one ArchiveStream, walks
 * the table of contents and records where each file's entry stands, so a later read jumps straight
 * to it. hasFolder() and fileNames() work from that index alone. readInto() moves the shared
 * reader and stream, so it holds the source's lock from the jump until the entry is closed again.
 */
#include "eng/ArchiveSource.h"

#include <unzip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

// The archive file as the zip reader sees it: the descriptor opened and checked once, read at a
// position of the reader's own (reads are taken one at a time under the source's lock).
struct ArchiveStream {
    // -1 means nothing to close. open() stores the descriptor right after making the stream, so
    // its later early returns release it through this destructor.
    int fd = -1;
    std::uint64_t position = 0;
    // Taken once when the archive is opened; seeks from the end are measured from it.
    std::uint64_t size = 0;
    // Set by a failed pread and left set until readInto() clears it, so that a disk error can be
    // told from a damaged archive.
    bool hasFailed = false;
    ~ArchiveStream() {
        if (fd >= 0) ::close(fd);
    }
};

namespace {

// The stream handed back is the opaque pointer itself: the path is ignored and no second
// descriptor is opened.
voidpf ZCALLBACK openStream(voidpf opaque, const void*, int mode) {
    // The reader only ever reads: anything else is refused rather than done to a package.
    return (mode & ZLIB_FILEFUNC_MODE_READ) != 0 && (mode & ZLIB_FILEFUNC_MODE_CREATE) == 0 ? opaque : nullptr;
}

// Gives fewer bytes than asked at the end of the file or on an error; only the error sets
// hasFailed.
uLong ZCALLBACK readStream(voidpf, voidpf opaque, void* buffer, uLong size) {
    auto* stream = static_cast<ArchiveStream*>(opaque);
    std::size_t done = 0;
    while (done < size) {
        // The position moves only after the loop, so each turn adds what is done. At position 100
        // with 50 bytes wanted, a first read of 20 is followed by one for 30 bytes at 120, and the
        // position ends at 150.
        const ssize_t got = ::pread(stream->fd, static_cast<char*>(buffer) + done, size - done,
                                    static_cast<off_t>(stream->position + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) stream->hasFailed = true;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    stream->position += done;
    return static_cast<uLong>(done);
}

uLong ZCALLBACK writeStream(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK tellStream(voidpf, voidpf opaque) { return static_cast<ArchiveStream*>(opaque)->position; }

// An unknown origin gives -1 and leaves the position as it was.
long ZCALLBACK seekStream(voidpf, voidpf opaque, ZPOS64_T offset, int origin) {
    auto* stream = static_cast<ArchiveStream*>(opaque);
    std::uint64_t base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = stream->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = stream->size; break;
    default: return -1;
    }
    // Reads past the end simply find nothing.
    stream->position = base + offset;
    return 0;
}

// The descriptor belongs to the source, which closes it when it goes.
int ZCALLBACK closeStream(voidpf, voidpf) { return 0; }

int ZCALLBACK streamError(voidpf, voidpf opaque) { return static_cast<ArchiveStream*>(opaque)->hasFailed ? 1 : 0; }

// The longest name an entry of a zip archive can have.
constexpr std::size_t kLongestEntryName = 0xFFFF;

// An empty path stays empty and stands for the top of the archive. The closing slash matters for
// prefix tests: "data/" does not match "database/x", which "data" would.
std::string asFolder(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// What a failed call of the zip reader means, in words.
std::string zipProblem(int code, const ArchiveStream& stream) {
    // Asked first, because a read error below the zip reader can surface as one of its other
    // codes.
    if (stream.hasFailed) return std::string("the file cannot be read: ") + std::strerror(errno);
    switch (code) {
    case UNZ_CRCERROR: return "its checksum does not agree with its bytes";
    case UNZ_BADZIPFILE: return "the entry is damaged (its header does not agree with the table of contents)";
    case UNZ_ERRNO: return "the file cannot be read";
    case UNZ_INTERNALERROR: return "the zip reader failed";
    case UNZ_PARAMERROR: return "a bad request to the zip reader";
    case UNZ_END_OF_LIST_OF_FILE: return "the entry is not in the archive";
    default: return code < 0 ? "it is damaged (the inflater's error " + std::to_string(code) + ")" : "it is damaged";
    }
}

}  // namespace

// On failure the result is null and `error` holds a full sentence; on success `error` is left
// alone.
std::shared_ptr<ArchiveSource> ArchiveSource::open(const std::string& path, const std::string& folder,
                                                   std::string& error) {
    const std::string said = "the resource archive \"" + path + "\" ";
    // Without O_NONBLOCK, opening a pipe standing in its place would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = said + "cannot be opened: " + std::strerror(errno);
        return nullptr;
    }
    std::shared_ptr<ArchiveSource> source(new ArchiveSource());
    source->stream = std::make_unique<ArchiveStream>();
    ArchiveStream& stream = *source->stream;
    stream.fd = fd;
    struct stat info {};
    // Asked of the open descriptor and not of the path, so the thing checked is the thing read. A
    // folder can be opened for reading and is turned away here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = said + "is not a file";
        return nullptr;
    }
    stream.size = static_cast<std::uint64_t>(info.st_size);

    zlib_filefunc64_def functions{};
    functions.zopen64_file = openStream;
    functions.zread_file = readStream;
    functions.zwrite_file = writeStream;
    functions.ztell64_file = tellStream;
    functions.zseek64_file = seekStream;
    functions.zclose_file = closeStream;
    functions.zerror_file = streamError;
    // The reader keeps this pointer for its whole life. The stream sits on the heap, owned by the
    // source, so the address stays good after open() returns.
    functions.opaque = &stream;
    unzFile opened = unzOpen2_64(path.c_str(), &functions);
    if (!opened) {
        error = said + "is not a readable zip archive: " +
                (stream.size == 0     ? std::string("it is empty")
                 : stream.hasFailed   ? zipProblem(UNZ_ERRNO, stream)
                                      : std::string("no table of contents can be read from it (damaged, cut short or not a zip file)"));
        return nullptr;
    }
    // From here on the source's destructor closes the reader.
    source->archive = opened;
    // "game.zip" with the folder "data" gives the root "game.zip!/data/"; without a folder it is
    // "game.zip!/".
    const std::string inside = asFolder(folder);
    source->root = path + "!/" + inside;
    // A zip archive keeps a name's length in 16 bits: one buffer holds any of them.
    std::vector<char> name(kLongestEntryName + 1);
    for (int status = unzGoToFirstFile(opened); status == UNZ_OK; status = unzGoToNextFile(opened)) {
        unz_file_info64 entry{};
        unz64_file_pos position{};
        // An entry whose record or position cannot be read is left out of the index, and the
        // others stay usable.
        if (unzGetCurrentFileInfo64(opened, &entry, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) != UNZ_OK ||
            entry.size_filename > kLongestEntryName || unzGetFilePos64(opened, &position) != UNZ_OK)
            continue;
        std::string relative(name.data(), entry.size_filename);
        // With the folder "data", the entry "data/ui/a.png" is kept as "ui/a.png". An empty folder
        // matches every name.
        if (relative.compare(0, inside.size(), inside) != 0) continue;
        relative.erase(0, inside.size());
        if (relative.empty() || relative.back() == '/') continue;  // a folder's own entry
        // If a name occurs twice, the later entry replaces the earlier one.
        source->files[relative] = Entry{position.pos_in_zip_directory, position.num_of_file, entry.uncompressed_size};
        // Folders are derived from file names: "ui/icons/a.png" adds "ui/" and "ui/icons/". A
        // folder without files is therefore not known.
        for (std::size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1))
            source->folders.insert(relative.substr(0, slash + 1));
    }
    if (source->files.empty()) {
        error = said + "holds no files under \"" + inside + "\"";
        return nullptr;
    }
    return source;
}

// The archive is null when open() gave up before the reader was made. The body runs before the
// members are destroyed, so the stream is still there while unzClose uses the callbacks.
ArchiveSource::~ArchiveSource() {
    if (archive) unzClose(archive);
}

// The empty name and "/" mean the indexed folder itself; "ui" and "ui/" ask the same question.
bool ArchiveSource::hasFolder(const std::string& name) const {
    return name.empty() || name == "/" || folders.count(asFolder(name)) != 0;
}

std::vector<std::string> ArchiveSource::fileNames() const {
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const auto& [name, entry] : files) names.push_back(name);
    return names;
}

// MISSING and TOO_LARGE are decided from the index without the lock. Only FAILED sets `problem`,
// and on every result but OK the buffer is empty.
template <class Buffer>
ArchiveSource::Read ArchiveSource::readInto(const std::string& name, std::size_t limit, Buffer& out,
                                            std::string& problem) const {
    out.clear();
    const auto found = files.find(name);
    if (found == files.end()) return Read::MISSING;
    // Checked before any memory is taken for the entry; a size equal to the limit is still
    // accepted.
    if (found->second.size > limit) return Read::TOO_LARGE;
    std::lock_guard lock(mutex);
    // Forgets the failure of an earlier entry, which would otherwise be given as the reason for
    // this one.
    stream->hasFailed = false;
    const unz64_file_pos position{found->second.directoryOffset, found->second.number};
    int status = unzGoToFilePos64(archive, &position);
    if (status == UNZ_OK) status = unzOpenCurrentFile(archive);
    if (status != UNZ_OK) {
        problem = zipProblem(status, *stream);
        return Read::FAILED;
    }
    out.resize(static_cast<std::size_t>(found->second.size));
    std::size_t done = 0;
    bool isWhole = true;
    while (done < out.size()) {
        // The reader takes an unsigned length and returns an int, so a step is capped at 1 GiB,
        // which fits both. An entry of 2.5 GiB needs at least three calls.
        const std::size_t step = std::min<std::size_t>(out.size() - done, 1u << 30);
        const int got = unzReadCurrentFile(archive, reinterpret_cast<char*>(out.data()) + done, static_cast<unsigned>(step));
        if (got < 0) {
            problem = zipProblem(got, *stream);
            isWhole = false;
            break;
        }
        if (got == 0) {
            problem = "the entry is shorter than the archive says";
            isWhole = false;
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    if (isWhole) {
        // One byte more: an entry longer than its record says is damaged as well.
        char extra = 0;
        const int more = unzReadCurrentFile(archive, &extra, 1);
        if (more != 0) {
            isWhole = false;
            problem = more < 0 ? zipProblem(more, *stream) : "the entry is longer than the archive says";
        }
    }
    // The checksum is checked here, once every byte has been read.
    const int closed = unzCloseCurrentFile(archive);
    // The entry is closed after a failed read too, but then the first problem found is kept and
    // not overwritten.
    if (isWhole && closed != UNZ_OK) {
        isWhole = false;
        problem = zipProblem(closed, *stream);
    }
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
