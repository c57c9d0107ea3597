// Sheet property lists: the brace notation, frames with their trimming, malformed entries skipped,
// missing frames absent.
#include <gtest/gtest.h>

#include "CaseName.h"
#include "RenderFixture.h"
#include "eng/SpriteFrame.h"

namespace eng {
namespace {

// Checks how sprite sheet property lists are read, from the brace text for points, sizes and
// rectangles up to whole sheets in the frame cache. The text tests call the parsers directly,
// while the sheet tests write a picture and a list into a scratch folder and load them through the
// search path, or hand over a dictionary built in memory. Exact frame counts work because the
// shared cache is emptied after each sheet test. A bad entry costs only itself, whereas a sheet
// that is unreadable or has no texture adds nothing.
struct RectCase {
    const char* what;
    const char* text;
    std::optional<Rect> expected;
};

class ParseRectTest : public ::testing::TestWithParam<RectCase> {};

// Presence is compared first with an assertion that stops the test, so a parsed value can be
// compared with the expected one without dereferencing an empty optional.
TEST_P(ParseRectTest, ReadsOnlyWellFormedRectangles) {
    const RectCase& c = GetParam();
    std::optional<Rect> parsed = sheet_text::parseRect(c.text);
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
    if (parsed) {
        EXPECT_EQ(*parsed, *c.expected) << c.text;
    }
}

// An origin may be negative but a width may not. Whitespace is accepted around braces and numbers,
// an exponent is read (1e2 gives 100), and -0 equals 0 in the comparison. The whole text must
// match, so a missing last brace or a trailing letter rejects everything.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseRectTest,
    ::testing::Values(RectCase{"plain", "{{2,4},{100,50}}", Rect(2, 4, 100, 50)},
                      RectCase{"spaced", " { {2, 4} , {1.5,-0} } ", Rect(2, 4, 1.5f, 0)},
                      RectCase{"signs and exponent", "{{-3,+4},{1e2,2}}", Rect(-3, 4, 100, 2)},
                      RectCase{"empty", "", std::nullopt}, RectCase{"no height", "{{2,4},{100}}", std::nullopt},
                      RectCase{"unclosed", "{{2,4},{100,50}", std::nullopt},
                      RectCase{"trailing junk", "{{2,4},{100,50}}x", std::nullopt},
                      RectCase{"negative width", "{{2,4},{-1,50}}", std::nullopt},
                      RectCase{"letter", "{{a,4},{1,50}}", std::nullopt},
                      RectCase{"not a number", "{{2,4},{nan,50}}", std::nullopt},
                      RectCase{"infinite", "{{2,4},{inf,50}}", std::nullopt},
                      RectCase{"semicolon", "{{2;4},{1,50}}", std::nullopt},
                      RectCase{"flat list", "{2,4,100,50}", std::nullopt}),
    casename::ByWhat());

// Comparing the optional with a plain value also fails when nothing was parsed, so no separate
// presence check is needed. Points take negative numbers and sizes do not.
TEST(SheetTextTest, PointsAndSizes) {
    EXPECT_EQ(sheet_text::parsePoint("{-1.5, 2}"), Vec2(-1.5f, 2));
    EXPECT_FALSE(sheet_text::parsePoint("{1}"));
    EXPECT_FALSE(sheet_text::parsePoint("{1,2,3}"));
    EXPECT_EQ(sheet_text::parseSize("{30,40}"), Size(30, 40));
    EXPECT_FALSE(sheet_text::parseSize("{30,-40}"));
    EXPECT_FALSE(sheet_text::parseSize("30,40"));
}

// Builds one entry of the frames dictionary. The strings go in unescaped and unchecked, which lets
// callers plant malformed rectangles and offsets, but a name holding markup characters would break
// the XML itself. An empty source size leaves that key out altogether.
std::string frameEntry(const std::string& name, const std::string& frame, const std::string& offset = "{0,0}",
                       bool rotated = false, const std::string& sourceSize = "") {
    std::string entry = "<key>" + name + "</key><dict><key>frame</key><string>" + frame + "</string>" +
                        "<key>offset</key><string>" + offset + "</string>" + "<key>rotated</key>" +
                        (rotated ? "<true/>" : "<false/>");
    if (!sourceSize.empty()) entry += "<key>sourceSize</key><string>" + sourceSize + "</string>";
    return entry + "</dict>";
}

// The size in the metadata is fixed at 64 × 32 whatever texture is named, so it agrees with the
// picture that the fixture writes.
std::string sheetPlist(const std::string& entries, const std::string& textureName) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + entries +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key><string>{64,32}</string>"
           "<key>textureFileName</key><string>" +
           textureName + "</string></dict></dict></plist>";
}

// The folder is a member, so its files and its search path exist before the set-up runs and last
// until after the tear-down has emptied the caches.
class SpriteFrameCacheTest : public testing::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        folder.write("sheet.png", testing::solidPng(64, 32, Color4B::WHITE));
        // Three of the seven entries are good. The outside frame would reach x = 60 + 10 = 70 on a
        // sheet 64 wide, while the turned one covers 8 × 12 pixels from (2, 14) and so ends at y =
        // 26 of 32.
        const std::string entries = frameEntry("plain.png", "{{2,2},{20,10}}") +
                                    frameEntry("trimmed.png", "{{30,2},{10,8}}", "{3,-1}", false, "{20,16}") +
                                    frameEntry("turned.png", "{{2,14},{12,8}}", "{0,0}", true) +
                                    frameEntry("bad-rect.png", "{{2,2},{20}}") + frameEntry("bad-offset.png", "{{2,2},{4,4}}", "{x,1}") +
                                    frameEntry("outside.png", "{{60,20},{10,10}}") +
                                    "<key>not-a-dict.png</key><string>{{0,0},{1,1}}</string>";
        folder.write("sheet.plist", sheetPlist(entries, "sheet.png"));
    }
    testing::ScratchFolder folder;
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
};

TEST_F(SpriteFrameCacheTest, LoadsTheGoodFramesAndSkipsTheMalformedOnes) {
    // The load succeeds even though four entries are dropped.
    ASSERT_TRUE(frames->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(frames->getSpriteFrameCount(), 3u);
    for (const char* skipped : {"bad-rect.png", "bad-offset.png", "outside.png", "not-a-dict.png", "never-listed.png"})
        EXPECT_EQ(frames->getSpriteFrameByName(skipped), nullptr) << skipped;

    SpriteFrame* plain = frames->getSpriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getRectInPixels(), Rect(2, 2, 20, 10));
    // Without a source size the frame's own size counts as the untrimmed one.
    EXPECT_EQ(plain->getOriginalSizeInPixels(), Size(20, 10));
    EXPECT_EQ(plain->getTexture(), TextureCache::getInstance()->getTextureForKey("sheet.png"));

    SpriteFrame* trimmed = frames->getSpriteFrameByName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getOffsetInPixels(), Vec2(3, -1));
    EXPECT_EQ(trimmed->getOriginalSizeInPixels(), Size(20, 16));

    SpriteFrame* turned = frames->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
}

// A pixel rectangle of (2, 2), 20 × 10 is divided by the factor 2 to give (1, 1), 10 × 5.
TEST_F(SpriteFrameCacheTest, DesignSizesFollowTheContentScaleFactor) {
    setContentScale(2);
    ASSERT_TRUE(frames->addSpriteFramesWithFile("sheet.plist"));
    SpriteFrame* plain = frames->getSpriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getOriginalSize(), Size(10, 5));
    EXPECT_EQ(plain->getRect(), Rect(1, 1, 10, 5));
}

TEST_F(SpriteFrameCacheTest, UnreadableSheetsAddNothing) {
    folder.write("broken.plist", "<plist><dict><key>frames</key>");
    // The entry is well formed here, so only the absent picture can make the load fail.
    folder.write("no-texture.plist", sheetPlist(frameEntry("a.png", "{{0,0},{1,1}}"), "absent.png"));
    EXPECT_FALSE(frames->addSpriteFramesWithFile("missing.plist"));
    EXPECT_FALSE(frames->addSpriteFramesWithFile("broken.plist"));
    EXPECT_FALSE(frames->addSpriteFramesWithFile("no-texture.plist"));
    // An explicit null texture is a failure and does not fall back to the picture named in the
    // sheet.
    EXPECT_FALSE(frames->addSpriteFramesWithFile("sheet.plist", nullptr));
    EXPECT_EQ(frames->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, ASheetWithoutAFramesDictionarySaysSo) {
    // The key exists but holds a string, so finding the key is not enough: its value must be a
    // dictionary.
    folder.write("flat.plist", "<plist><dict><key>frames</key><string>{{0,0},{1,1}}</string></dict></plist>");
    folder.write("flat.png", testing::solidPng(4, 4, Color4B::WHITE));
    for (bool withTexture : {false, true}) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(withTexture ? frames->addSpriteFramesWithFile("flat.plist", solidTexture(4, 4))
                                 : frames->addSpriteFramesWithFile("flat.plist"));
        // Fetching the text also ends the capture, which must happen before the next one starts
        // because the test framework allows one at a time.
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("sprite frames: sheet \"flat.plist\" has no \"frames\" dictionary"), std::string::npos)
            << said;
    }
    ::testing::internal::CaptureStderr();
    // A dictionary passed directly has no file name to report, so only the end of the message is
    // compared.
    EXPECT_EQ(frames->addSpriteFramesWithDictionary(ValueMap{{"frames", Value(3)}}, solidTexture(4, 4)), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("has no \"frames\" dictionary"), std::string::npos);
    EXPECT_EQ(frames->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, AGivenTextureIsUsedInsteadOfTheNamedOne) {
    // It has the same size as the named picture, so the same three frames still fit.
    Texture2D* other = solidTexture(64, 32);
    ASSERT_TRUE(frames->addSpriteFramesWithFile("sheet.plist", other));
    ASSERT_NE(frames->getSpriteFrameByName("plain.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("plain.png")->getTexture(), other);
}

TEST_F(SpriteFrameCacheTest, StrangeValuesInAReadDictionaryAreSkipped) {
    Texture2D* texture = solidTexture(64, 32);
    ValueMap entry{{"frame", Value(7)}};
    ValueMap numbers{{"x", Value(1)}, {"y", Value(1)}, {"width", Value(4)}, {"height", Value(4)}};
    ValueMap sheet{{"frames", Value(ValueMap{{"number-frame.png", Value(entry)}, {"old-format.png", Value(numbers)}})}};
    // The result is the number of frames added: the entry with separate x, y, width and height
    // numbers counts, and the one whose frame is the number 7 does not.
    EXPECT_EQ(frames->addSpriteFramesWithDictionary(sheet, texture), 1);
    EXPECT_NE(frames->getSpriteFrameByName("old-format.png"), nullptr);
    EXPECT_EQ(frames->addSpriteFramesWithDictionary(ValueMap{{"frames", Value("text")}}, texture), 0);
}

}  // namespace
}  // namespace eng
