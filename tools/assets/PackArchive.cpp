// Packs the built resources into a zip archive the way an Android package holds its assets: every
// file under "assets/" with its path in the resources folder, the pictures and sounds stored as
// they are (the package's packager leaves them uncompressed, so they can be read in place), the
// rest compressed. The entries are in the list's order and carry one fixed time, so the same
// resources always give the same archive.
//
//   pip_pack_archive OUT.zip RESOURCES_DIR NAMES.txt     NAMES.txt: one resource name a line
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Where an Android package keeps them (the engine's kPackageAssetsFolder).
constexpr const char* kFolderInArchive = "assets/";
// 1 January 1980, the earliest time a zip entry can carry.
constexpr time_t kEntryTime = 315532800;
const std::set<std::string> kStoredExtensions = {".png", ".webp", ".jpg", ".mp3", ".ogg", ".wav"};

bool isStored(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return kStoredExtensions.count(extension) != 0;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "pip_pack_archive: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: pip_pack_archive OUT.zip RESOURCES_DIR NAMES.txt");
    const std::string out = argv[1];
    const std::string folder = std::string(argv[2]) + "/";
    std::ifstream list(argv[3]);
    if (!list) return fail(std::string("cannot read ") + argv[3]);
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && seen.insert(line).second) names.push_back(line);

    const std::string partial = out + ".partial";
    std::remove(partial.c_str());
    int code = 0;
    zip_t* archive = zip_open(partial.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) return fail("cannot create " + partial);
    for (const std::string& name : names) {
        const std::string path = folder + name;
        zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(archive, (kFolderInArchive + name).c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            const std::string problem = zip_strerror(archive);
            zip_discard(archive);
            return fail("cannot add " + path + ": " + problem);
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, entry, isStored(name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_mtime(archive, entry, kEntryTime, 0) != 0) {
            const std::string problem = zip_strerror(archive);
            zip_discard(archive);
            return fail("cannot set up " + name + ": " + problem);
        }
    }
    if (zip_close(archive) != 0) {
        const std::string problem = zip_strerror(archive);
        zip_discard(archive);
        return fail("cannot write " + partial + ": " + problem);
    }
    if (std::rename(partial.c_str(), out.c_str()) != 0) return fail("cannot move the archive to " + out);
    std::printf("packed %zu resources into %s\n", names.size(), out.c_str());
    return 0;
}
