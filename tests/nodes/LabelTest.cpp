/*
 * Checks how labels lay out and draw text, using a real font and the quads recorded from a drawn
 * frame. Expected values come mostly from other labels or from the label itself before a change,
 * since exact glyph sizes depend on the font. Letters are addressed by their index in the text,
 * with spaces and line breaks counted, and y grows upward. The last tests look below the label, at
 * the atlases that shape and hold the glyphs, at the font files they share, and at the pages that
 * let several labels go out in one draw call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "NodesFixture.h"
#include "eng/Label.h"
#include "eng/ScratchFiles.h"

namespace {

using eng::Color3B;
using eng::Color4B;
using eng::Label;
using eng::TextHAlignment;
using eng::TextVAlignment;
using nodes_test::kTestFont;

constexpr float kFontSize = 40;
// Room for rounding in sums of float advances, far below any difference the tests look for.
constexpr float kEpsilon = 1e-3f;

// Gives the tests labels in the fixture's scene, and skips them all where the font is not
// installed.
class LabelTest : public nodes_test::NodesFixture {
protected:
    void SetUp() override {
        NodesFixture::SetUp();
        // A skip in SetUp keeps the test body from running, so the tests can count on the font
        // being there.
        if (!hasTestFont()) GTEST_SKIP() << "fonts-open-sans is not installed";
    }

    // The label stays in the scene until the test ends, so every later drawFrame includes the
    // quads of all labels made before it.
    Label* make(const std::string& text) {
        Label* label = Label::create(text, kTestFont, kFontSize);
        EXPECT_NE(label, nullptr);
        if (label) scene->addChild(label);
        return label;
    }

    // Left edge of letter `index` in the label's space.
    static float leftOf(Label* label, std::size_t index) {
        // A letter's position is its centre, so half its width is taken off. The index must be
        // that of a visible letter, because a space gives a null pointer.
        eng::LabelLetter* letter = label->getLetter(index);
        return letter->getPositionX() - letter->getContentSize().width / 2;
    }
};

TEST_F(LabelTest, CountsLettersOfUtf8TextAndDrawsOneQuadPerVisibleLetter) {
    Label* label = make("D\xC3\xA9 \xC3\xA0 7");  // "Dé à 7": six code points, two of them spaces
    // The text takes eight bytes but counts as six, so indexes follow code points. Index 2 is a
    // space and index 6 is past the end; both give null.
    EXPECT_EQ(label->getStringLength(), 6u);
    EXPECT_EQ(drawFrame().size(), 4u);
    EXPECT_EQ(label->getLetter(2), nullptr) << "a space has no picture";
    EXPECT_NE(label->getLetter(1), nullptr);
    EXPECT_EQ(label->getLetter(6), nullptr);
}

TEST_F(LabelTest, RefusesFontsThatCannotBeLoaded) {
    EXPECT_EQ(Label::create("x", "/nonexistent/NoSuchFont.ttf", kFontSize), nullptr);
    EXPECT_EQ(Label::create("x", "NoSuchFont.ttf", kFontSize), nullptr);
    EXPECT_EQ(Label::create("x", "/etc/hostname", kFontSize), nullptr) << "a file that is not a font";
    EXPECT_EQ(Label::create("x", kTestFont, 0), nullptr);
    // NAN compares false with everything, so a check for sizes at or below zero would let it
    // through.
    EXPECT_EQ(Label::create("x", kTestFont, NAN), nullptr);
}

// Without its font every label of a screen is missing; one line on the terminal says why.
TEST_F(LabelTest, AFontThatCannotBeLoadedIsReportedOnce) {
    eng::testing::ScratchFolder folder;
    // A file that exists but holds no font, to reach the second message. The missing file below
    // gets the first.
    const std::string damaged = folder / "Damaged.ttf";
    eng::testing::writeRaw(damaged, "not a font at all");
    struct Case {
        std::string font;
        std::string said;
    };
    // A bare name is looked up in the fonts folder and reported with it, while a full path is
    // reported as given. The missing name is not the one used in the test above, so the result
    // does not depend on which test ran first.
    const Case cases[] = {{"MissingTitleFont.ttf", "label: no font \"fonts/MissingTitleFont.ttf\""},
                          {damaged, "label: cannot load the font \"" + damaged + "\""}};
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Label::create("PLAY", c.font, kFontSize), nullptr);
        // A second label of the same font fails in the same way but must add no message.
        EXPECT_EQ(Label::create("again", c.font, kFontSize), nullptr);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // The first and the last place of the message are the same only when it occurs once.
        EXPECT_EQ(said.find(c.said), said.rfind(c.said)) << "said once: " << said;
    }
}

TEST_F(LabelTest, AdditionalKerningAddsSpacingBetweenEveryPairOfLetters) {
    struct Case {
        const char* text;
        float spacing;
    };
    // The spacing goes between letters, so n letters get n - 1 of it, spaces included: "Great
    // Work!" has 11 and grows by 30. A negative value narrows "AV" by 2, and the single "x" stays
    // as it is.
    const Case cases[] = {{"Great Work!", 3}, {"LEVEL", 1}, {"+ 400", 5}, {"AV", -2}, {"x", 10}};
    for (const Case& c : cases) {
        Label* label = make(c.text);
        const float plain = label->getContentSize().width;
        label->setAdditionalKerning(c.spacing);
        const float letters = static_cast<float>(label->getStringLength());
        EXPECT_NEAR(label->getContentSize().width, plain + c.spacing * (letters - 1), kEpsilon) << c.text;
    }
}

TEST_F(LabelTest, KerningPairsFromTheFontAreApplied) {
    // "AV" kerns tighter than the sum of the two letters alone in Open Sans.
    const float pair = make("AV")->getContentSize().width;
    // A letter alone in its label has no neighbour to kern against, so this sum is the width
    // without kerning.
    const float apart = make("A")->getContentSize().width + make("V")->getContentSize().width;
    EXPECT_LT(pair, apart);
}

TEST_F(LabelTest, WrapsAtSpacesAndCutsOnlyWordsWiderThanTheLine) {
    Label* label = make("aaa aaa aaa");
    Label* twoWords = make("aaa aaa");
    // Room for two words but not three. The extra unit keeps rounding from pushing the second word
    // off the line.
    const float limit = twoWords->getContentSize().width + 1;
    label->setMaxLineWidth(limit);
    EXPECT_EQ(label->getLineCount(), 2u);
    EXPECT_LE(label->getContentSize().width, limit);
    // Letters 0, 4 and 8 begin the three words, with spaces at 3 and 7. The second word stays
    // beside the first and the third goes to the next line.
    EXPECT_FLOAT_EQ(label->getLetter(4)->getPositionY(), label->getLetter(0)->getPositionY());
    EXPECT_LT(label->getLetter(8)->getPositionY(), label->getLetter(0)->getPositionY());
    EXPECT_FLOAT_EQ(leftOf(label, 8), leftOf(label, 0)) << "the broken space starts no line";

    Label* word = make("abcdefghijkl");
    const float whole = word->getContentSize().width;
    // One word with no space to break at. A third of its width needs at least three lines, and
    // more where the letters do not fill a line exactly.
    word->setMaxLineWidth(whole / 3);
    EXPECT_GE(word->getLineCount(), 3u);
    EXPECT_LE(word->getContentSize().width, whole / 3);
    // The three labels of this test are all in the scene: nine letters, six and twelve.
    EXPECT_EQ(drawFrame().size(), 9u + 6u + 12u) << "no letter is lost when a word is cut";
}

TEST_F(LabelTest, DimensionsFixTheContentSizeAndWrapAtTheirWidth) {
    Label* label = make("one two three four five");
    // A height of 0 leaves the height to the wrapped text, while the width is fixed at 150 even if
    // no line fills it.
    label->setDimensions(150, 0);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 150);
    EXPECT_GT(label->getLineCount(), 1u);
    const float textHeight = label->getContentSize().height;
    label->setDimensions(150, textHeight + 200);
    EXPECT_FLOAT_EQ(label->getContentSize().height, textHeight + 200);
}

TEST_F(LabelTest, LineSpacingMovesLinesApartAndLineBreaksStartLines) {
    // The indexes are a 0, break 1, a 2, breaks 3 and 4, a 5. The empty line between the two
    // breaks counts, which makes four lines.
    Label* label = make("a\na\n\na");
    EXPECT_EQ(label->getLineCount(), 4u);
    const float lineHeight = label->getLineHeight();
    const float first = label->getLetter(0)->getPositionY();
    EXPECT_NEAR(first - label->getLetter(2)->getPositionY(), lineHeight, kEpsilon);
    label->setLineSpacing(-10);
    // Four lines have three gaps, so -10 takes 30 off the height. The last letter is three lines
    // below the first and moves up by the same 30.
    EXPECT_NEAR(label->getContentSize().height, 4 * lineHeight - 3 * 10, kEpsilon);
    EXPECT_NEAR(label->getLetter(0)->getPositionY() - label->getLetter(5)->getPositionY(), 3 * (lineHeight - 10), kEpsilon);
}

TEST_F(LabelTest, AlignmentPlacesLinesInTheContentSize) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float shortLineShift;  // of the short line's left edge, as a fraction of the width difference
        float blockShift;      // of the text downward, as a fraction of the free height
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0, 0},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 0.5f, 0.5f},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 1, 1},
    };
    constexpr float kExtraHeight = 100;
    for (const Case& c : cases) {
        // Index 3 is the first letter of the longer line, after "ab" and the break. The longer
        // line fills the width, so its left edge is the reference for the shift of the short one.
        Label* label = make("ab\nabbbb");
        const Label* alone = make("ab");
        const float difference = label->getContentSize().width - alone->getContentSize().width;
        const float topAligned = label->getLetter(0)->getPositionY();
        // Only the height grows, by 100. The width is the one already measured, so the text does
        // not wrap anew.
        label->setDimensions(label->getContentSize().width, label->getContentSize().height + kExtraHeight);
        label->setAlignment(c.h, c.v);
        EXPECT_NEAR(leftOf(label, 0) - leftOf(label, 3), c.shortLineShift * difference, kEpsilon);
        // Text at the top would rise by the 100 added below it. Centred text sits 50 lower than
        // that, and text at the bottom 100 lower, which is where it was before.
        EXPECT_NEAR(topAligned + kExtraHeight - label->getLetter(0)->getPositionY(), c.blockShift * kExtraHeight, kEpsilon);
    }
}

TEST_F(LabelTest, ShadowDrawsUnderTheTextWithoutChangingTheContentSize) {
    Label* label = make("Pip");
    label->setPosition(400, 600);
    const eng::Size plain = label->getContentSize();
    const auto text = drawFrame();
    label->enableShadow(Color4B(0, 0, 0, 255), eng::Size(5, -6));
    EXPECT_EQ(label->getContentSize(), plain);
    const auto shadowed = drawFrame();
    // The frame holds all shadow quads first and then all text quads, so entry i is the shadow of
    // letter i and entry size + i is the letter itself.
    ASSERT_EQ(shadowed.size(), 2 * text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const eng::Vec2 offset = shadowed[i].quad.bottomLeft.position - text[i].quad.bottomLeft.position;
        EXPECT_TRUE(offset.fuzzyEquals(eng::Vec2(5, -6), kEpsilon)) << i;
        EXPECT_EQ(shadowed[i].quad.bottomLeft.color, Color4B(0, 0, 0, 255));
        EXPECT_EQ(shadowed[text.size() + i].quad.bottomLeft.position, text[i].quad.bottomLeft.position) << "text after shadow";
    }
}

TEST_F(LabelTest, OneLetterCanBeTintedMovedAndFadedAlone) {
    Label* label = make("ABC");
    // A grey text colour shows that the letter's own colour is multiplied with it and does not
    // replace it.
    label->setTextColor(Color4B(200, 200, 200, 255));
    const auto before = drawFrame();
    eng::LabelLetter* b = label->getLetter(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getLabel(), label);
    b->setColor(Color3B(255, 0, 0));
    b->setOpacity(128);
    b->setPositionY(b->getPositionY() + 20);
    const auto after = drawFrame();
    ASSERT_EQ(after.size(), before.size());
    // Untouched letters are drawn by the label first; the letter node follows.
    EXPECT_EQ(after[0].quad.topLeft.color, Color4B(200, 200, 200, 255));
    EXPECT_EQ(after[1].quad.topLeft.color, Color4B(200, 200, 200, 255));
    EXPECT_EQ(after[0].quad.bottomLeft.position, before[0].quad.bottomLeft.position);
    // The quads now come in the order A, C, B. So the second one matches the third of the earlier
    // frame, and the moved letter is compared with the earlier second.
    EXPECT_EQ(after[1].quad.bottomLeft.position, before[2].quad.bottomLeft.position);
    const eng::Vertex& moved = after[2].quad.bottomLeft;
    EXPECT_EQ(moved.color.a, 128);
    EXPECT_EQ(moved.color.g, 0);
    // Colours are multiplied by the opacity: 200 of red at 128 of 255 gives about 100. Green is 0
    // because the letter's colour has none.
    EXPECT_NEAR(moved.color.r, 200 * 128 / 255, 1);
    EXPECT_TRUE((moved.position - before[1].quad.bottomLeft.position).fuzzyEquals(eng::Vec2(0, 20), kEpsilon));
}

TEST_F(LabelTest, LetterNodesFollowTheLabelsOpacityAndTextChanges) {
    Label* label = make("GAME");
    eng::LabelLetter* last = label->getLetter(3);
    const eng::Vec2 home = last->getPosition();
    label->setOpacity(0);
    EXPECT_EQ(last->getDisplayedOpacity(), 0);
    label->setOpacity(255);

    last->setPosition(home + eng::Vec2(0, 100));
    label->setAdditionalKerning(2);
    // Letter 3 has three gaps before it, so a spacing of 2 moves it 6 to the right. The 100 it was
    // raised by is lost, so a moved letter has to be moved again after any change of layout.
    EXPECT_NEAR(last->getPositionX(), home.x + 3 * 2, kEpsilon) << "a new layout puts letters back on their places";
    EXPECT_NEAR(last->getPositionY(), home.y, kEpsilon);

    // The reference keeps the letter alive after the label lets it go, so it can still be asked
    // for its parent and its label.
    eng::RefPtr<eng::LabelLetter> kept(last);
    label->setString("GO");
    EXPECT_EQ(kept->getParent(), nullptr) << "letters past the end leave the label";
    EXPECT_EQ(kept->getLabel(), nullptr);
    EXPECT_EQ(drawFrame().size(), 2u);
}

TEST_F(LabelTest, EmptyTextHasNoSizeAndDrawsNothing) {
    Label* label = make("");
    EXPECT_EQ(label->getContentSize(), eng::Size(0, 0));
    // Empty text has no lines at all, not one empty line. The first letter set afterwards brings a
    // full line height.
    EXPECT_EQ(label->getLineCount(), 0u);
    EXPECT_TRUE(drawFrame().empty());
    label->setString("7");
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_NEAR(label->getContentSize().height, label->getLineHeight(), kEpsilon);
}

// Atlases of one file at several sizes open the file once, and each shapes and draws at its own
// size however their uses interleave.
TEST_F(LabelTest, AtlasesOfOneFileShareOneFaceAndEachKeepsItsSize) {
    // The cache is shared by all tests, so it is emptied to make the counts below start from zero.
    eng::FontAtlas::purgeCache();
    ASSERT_EQ(eng::FontAtlas::getOpenFontFileCount(), 0u);
    eng::RefPtr<eng::FontAtlas> small(eng::FontAtlas::getOrCreate(kTestFont, 20));
    ASSERT_TRUE(small);
    const std::u32string text = U"WAVE To";
    // Shaped before the large atlas exists, as the reference for what the small one must still
    // give later.
    const std::vector<eng::ShapedGlyph> alone = small->shape(text);
    eng::RefPtr<eng::FontAtlas> large(eng::FontAtlas::getOrCreate(kTestFont, 60));
    ASSERT_TRUE(large);
    EXPECT_EQ(eng::FontAtlas::getOpenFontFileCount(), 1u);
    EXPECT_EQ(eng::FontAtlas::getAtlasCount(), 2u);

    const std::vector<eng::ShapedGlyph> largeShape = large->shape(text);
    // Using the large atlas between the two shapings sets the shared face to its size. The small
    // one has to set its own size again before each use, or the advances below would come out
    // three times too wide.
    const eng::AtlasGlyph largeW = large->getGlyph(largeShape[0].glyphIndex);
    const std::vector<eng::ShapedGlyph> again = small->shape(text);
    const eng::AtlasGlyph smallW = small->getGlyph(again[0].glyphIndex);
    ASSERT_EQ(again.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
        EXPECT_FLOAT_EQ(again[i].advance, alone[i].advance) << i;
        // 60 is three times 20, so the advances are too, apart from rounding to whole pixels at
        // each size.
        EXPECT_NEAR(largeShape[i].advance, 3 * alone[i].advance, 1.5f) << i;
    }
    EXPECT_NEAR(largeW.rectInPixels.size.height, 3 * smallW.rectInPixels.size.height, 3);
    EXPECT_NEAR(large->getLineHeight(), 3 * small->getLineHeight(), 1.5f);
    // The test's own references go before the purge, so that nothing keeps the atlases and their
    // file open.
    small = nullptr;
    large = nullptr;
    eng::FontAtlas::purgeCache();
    EXPECT_EQ(eng::FontAtlas::getOpenFontFileCount(), 0u) << "the file closes with its last atlas";
}

TEST_F(LabelTest, LabelsOfOneFontAndSizeShareAnAtlasThatGrowsWithNewLetters) {
    Label* first = make("abc");
    Label* second = make("xyz");
    EXPECT_EQ(first->getFontAtlas(), second->getFontAtlas());
    // Enough distinct large letters to fill the first page several times over.
    Label* big = Label::create("", kTestFont, 200);
    ASSERT_NE(big, nullptr);
    std::string many;
    for (char c = 'A'; c <= 'Z'; ++c) many += c;
    for (char c = 'a'; c <= 'z'; ++c) many += c;
    big->setString(many);
    // 52 letters at size 200 are more than the first page holds at its starting size.
    scene->addChild(big);
    const eng::Texture2D* page = big->getFontAtlas()->getPage(0);
    // The page has grown in place: it is still page 0, only larger than it began.
    EXPECT_GT(page->getPixelsWide(), eng::FontAtlas::kFirstPageSide);
    const auto records = drawFrame();
    EXPECT_EQ(records.size(), 6u + many.size());
    for (const auto& record : records) {
        // The right edge has the largest u and the bottom edge the largest v. The small labels
        // were laid out before the page grew, so their coordinates must follow its new size to
        // stay on their letters.
        const float u = record.quad.topRight.texCoord.x, v = record.quad.bottomLeft.texCoord.y;
        EXPECT_TRUE(u > 0 && u <= 1 && v > 0 && v <= 1);
    }
}

// The glyphs of every font and size lie on shared pages, so that labels of different fonts,
// one after the other, are one batch.
TEST_F(LabelTest, LabelsOfDifferentFontsAndSizesDrawFromOnePage) {
    // A second font file and three sizes in all, 40, 37 and 20, so no two of the labels share an
    // atlas.
    const std::string extraBold = "/usr/share/fonts/truetype/open-sans/OpenSans-ExtraBold.ttf";
    Label* score = make("1000000");
    Label* coins = Label::create("100", extraBold, 37);
    Label* level = Label::create("Level 12", kTestFont, 20);
    ASSERT_TRUE(coins && level);
    scene->addChild(coins);
    scene->addChild(level);
    EXPECT_NE(score->getFontAtlas(), coins->getFontAtlas());
    const auto records = drawFrame();
    ASSERT_FALSE(records.empty());
    for (const auto& record : records) EXPECT_EQ(record.texture, records.front().texture);
    // Counting is on for a single frame. The labels are the only things drawn, so one call for all
    // three means that no change of texture split the batch.
    stage.getRenderer().setCounting(true);
    stage.step();
    stage.getRenderer().setCounting(false);
    EXPECT_EQ(stage.getRenderer().getLastFrameStats().drawCalls, 1u);
}

}  // namespace
