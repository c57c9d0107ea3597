// Resources read from a zip archive, as a phone reads them from its package: found like the files
// of a folder, read whole with their checksums checked, and a damaged archive refused in one line.
#include "eng/FileUtils.h"

#include "TestSupport.h"

#include <zip.h>

#include <algorithm>
#include <sys/stat.h>
#include <thread>

using eng::FileUtils;
using testsupport::readRaw;
using testsupport::writeRaw;

namespace {

// With isStored false the entry is deflated, so the package covers both ways of holding a file.
struct Entry {
    std::string name;
    std::string content;
    bool isStored = true;
};

/// Writes a zip archive of `entries` at `path` with libzip (as the asset packer does).
void writeZip(const std::string& path, const std::vector<Entry>& entries) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    for (const Entry& entry : entries) {
        // With the last argument 0 libzip neither copies nor frees the content, and it reads it in
        // zip_close, so `entries` must live until then.
        zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, 0);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), entry.isStored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
    }
    // The archive is written here, not while entries are added, so a failed write shows up in this
    // result.
    ASSERT_EQ(zip_close(archive), 0);
}

const std::string kSheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><integer>3</integer>"
    "</dict></plist>\n";
const std::string kPicture(3000, 'p');  // long enough that a cut or a flipped byte lands inside it

// dice.png stands both in the resolution folder and above it, with different contents, so a read
// tells which one was found. The last two entries lie outside assets/ and must stay out of reach.
const std::vector<Entry> kPackage = {
    {"assets/w1080/dice.png", kPicture},
    {"assets/dice.png", "the plain dice"},
    {"assets/w1080/sheet.plist", kSheet, false},
    {"assets/fonts/Roboto-Bold.ttf", std::string(500, 'f'), false},
    {"assets/sounds/merge.mp3", "a merge"},
    {"META-INF/MANIFEST.MF", "not a resource"},
    {"classes.dex", "not a resource either"},
};

// FileUtils is one object shared by the tests, so its paths are saved, replaced and put back
// around each of them. The package is written anew each time, as a test may damage it.
class ArchiveTest : public testing::Test {
protected:
    void SetUp() override {
        savedSearchPaths = files.getSearchPaths();
        savedResolutions = files.getResolutionFolders();
        files.setSearchPaths({});
        files.setResolutionFolder("w1080");
        writeZip(package, kPackage);
    }
    void TearDown() override {
        files.setSearchPaths(savedSearchPaths);
        files.setResolutionFolders(savedResolutions);
    }
    void addPackage(const std::string& path, bool atFront = false) {
        std::string error;
        ASSERT_TRUE(files.addArchiveSearchPath(path, eng::kPackageAssetsFolder, error, atFront)) << error;
        EXPECT_TRUE(error.empty());
    }

    FileUtils& files = FileUtils::getInstance();
    // Members are made in the order they are declared: `package` is built from `scratch`, so it
    // must come after it.
    testsupport::ScratchFolder scratch{"pip-archive"};
    const std::string package = scratch / "game.apk";
    std::vector<std::string> savedSearchPaths;
    std::vector<std::string> savedResolutions;
};

TEST_F(ArchiveTest, ItsFilesAreFoundLikeThoseOfAFolder) {
    addPackage(package);
    // The full path of a file in an archive is the archive's own path, then !/ and the name inside
    // it.
    const std::string root = package + "!/assets/";
    struct Case {
        const char* name;
        std::string expected;  // empty: not found
    };
    const Case cases[] = {
        {"dice.png", root + "w1080/dice.png"},  // the resolution folder first
        {"sheet.plist", root + "w1080/sheet.plist"},
        {"fonts/Roboto-Bold.ttf", root + "fonts/Roboto-Bold.ttf"},
        {"sounds/merge.mp3", root + "sounds/merge.mp3"},
        {"w1080", ""},                    // a folder is no file
        {"MANIFEST.MF", ""},              // outside the assets folder
        {"../META-INF/MANIFEST.MF", ""},
        {"classes.dex", ""},
        {"sounds/missing.mp3", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files.fullPathForFilename(c.name), c.expected) << c.name;
        EXPECT_EQ(files.isFileExist(c.name), !c.expected.empty()) << c.name;
    }
    // The archive's root is appended after the "" that setSearchPaths({}) leaves in the list.
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"", root}));
    EXPECT_TRUE(files.isDirectoryExist("fonts"));
    EXPECT_TRUE(files.isDirectoryExist("w1080/"));
    EXPECT_FALSE(files.isDirectoryExist("music"));
    EXPECT_TRUE(files.isArchivePath(root + "sounds/merge.mp3"));
    EXPECT_FALSE(files.isArchivePath(scratch / "sounds/merge.mp3"));
}

TEST_F(ArchiveTest, FilesAreReadWholeAndTheirFullPathsReadTheSame) {
    addPackage(package);
    EXPECT_EQ(files.getStringFromFile("dice.png"), kPicture);
    const std::vector<std::uint8_t> font = files.getDataFromFile("fonts/Roboto-Bold.ttf");
    EXPECT_EQ(std::string(font.begin(), font.end()), std::string(500, 'f'));
    // The engine looks a name up once and reads by the full path it got (fonts, textures, sounds).
    const std::string fullPath = files.fullPathForFilename("sounds/merge.mp3");
    // A full path must resolve to itself, since callers pass it back in as a name.
    EXPECT_EQ(files.fullPathForFilename(fullPath), fullPath);
    EXPECT_TRUE(files.isFileExist(fullPath));
    EXPECT_EQ(files.getStringFromFile(fullPath), "a merge");
    // The sheet is deflated, so the parsed 3 shows that it was unpacked as well as found.
    EXPECT_EQ(files.getValueMapFromFile("sheet.plist").at("frames").asInt(), 3);
}

TEST_F(ArchiveTest, ArchivesAndFoldersTakeTurnsInTheOrderOfTheSearchPaths) {
    // The loose picture lies in a w1080 folder too, so the order of the search paths decides and
    // not the resolution folder.
    writeRaw(scratch / "loose/w1080/dice.png", "the loose dice");
    files.setSearchPaths({scratch / "loose"});
    addPackage(package);
    EXPECT_EQ(files.getStringFromFile("dice.png"), "the loose dice");
    EXPECT_EQ(files.getStringFromFile("sounds/merge.mp3"), "a merge") << "what the folder lacks comes from the archive";
    // Setting the paths again drops the archive added above, so the next call adds it afresh, this
    // time at the front.
    files.setSearchPaths({scratch / "loose"});
    addPackage(package, true);
    EXPECT_EQ(files.getStringFromFile("dice.png"), kPicture);
    files.setSearchPaths({scratch / "loose"});
    EXPECT_FALSE(files.isFileExist("sounds/merge.mp3")) << "replacing the search paths lets the archive go";
}

TEST_F(ArchiveTest, ADamagedArchiveIsRefusedInOneLine) {
    const std::string whole = readRaw(package);
    struct Case {
        const char* what;
        std::string content;  // written as the archive; empty with `isFolder` or `isPipe`
        bool isFolder = false;
        bool isPipe = false;
    };
    // A zip's table of contents stands at its end, so losing the last few bytes harms an archive
    // as surely as losing half. The rfind finds the last entry header of that table and drops it
    // with all that follows.
    const Case cases[] = {
        {"an empty file", ""},
        {"text", "these are not the resources"},
        {"cut to its first half", whole.substr(0, whole.size() / 2)},
        {"cut just before its end", whole.substr(0, whole.size() - 8)},
        {"its table of contents gone", whole.substr(0, whole.rfind("PK\x01\x02", std::string::npos))},
        {"no assets folder in it", ""},
        {"a folder in its place", "", true},
        {"a pipe in its place", "", false, true},
        {"missing", ""},
    };
    for (const Case& c : cases) {
        const std::string path = scratch / (std::string("damaged-") + std::to_string(&c - cases) + ".apk");
        // Cases with the same empty content are told apart by `what`: one archive is written
        // without an assets folder, and for "missing" nothing is written at all.
        if (c.isFolder) std::filesystem::create_directories(path);
        else if (c.isPipe) ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else if (std::string(c.what) == "no assets folder in it") writeZip(path, {{"res/dice.png", "elsewhere"}});
        else if (std::string(c.what) != "missing") writeRaw(path, c.content);
        std::string error;
        EXPECT_FALSE(files.addArchiveSearchPath(path, eng::kPackageAssetsFolder, error)) << c.what;
        // The error must name the archive and keep to one line, and a refusal must leave the
        // search paths as they were.
        EXPECT_NE(error.find(path), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{""})) << c.what;
    }
}

TEST_F(ArchiveTest, ADamagedFileInsideReadsAsNothingAndTheArchiveIsLeftAsItIs) {
    // One byte of the stored picture flipped: its checksum no longer agrees.
    std::string damaged = readRaw(package);
    // The picture is stored, not deflated, so its 3000 bytes stand in the archive as they are and
    // can be found.
    const std::size_t at = damaged.find(kPicture);
    ASSERT_NE(at, std::string::npos);
    damaged[at + kPicture.size() / 2] = 'q';
    writeRaw(package, damaged);
    // The table of contents is still whole, so adding succeeds; the damage shows when the picture
    // is read.
    addPackage(package);
    EXPECT_TRUE(files.isFileExist("dice.png"));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(files.getDataFromFile("dice.png").empty());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("w1080/dice.png"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(files.getStringFromFile("sounds/merge.mp3"), "a merge") << "the other files still read";
    EXPECT_EQ(readRaw(package), damaged) << "nothing is moved aside inside a package";
}

TEST_F(ArchiveTest, TheTextureLoadersThreadReadsBesideTheMainOne) {
    addPackage(package);
    // Mismatches are counted in a variable of each thread's own and checked at the end, so the two
    // threads share no counter.
    auto readMany = [this](const std::string& name, const std::string& expected, int& wrong) {
        for (int i = 0; i < 300; ++i)
            if (files.getStringFromFile(name) != expected) ++wrong;
    };
    int wrongPictures = 0, wrongSounds = 0;
    // std::thread copies its arguments, so std::ref is needed for the loader to count in
    // wrongPictures itself.
    std::thread loader(readMany, "dice.png", kPicture, std::ref(wrongPictures));
    readMany("sounds/merge.mp3", "a merge", wrongSounds);
    // wrongPictures may be read only after the join, which ends the loader's writes to it.
    loader.join();
    EXPECT_EQ(wrongPictures, 0);
    EXPECT_EQ(wrongSounds, 0);
}

}  // namespace
