// Checks the built resources against assets/manifest.txt: every listed file is
// there and is what its name says, the sprite-sheet property lists are well
// formed with every frame inside its sheet and apart from the others, the
// particle emitters carry every key the engine reads, the challenge catalogue
// parses into winnable-looking challenges for every unlock step, and the
// tutorial board fits the tutorial's steps. The same files packed as a phone's
// package holds them (the assets archive) read back as they are in the folder.

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <zip.h>

#include "eng/ArchiveSource.h"

namespace fs = std::filesystem;

namespace {

// Longest side, in pixels, that a sheet may declare.
constexpr int maxSheetSide = 4096;
// Pixels that must stay free between two neighbouring frames of a sheet.
constexpr int framePadding = 2;
// Texture pixels for one design unit; pixels() applies it.
constexpr double contentScale = 1.35;
// Sixty is what unlockedAt gives for levels 25 to 29, so a catalogue of this size still fills the
// last step that is checked.
constexpr int minimumCatalogueSize = 60;
// The unlock check goes in steps of five levels and so ends at level 25, whose step lasts up to
// this level.
constexpr int highestCheckedLevel = 29;

// A frame the manifest asks for. The sheet is the bare file name, such as game-assets-1, and not
// the path with its folder.
struct FrameName {
    std::string sheet;
    std::string name;
};

struct Manifest {
    std::vector<std::string> files;          // every path the build writes, relative to the resources
    // Holds the second field of each line under its kind. For frame and frames lines that is the
    // name of a sheet and not a path.
    std::map<std::string, std::vector<std::string>> kinds;  // kind -> paths
    std::vector<FrameName> frames;
    std::vector<std::string> sheets;         // paths without extension
};

// Fills a number into a printf pattern, which must take exactly one int: leaderboard_%03d.png with
// 46 gives leaderboard_046.png. The buffer cuts a name after 255 characters.
std::string framedName(const std::string& pattern, int number) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern.c_str(), number);
    return buffer;
}

Manifest readManifest() {
    Manifest manifest;
    // A manifest that cannot be opened yields no lines and so an empty Manifest, which the first
    // test reports by its lists of sheets.
    std::ifstream in(PIP_ASSET_MANIFEST);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        // Reading a word from a blank line fails, so blank lines and those starting with a hash
        // sign are skipped here.
        if (!(fields >> kind) || kind[0] == '#') {
            continue;
        }
        std::string first;
        fields >> first;
        // One sheet line stands for two built files, the picture and its property list, so both
        // join the files to be checked.
        if (kind == "sheet") {
            manifest.sheets.push_back(first);
            manifest.files.push_back(first + ".png");
            manifest.files.push_back(first + ".plist");
        } else if (kind == "frame") {
            std::string name;
            fields >> name;
            manifest.frames.push_back({first, name});
        } else if (kind == "frames") {
            std::string pattern;
            int from = 0;
            // With -1 as the start value, a line that ends before its two numbers adds no frames.
            // Both ends of the range count: 1 to 14 adds fourteen names.
            int to = -1;
            fields >> pattern >> from >> to;
            for (int number = from; number <= to; ++number) {
                manifest.frames.push_back({first, framedName(pattern, number)});
            }
        } else {
            // Any other kind is taken as a plain path, so a new kind of file needs no change here,
            // though its extension must be known to the format check.
            manifest.files.push_back(first);
        }
        manifest.kinds[kind].push_back(first);
    }
    return manifest;
}

// Reads the manifest on first use and keeps it for the whole run. The sheet tests also need it
// before any test runs, when their cases are generated from the list of sheets.
const Manifest& manifest() {
    static const Manifest instance = readManifest();
    return instance;
}

// The environment variable wins over the built-in folder, so the same program can check another
// set of resources.
fs::path resources() {
    const char* fromEnvironment = std::getenv("PIP_RESOURCES_DIR");
    return fromEnvironment != nullptr ? fs::path(fromEnvironment) : fs::path(PIP_DEFAULT_RESOURCES_DIR);
}

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, which the format checks then turn down.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct PixelSize {
    int width = 0;
    int height = 0;
};

// Reads four bytes with the highest first, as PNG stores numbers: 00 00 04 38 gives 1080. The
// caller must have made sure that at + 4 lies within the string.
std::uint32_t bigEndian(const std::string& bytes, size_t at) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        // The cast matters where char is signed: a byte from 0x80 up would become negative and set
        // all the higher bits.
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// Reads up to four bytes with the lowest first, as WebP stores numbers, by starting at the last
// one: 38 04 gives 0x0438, which is 1080. As above, the caller checks the length.
unsigned littleEndian(const std::string& bytes, size_t at, size_t count) {
    unsigned value = 0;
    for (size_t i = count; i > 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i - 1]);
    }
    return value;
}

// The eight signature bytes are followed by the length and type of the first chunk, which must be
// IHDR. Width and height are the two numbers at 16 and 20, so 24 bytes are enough.
std::optional<PixelSize> pngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        return std::nullopt;
    }
    return PixelSize{static_cast<int>(bigEndian(bytes, 16)), static_cast<int>(bigEndian(bytes, 20))};
}

// A WebP file keeps its size in one of three places, told apart by the name of the first chunk.
// The longest of the three headers ends after 30 bytes, which is why shorter input is refused at
// the start.
std::optional<PixelSize> webpSize(const std::string& bytes) {
    if (bytes.size() < 30 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WEBP") != 0) {
        return std::nullopt;
    }
    const std::string chunk = bytes.substr(12, 4);
    // The name has four characters, the last being a blank. Width and height take the lower 14
    // bits of two bytes each; the upper two bits hold a scaling hint and are masked off.
    if (chunk == "VP8 ") {
        return PixelSize{static_cast<int>(littleEndian(bytes, 26, 2) & 0x3FFF),
                         static_cast<int>(littleEndian(bytes, 28, 2) & 0x3FFF)};
    }
    if (chunk == "VP8L") {
        // The lossless header follows one signature byte and packs both sides into 28 bits, 14 for
        // each, less one: a stored 1079 means 1080 pixels.
        const unsigned bits = littleEndian(bytes, 21, 4);
        return PixelSize{static_cast<int>((bits & 0x3FFF) + 1), static_cast<int>(((bits >> 14) & 0x3FFF) + 1)};
    }
    if (chunk == "VP8X") {
        // The extended header gives the canvas in three bytes for each side, again less one.
        return PixelSize{static_cast<int>(littleEndian(bytes, 24, 3) + 1), static_cast<int>(littleEndian(bytes, 27, 3) + 1)};
    }
    return std::nullopt;
}

// Accepts a leading ID3 tag or a bare frame header. The header starts with eleven set bits: 0xFF
// and then the top three bits of the next byte, so 0xFB passes since 0xFB & 0xE0 is 0xE0.
bool looksLikeMp3(const std::string& bytes) {
    if (bytes.compare(0, 3, "ID3") == 0) {
        return true;
    }
    return bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0;
}

bool looksLikeTrueType(const std::string& bytes) {
    // The length is passed because the first byte is zero, which would end a plain C string at
    // once and leave nothing to compare.
    return bytes.compare(0, 4, std::string("\x00\x01\x00\x00", 4)) == 0 || bytes.compare(0, 4, "true") == 0;
}

// The element that follows <key>key</key> in a property-list dictionary.
pugi::xml_node plistValue(const pugi::xml_node& dict, const std::string& key) {
    // Steps over key elements alone, so the text of a value is not mistaken for a key.
    for (pugi::xml_node child = dict.child("key"); child; child = child.next_sibling("key")) {
        if (key == child.text().get()) {
            return child.next_sibling();
        }
    }
    // An empty node has an empty name, empty text and no children. Lookups can therefore be
    // chained without a check between them, and a key that is absent shows up as a failed
    // comparison at the end.
    return {};
}

// Lists the keys in the order of the file; a key that occurs twice is listed twice.
std::vector<std::string> plistKeys(const pugi::xml_node& dict) {
    std::vector<std::string> keys;
    for (pugi::xml_node child = dict.child("key"); child; child = child.next_sibling("key")) {
        keys.emplace_back(child.text().get());
    }
    return keys;
}

// The type of a property-list value is the name of its element. An empty node has no name, so an
// absent key is no number either.
bool isNumber(const pugi::xml_node& value) {
    return std::string(value.name()) == "real" || std::string(value.name()) == "integer";
}

// The returned node points into the document, so the caller owns the document and must keep it as
// long as the node is used. On failure the node is empty and error says why; on success error
// stays as it was.
pugi::xml_node loadPlistRoot(pugi::xml_document& document, const fs::path& path, std::string& error) {
    const pugi::xml_parse_result parsed = document.load_file(path.c_str());
    if (!parsed) {
        error = std::string("does not parse: ") + parsed.description();
        return {};
    }
    pugi::xml_node root = document.child("plist").child("dict");
    if (!root) {
        error = "has no <plist><dict> root";
    }
    return root;
}

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The closing brace is read as a fifth value because sscanf does not tell whether text after its
// last conversion matched. {{2,4},{154,154}} gives five values; without the last brace it gives
// four and is refused. After a failure some fields may already be filled.
bool parseRect(const std::string& text, Rect& rect) {
    char end = 0;
    return std::sscanf(text.c_str(), "{{%d,%d},{%d,%d}%c", &rect.x, &rect.y, &rect.width, &rect.height, &end) == 5 &&
           end == '}';
}

// Works like parseRect: {1080,1728} gives three values, the last being the brace.
bool parseSize(const std::string& text, PixelSize& size) {
    char end = 0;
    return std::sscanf(text.c_str(), "{%d,%d%c", &size.width, &size.height, &end) == 3 && end == '}';
}

// Rounds to the nearest pixel: 114 units make 153.9 and so 154, where a plain cast would give 153.
int pixels(int designUnits) {
    return static_cast<int>(std::lround(designUnits * contentScale));
}

// ---------------------------------------------------------------------------

TEST(Manifest, NamesEveryKindOfResourceTheGameLoads) {
    const Manifest& m = manifest();
    EXPECT_EQ(m.sheets, (std::vector<std::string>{"w1080/game-assets-1", "w1080/scale-assets-1"}));
    // The at call throws for a kind the manifest lacks, which fails the test and does not quietly
    // add an empty list as operator[] would.
    EXPECT_EQ(m.kinds.at("sound").size(), 15u) << "the loading screen's fourteen effects and the music";
    EXPECT_EQ(m.kinds.at("font").size(), 4u);
    EXPECT_EQ(m.kinds.at("particle").size(), 2u);
    EXPECT_EQ(m.kinds.at("data"), (std::vector<std::string>{"json/challenges.json", "tutorial/tutorial_1.plist"}));
    std::set<std::string> names;
    for (const FrameName& frame : m.frames) {
        // Insert reports false for a name already in the set. The two sheets share one set, since
        // the game looks frames up by name without naming a sheet.
        EXPECT_TRUE(names.insert(frame.name).second) << frame.name << " is listed twice";
    }
    EXPECT_TRUE(names.count("trophy14.png") == 1 && names.count("leaderboard_046.png") == 1);
}

TEST(BuiltResources, EveryListedFileExistsAndIsNotEmpty) {
    // Collects the names first, so that one run reports all the absent files together.
    std::vector<std::string> missing;
    for (const std::string& file : manifest().files) {
        const fs::path path = resources() / file;
        std::error_code error;
        // The forms with an error code do not throw, and the size is asked for only once the path
        // is known to be a regular file.
        if (!fs::is_regular_file(path, error) || fs::file_size(path, error) == 0) {
            missing.push_back(file);
        }
    }
    EXPECT_TRUE(missing.empty()) << "missing or empty under " << resources() << ": " << ::testing::PrintToString(missing);
}

TEST(BuiltResources, EveryFileHasTheFormatOfItsName) {
    struct Format {
        std::string extension;
        // A plain function pointer is enough, as the lambdas in the table capture nothing and
        // convert to it.
        bool (*matches)(const std::string&);
    };
    // A new extension in the manifest needs a row here. The rows for .plist, .json and .txt look
    // at the text very roughly; the tests further down parse the property lists and the challenge
    // catalogue.
    const std::vector<Format> formats{
        {".png", [](const std::string& b) { return pngSize(b).has_value(); }},
        {".webp", [](const std::string& b) { return webpSize(b).has_value(); }},
        {".mp3", looksLikeMp3},
        {".ttf", looksLikeTrueType},
        {".plist", [](const std::string& b) { return b.find("<plist") != std::string::npos; }},
        {".json", [](const std::string& b) { return b.find_first_not_of(" \t\r\n") != std::string::npos; }},
        {".txt", [](const std::string& b) { return !b.empty(); }},
    };
    for (const std::string& file : manifest().files) {
        const auto format = std::find_if(formats.begin(), formats.end(), [&](const Format& f) {
            return fs::path(file).extension() == f.extension;
        });
        // Must stop the test, because format is dereferenced right below.
        ASSERT_NE(format, formats.end()) << file << " has an extension the check does not know";
        const std::string bytes = readBytes(resources() / file);
        EXPECT_TRUE(format->matches(bytes)) << file << " is not a " << format->extension << " file";
    }
}

TEST(BuiltArchive, HoldsEveryListedFileAsTheFolderDoesWithPicturesAndSoundsStored) {
    std::string error;
    const auto archive = eng::ArchiveSource::open(PIP_ASSETS_ARCHIVE, eng::kPackageAssetsFolder, error);
    ASSERT_TRUE(archive) << error;
    int code = 0;
    // The archive is opened a second time through libzip itself, which tells how an entry is
    // compressed; the engine's reader is used for the contents.
    zip_t* raw = zip_open(PIP_ASSETS_ARCHIVE, ZIP_RDONLY, &code);
    ASSERT_NE(raw, nullptr);
    // These formats are compressed already, so they must lie in the archive as they are, while the
    // other files must be compressed.
    const std::set<std::string> stored{".png", ".webp", ".mp3"};
    std::vector<std::string> wrong;
    for (const std::string& file : manifest().files) {
        std::string bytes, problem;
        if (archive->read(file, std::size_t{64} << 20, bytes, problem) != eng::ArchiveSource::Read::OK ||
            bytes != readBytes(resources() / file)) {
            wrong.push_back(file + " (not as in the folder" + (problem.empty() ? "" : ": " + problem) + ")");
            // One complaint is enough for a file whose contents already differ.
            continue;
        }
        zip_stat_t entry;
        // libzip wants the full name within the package, with the assets folder in front, while
        // the reader above was opened on that folder and takes the name from the manifest.
        if (zip_stat(raw, (eng::kPackageAssetsFolder + file).c_str(), 0, &entry) != 0) continue;
        const bool isStored = entry.comp_method == ZIP_CM_STORE;
        // Comparing the two truth values catches both mistakes: a picture that was compressed and
        // a text that was merely stored.
        if (isStored != (stored.count(fs::path(file).extension().string()) == 1))
            wrong.push_back(file + (isStored ? " (stored)" : " (compressed)"));
    }
    // Closes the archive without writing anything back.
    zip_discard(raw);
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
    std::set<std::string> listed(manifest().files.begin(), manifest().files.end());
    const std::vector<std::string> packed = archive->fileNames();
    // The loop above starts from the manifest and so cannot notice extra entries; comparing the
    // two sets does.
    EXPECT_EQ(std::set<std::string>(packed.begin(), packed.end()), listed) << "the archive holds the listed files alone";
}

TEST(BuiltResources, PicturesHaveTheirDesignSizeAtTheContentScale) {
    struct Expected {
        std::string file;
        int minimumWidth;
        int minimumHeight;
    };
    // In pixels the wood must be at least 1080 by 2430 and the grid at least 988 by 988, since 732
    // units make 988.2.
    const std::vector<Expected> table{
        {"w1080/wood.webp", pixels(800), pixels(1800)},
        {"w1080/grid.webp", pixels(732), pixels(732)},
    };
    for (const Expected& expected : table) {
        const std::optional<PixelSize> size = webpSize(readBytes(resources() / expected.file));
        ASSERT_TRUE(size.has_value()) << expected.file;
        EXPECT_GE(size->width, expected.minimumWidth) << expected.file;
        EXPECT_GE(size->height, expected.minimumHeight) << expected.file;
    }
    const std::optional<PixelSize> grid = webpSize(readBytes(resources() / "w1080/grid.webp"));
    ASSERT_TRUE(grid.has_value());
    EXPECT_EQ(grid->width, grid->height) << "the board under the grid is square";
}

// ---------------------------------------------------------------------------

struct SheetFrame {
    std::string name;
    Rect rect;
};

// Runs its tests once for each sheet of the manifest. The parameter is the path without extension,
// from which SetUp finds both the property list and the picture.
class SpriteSheet : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        const fs::path plist = resources() / (GetParam() + ".plist");
        std::string error;
        root = loadPlistRoot(document, plist, error);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on root
        // and pngPixels.
        ASSERT_TRUE(root) << plist << " " << error;
        const std::optional<PixelSize> png = pngSize(readBytes(resources() / (GetParam() + ".png")));
        ASSERT_TRUE(png.has_value()) << GetParam() << ".png is not a PNG";
        pngPixels = *png;
    }

    // Gathers the names and rectangles for the padding test. A rectangle that does not parse is
    // not reported here but by the test that looks at each frame.
    std::vector<SheetFrame> frames() const {
        std::vector<SheetFrame> list;
        const pugi::xml_node dict = plistValue(root, "frames");
        for (const std::string& name : plistKeys(dict)) {
            SheetFrame frame{name, {}};
            parseRect(plistValue(plistValue(dict, name), "frame").text().get(), frame.rect);
            list.push_back(frame);
        }
        return list;
    }

    pugi::xml_document document;
    // Points into document, so the two have to live equally long.
    pugi::xml_node root;
    PixelSize pngPixels;
};

TEST_P(SpriteSheet, MetadataNamesTheTextureAndItsSize) {
    const pugi::xml_node metadata = plistValue(root, "metadata");
    ASSERT_STREQ(metadata.name(), "dict");
    EXPECT_STREQ(plistValue(metadata, "format").name(), "integer");
    // Format 2 is the layout in which a frame carries the keys frame, offset, rotated, sourceSize
    // and sourceColorRect, which the next test reads.
    EXPECT_EQ(plistValue(metadata, "format").text().as_int(), 2);
    // The texture is named without its folder, as it lies beside the property list:
    // w1080/game-assets-1 must name game-assets-1.png.
    EXPECT_EQ(std::string(plistValue(metadata, "textureFileName").text().get()),
              fs::path(GetParam()).filename().string() + ".png");
    PixelSize declared;
    ASSERT_TRUE(parseSize(plistValue(metadata, "size").text().get(), declared));
    EXPECT_EQ(declared.width, pngPixels.width);
    EXPECT_EQ(declared.height, pngPixels.height);
    EXPECT_LE(std::max(declared.width, declared.height), maxSheetSide);
}

TEST_P(SpriteSheet, EveryFrameIsAnUntrimmedUnrotatedRectangleInside) {
    const pugi::xml_node dict = plistValue(root, "frames");
    ASSERT_STREQ(dict.name(), "dict");
    // Without a single frame the loop would check nothing and the test would pass.
    ASSERT_FALSE(plistKeys(dict).empty());
    for (const std::string& name : plistKeys(dict)) {
        SCOPED_TRACE(name);
        const pugi::xml_node frame = plistValue(dict, name);
        Rect rect;
        ASSERT_TRUE(parseRect(plistValue(frame, "frame").text().get(), rect));
        EXPECT_GT(rect.width, 0);
        EXPECT_GT(rect.height, 0);
        EXPECT_GE(rect.x, 0);
        EXPECT_GE(rect.y, 0);
        // Position plus size may equal the width of the sheet but not exceed it: at x 926 a frame
        // 154 wide ends exactly at 1080.
        EXPECT_LE(rect.x + rect.width, pngPixels.width);
        EXPECT_LE(rect.y + rect.height, pngPixels.height);
        EXPECT_STREQ(plistValue(frame, "offset").text().get(), "{0,0}");
        // Booleans in a property list are elements without text, so the name of the element is the
        // value.
        EXPECT_STREQ(plistValue(frame, "rotated").name(), "false");
        PixelSize source;
        ASSERT_TRUE(parseSize(plistValue(frame, "sourceSize").text().get(), source));
        // A trimmed frame would declare a source larger than its rectangle. Together with the zero
        // offset and the colour rectangle from 0,0 this shows that nothing was cut away.
        EXPECT_EQ(source.width, rect.width);
        EXPECT_EQ(source.height, rect.height);
        Rect colour;
        ASSERT_TRUE(parseRect(plistValue(frame, "sourceColorRect").text().get(), colour));
        EXPECT_EQ(colour.x, 0);
        EXPECT_EQ(colour.y, 0);
        EXPECT_EQ(colour.width, rect.width);
        EXPECT_EQ(colour.height, rect.height);
    }
}

TEST_P(SpriteSheet, FramesKeepTheirPaddingApart) {
    const std::vector<SheetFrame> list = frames();
    for (size_t i = 0; i < list.size(); ++i) {
        // Starting at i + 1 compares each pair once and no frame with itself.
        for (size_t j = i + 1; j < list.size(); ++j) {
            const Rect& a = list[i].rect;
            const Rect& b = list[j].rect;
            // Two frames are apart if at least one axis has the gap. With a at x 0 and 154 wide, b
            // must start at 156 or later; at 155 the pair passes only if their rows are apart.
            const bool apart = a.x + a.width + framePadding <= b.x || b.x + b.width + framePadding <= a.x ||
                               a.y + a.height + framePadding <= b.y || b.y + b.height + framePadding <= a.y;
            EXPECT_TRUE(apart) << list[i].name << " and " << list[j].name << " overlap or touch";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSheets, SpriteSheet, ::testing::ValuesIn(manifest().sheets),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Test names may hold letters, digits and underscores but no hyphen,
                             // so game-assets-1 becomes game_assets_1.
                             std::string name = fs::path(info.param).filename().string();
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(SpriteSheets, EveryListedFrameIsInItsSheetAndNoneIsInBoth) {
    std::map<std::string, std::set<std::string>> framesBySheet;
    for (const std::string& sheet : manifest().sheets) {
        pugi::xml_document document;
        std::string error;
        const pugi::xml_node root = loadPlistRoot(document, resources() / (sheet + ".plist"), error);
        ASSERT_TRUE(root) << sheet << " " << error;
        const std::vector<std::string> keys = plistKeys(plistValue(root, "frames"));
        // Copies the names, since the document they come from ends with this pass of the loop. The
        // key is the bare file name, to match FrameName::sheet.
        framesBySheet[fs::path(sheet).filename().string()] = {keys.begin(), keys.end()};
    }
    for (const FrameName& frame : manifest().frames) {
        // For a sheet that is not in the map, operator[] adds an empty set, so the count is 0 and
        // the frame is reported.
        EXPECT_EQ(framesBySheet[frame.sheet].count(frame.name), 1u) << frame.name << " is not in " << frame.sheet;
        for (const auto& [sheet, names] : framesBySheet) {
            if (sheet != frame.sheet) {
                EXPECT_EQ(names.count(frame.name), 0u) << frame.name << " is also in " << sheet;
            }
        }
    }
}

TEST(SpriteSheets, DiceAreDrawnAtTheSizeTheBoardShowsThem) {
    pugi::xml_document document;
    std::string error;
    const pugi::xml_node root = loadPlistRoot(document, resources() / "w1080/game-assets-1.plist", error);
    ASSERT_TRUE(root) << error;
    const pugi::xml_node dict = plistValue(root, "frames");
    for (const char* name : {"dice.png", "dice7.png", "dice7_dark.png", "glossy_dice.png", "w_7dice_1.png"}) {
        Rect rect;
        ASSERT_TRUE(parseRect(plistValue(plistValue(dict, name), "frame").text().get(), rect)) << name;
        // 114 units make 154 pixels, so a die needs no scaling on the board.
        EXPECT_EQ(rect.width, pixels(114)) << name << " should show 114 design units wide at scale 1";
        EXPECT_EQ(rect.height, rect.width) << name;
    }
}

// ---------------------------------------------------------------------------

TEST(ParticleEmitters, CarryEveryKeyTheEngineReads) {
    // Each of these must hold a number element; a number written as a string fails the check.
    const std::vector<std::string> numericKeys{
        "maxParticles", "duration", "emitterType", "angle", "angleVariance", "speed", "speedVariance", "gravityx",
        "gravityy", "radialAcceleration", "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance",
        "particleLifespan", "particleLifespanVariance", "startParticleSize", "startParticleSizeVariance",
        "finishParticleSize", "finishParticleSizeVariance", "rotationStart", "rotationStartVariance", "rotationEnd",
        "rotationEndVariance", "sourcePositionVariancex", "sourcePositionVariancey", "startColorRed",
        "startColorGreen", "startColorBlue", "startColorAlpha", "startColorVarianceRed", "startColorVarianceGreen",
        "startColorVarianceBlue", "startColorVarianceAlpha", "finishColorRed", "finishColorGreen", "finishColorBlue",
        "finishColorAlpha", "finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue",
        "finishColorVarianceAlpha", "blendFuncSource", "blendFuncDestination"};
    for (const std::string& file : manifest().kinds.at("particle")) {
        SCOPED_TRACE(file);
        pugi::xml_document document;
        std::string error;
        const pugi::xml_node root = loadPlistRoot(document, resources() / file, error);
        ASSERT_TRUE(root) << error;
        for (const std::string& key : numericKeys) {
            EXPECT_TRUE(isNumber(plistValue(root, key))) << "no number under " << key;
        }
        for (const char* colour : {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
                                   "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha"}) {
            // The fallback -1 lies outside the range from 0 to 1, so an absent colour fails as
            // well.
            const double value = plistValue(root, colour).text().as_double(-1);
            EXPECT_TRUE(value >= 0 && value <= 1) << colour << " = " << value;
        }
        EXPECT_GT(plistValue(root, "maxParticles").text().as_int(), 0);
        const double duration = plistValue(root, "duration").text().as_double();
        // A duration of -1 means an emitter that runs without end; other values must be above
        // zero.
        EXPECT_TRUE(duration == -1 || duration > 0) << "duration " << duration;
        EXPECT_GT(plistValue(root, "particleLifespan").text().as_double(), 0);
        const pugi::xml_node texture = plistValue(root, "textureFileName");
        ASSERT_STREQ(texture.name(), "string");
        // The picture is looked up from the folder of the emitter file and not from the root of
        // the resources.
        const fs::path texturePath = (resources() / file).parent_path() / texture.text().get();
        EXPECT_TRUE(pngSize(readBytes(texturePath)).has_value()) << texturePath << " is not a PNG beside the emitter";
    }
}

// ---------------------------------------------------------------------------

class ChallengeCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string text = readBytes(resources() / "json/challenges.json");
        // The iterative parser keeps deeply nested input from using up the stack, and the encoding
        // flag turns text that is not valid UTF-8 into a parse error.
        document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.c_str());
        ASSERT_FALSE(document.HasParseError())
            << rapidjson::GetParseError_En(document.GetParseError()) << " at " << document.GetErrorOffset();
        ASSERT_TRUE(document.IsArray());
    }

    // Returns the fallback both for an absent member and for one that is not an int, so 2.5 counts
    // as absent. The tests choose fallbacks that fail where the member is required. The value
    // passed in must be an object.
    static int intMember(const rapidjson::Value& challenge, const char* name, int fallback) {
        const auto member = challenge.FindMember(name);
        return member != challenge.MemberEnd() && member->value.IsInt() ? member->value.GetInt() : fallback;
    }

    // The division drops the remainder before the multiplication, so the number grows in steps of
    // ten: levels 0 to 4 give 10, 5 to 9 give 20 and 25 to 29 give 60. It stops at the size of the
    // catalogue.
    static int unlockedAt(int level, int total) {
        return std::min(total, level / 5 * 10 + 10);
    }

    rapidjson::Document document;
};

TEST_F(ChallengeCatalogue, EveryUnlockStepUpToLevel29BringsNewChallenges) {
    const int total = static_cast<int>(document.Size());
    EXPECT_GE(total, minimumCatalogueSize);
    for (int level = 5; level <= highestCheckedLevel; level += 5) {
        // Compares the first level of a step with the last one before it. With 50 challenges level
        // 25 would offer no more than level 24, and the test would fail there.
        EXPECT_GT(unlockedAt(level, total), unlockedAt(level - 1, total)) << "nothing new at level " << level;
    }
}

TEST_F(ChallengeCatalogue, EveryChallengeHasAGoalALimitAndAReward) {
    std::set<int> ids;
    for (const rapidjson::Value& challenge : document.GetArray()) {
        ASSERT_TRUE(challenge.IsObject());
        // The fallback -1 makes a challenge without a number fail the next check.
        const int idx = intMember(challenge, "idx", -1);
        SCOPED_TRACE("challenge " + std::to_string(idx));
        EXPECT_GE(idx, 0);
        EXPECT_TRUE(ids.insert(idx).second) << "idx used twice";
        const auto title = challenge.FindMember("title");
        ASSERT_TRUE(title != challenge.MemberEnd() && title->value.IsString());
        EXPECT_GT(title->value.GetStringLength(), 0u);
        EXPECT_GT(intMember(challenge, "rewards", 0), 0);
        const int moves = intMember(challenge, "moves", 0);
        const int seconds = intMember(challenge, "time", 0);
        // Unequal truth values mean that one limit is set and the other is not; both or neither
        // fails.
        EXPECT_TRUE((moves > 0) != (seconds > 0)) << "needs exactly one limit, moves or time";
        // The difficulty is optional: the fallback 50 lies within the range and passes.
        const int difficulty = intMember(challenge, "difficulty", 50);
        EXPECT_TRUE(difficulty >= 0 && difficulty <= 100);

        const auto type = challenge.FindMember("type");
        ASSERT_TRUE(type != challenge.MemberEnd() && type->value.IsString());
        const std::string kind = type->value.GetString();
        const auto goal = challenge.FindMember("param1");
        ASSERT_NE(goal, challenge.MemberEnd());
        // A merge goal consists of two lists of equal length, in which entry i of param2 is the
        // count for entry i of param1. The other kinds carry one positive number in param1.
        if (kind == "merge") {
            const auto counts = challenge.FindMember("param2");
            ASSERT_TRUE(goal->value.IsArray() && counts != challenge.MemberEnd() && counts->value.IsArray());
            ASSERT_EQ(goal->value.Size(), counts->value.Size());
            ASSERT_GT(goal->value.Size(), 0u);
            for (rapidjson::SizeType i = 0; i < goal->value.Size(); ++i) {
                ASSERT_TRUE(goal->value[i].IsInt() && counts->value[i].IsInt());
                EXPECT_TRUE(goal->value[i].GetInt() >= 1 && goal->value[i].GetInt() <= 9);
                EXPECT_GT(counts->value[i].GetInt(), 0);
            }
        } else {
            EXPECT_TRUE(kind == "score" || kind == "combos") << "goal kind " << kind << " can never be completed";
            ASSERT_TRUE(goal->value.IsInt());
            EXPECT_GT(goal->value.GetInt(), 0);
        }
    }
}

TEST_F(ChallengeCatalogue, LaterUnlocksPayMore) {
    constexpr int unlockBlock = 10;
    // Whole blocks only: 65 challenges make 6 blocks, and the last 5 are left out of the averages.
    const int blocks = static_cast<int>(document.Size()) / unlockBlock;
    double previousAverage = 0;
    for (int block = 0; block < blocks; ++block) {
        double sum = 0;
        for (int i = block * unlockBlock; i < (block + 1) * unlockBlock; ++i) {
            sum += intMember(document[static_cast<rapidjson::SizeType>(i)], "rewards", 0);
        }
        const double average = sum / unlockBlock;
        // The average must rise strictly from block to block. As it starts from 0, the first block
        // has to pay something too.
        EXPECT_GT(average, previousAverage) << "block " << block;
        previousAverage = average;
    }
}

TEST_F(ChallengeCatalogue, AHarderChallengeOfAnUnlockBlockNeverPaysLess) {
    // Within a block the challenges run from the easiest to the hardest.
    constexpr int unlockBlock = 10;
    for (rapidjson::SizeType i = 1; i < document.Size(); ++i) {
        // The first challenge of a block is not compared with the last one of the block before:
        // number 10 opens a new block and may pay less than number 9.
        if (i % unlockBlock == 0) continue;
        EXPECT_GE(intMember(document[i], "rewards", 0), intMember(document[i - 1], "rewards", 0))
            << "challenge " << intMember(document[i], "idx", -1);
    }
}

// ---------------------------------------------------------------------------

class TutorialBoard : public ::testing::Test {
protected:
    static constexpr int columns = 6;
    static constexpr int cells = 36;
    // Design units from one cell to the next; six of them make 732, the width of the grid picture.
    static constexpr double cellPitch = 122;
    // This kind marks an empty cell; together with noDieValue it makes up a default Die.
    static constexpr int noDieKind = 4;
    static constexpr int noDieValue = 8;
    static constexpr int seven = 7;

    struct Die {
        int kind = noDieKind;
        int value = noDieValue;
        // Compares kind and value, so dice of equal value but different kinds do not merge.
        bool operator==(const Die&) const = default;
        bool present() const { return kind != noDieKind; }
    };

    void SetUp() override {
        std::string error;
        root = loadPlistRoot(document, resources() / "tutorial/tutorial_1.plist", error);
        ASSERT_TRUE(root) << error;
        for (int i = 0; i < cells; ++i) {
            const pugi::xml_node cell = plistValue(root, std::to_string(i));
            if (cell) {
                // An absent type or level falls back to the marks of an empty cell.
                board[i] = {plistValue(cell, "diceType").text().as_int(noDieKind),
                            plistValue(cell, "diceLevel").text().as_int(noDieValue)};
            }
        }
    }

    // Reads one of the dice offered for the first moves; an absent block gives a Die that is not
    // present.
    Die trayDie(const char* block) const {
        const pugi::xml_node dict = plistValue(root, block);
        return {plistValue(dict, "diceType").text().as_int(noDieKind), plistValue(dict, "diceLevel").text().as_int(noDieValue)};
    }

    // Cells are numbered row by row, so left and right need a check on the column. Cell 17 ends
    // its row and has 16, 11 and 23 as neighbours; cell 14 has 13, 8, 20 and 15.
    static std::vector<int> neighbours(int cell) {
        std::vector<int> list;
        if (cell % columns > 0) list.push_back(cell - 1);
        if (cell >= columns) list.push_back(cell - columns);
        if (cell + columns < cells) list.push_back(cell + columns);
        if (cell % columns < columns - 1) list.push_back(cell + 1);
        return list;
    }

    // Places a die as the board does and returns how many dice merged into it first.
    int place(int cell, Die die) {
        board[cell] = die;
        std::vector<int> group{cell};
        std::set<int> seen{cell};
        // The group grows while it is walked, which spreads the search from die to die. An index
        // stays valid when push_back moves the elements, where an iterator would not.
        for (size_t i = 0; i < group.size(); ++i) {
            for (int next : neighbours(group[i])) {
                // A cell is marked as seen even if its die differs, so it is looked at once at
                // most.
                if (seen.insert(next).second && board[next] == die) {
                    group.push_back(next);
                }
            }
        }
        // The placed die counts too, so two equal neighbours are enough for a merge, while a group
        // of two stays as it is.
        if (group.size() >= 3) {
            for (int member : group) {
                board[member] = {};
            }
            // The result goes in after the whole group is cleared, because the placed cell belongs
            // to that group. Three fives leave one six; three sixes leave a seven, which takes
            // kind 2 whatever the sixes were.
            board[cell] = {die.value + 1 == seven ? 2 : die.kind, die.value + 1};
        }
        // The size includes the placed die, so 1 or 2 means that nothing merged and 3 or more that
        // it did.
        return static_cast<int>(group.size());
    }

    pugi::xml_document document;
    pugi::xml_node root;
    // Reading a cell without an entry through operator[] adds an empty Die, so lookups need no
    // check first.
    std::map<int, Die> board;
};

TEST_F(TutorialBoard, EveryCellIsInTheSavedGameFormat) {
    for (int i = 0; i < cells; ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        const pugi::xml_node cell = plistValue(root, std::to_string(i));
        ASSERT_STREQ(cell.name(), "dict");
        EXPECT_STREQ(plistValue(cell, "tag").name(), "integer");
        EXPECT_EQ(plistValue(cell, "tag").text().as_int(-1), i);
        EXPECT_STREQ(plistValue(cell, "mid_Point_x").name(), "real");
        EXPECT_STREQ(plistValue(cell, "mid_Point_y").name(), "real");
        // The middle of a cell lies half a pitch beyond its edge. Cell 17 has column 5 and row 2,
        // which gives x 671 and y 305; the whole-number division for the row takes place before
        // 0.5 is added.
        EXPECT_DOUBLE_EQ(plistValue(cell, "mid_Point_x").text().as_double(), (i % columns + 0.5) * cellPitch);
        EXPECT_DOUBLE_EQ(plistValue(cell, "mid_Point_y").text().as_double(), (i / columns + 0.5) * cellPitch);
        const std::string allocated = plistValue(cell, "isAllocated").name();
        EXPECT_TRUE(allocated == "true" || allocated == "false");
        // The flag repeats what the die kind already says, so the two must agree in each cell.
        EXPECT_EQ(allocated == "true", board[i].present()) << "isAllocated must match the die kind";
        EXPECT_STREQ(plistValue(cell, "specialFeature").name(), "integer");
        if (board[i].present()) {
            EXPECT_TRUE(board[i].value >= 1 && board[i].value <= seven);
        }
    }
}

TEST_F(TutorialBoard, TheScriptedStepsFindTheirCells) {
    constexpr int firstTarget = 17;
    constexpr int secondTarget = 14;
    ASSERT_FALSE(board[firstTarget].present());
    ASSERT_FALSE(board[secondTarget].present());
    const Die left = trayDie("block1");
    const Die right = trayDie("block2");
    // An absent tray die would equal the empty cells and seem to merge with them, so the steps
    // below would pass for nothing.
    ASSERT_TRUE(left.present() && right.present()) << "the tray dice are given so the first moves merge";
    // The order follows the script: the second die is placed on the board that the first merge
    // left behind.
    EXPECT_GE(place(firstTarget, left), 3) << "the first die should merge on cell 17";
    EXPECT_FALSE(board[secondTarget].present()) << "cell 14 must still be free for the second die";
    EXPECT_GE(place(secondTarget, right), 3) << "the second die should merge on cell 14";
    EXPECT_TRUE(board[secondTarget].present()) << "the grenade step needs a die on cell 14";
}

} // namespace
