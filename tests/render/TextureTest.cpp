// Textures keep premultiplied pixels, refuse impossible sizes, and tell the backend what changed.
#include <gtest/gtest.h>

#include <string>

#include "RenderFixture.h"
#include "eng/Texture2D.h"

namespace eng {
namespace {

// Checks the texture class and the helpers around it on the CPU side, with no renderer involved. A
// parameterized suite runs the alpha scaling helper over single pixels, and the fixture tests then
// look for the same scaling in textures built from raw bytes and in partial updates. Created
// textures are held by RefPtr while a test body runs, and the pool is drained in TearDown. The
// update test depends on call order, because taking the changed rows also clears them. The last
// test drives the two quad predicates through one table, so a quad's two answers stand side by
// side.
struct PremultiplyCase {
    Color4B straight;
    // Alpha is expected back unchanged; only the three colour channels are scaled.
    Color4B premultiplied;
};

class PremultiplyTest : public ::testing::TestWithParam<PremultiplyCase> {};

TEST_P(PremultiplyTest, ChannelsAreScaledByAlphaWithRounding) {
    const PremultiplyCase& c = GetParam();
    std::uint8_t pixel[4] = {c.straight.r, c.straight.g, c.straight.b, c.straight.a};
    // Works in place, and the 1 counts pixels, not bytes.
    premultiplyAlpha(pixel, 1);
    EXPECT_EQ(Color4B(pixel[0], pixel[1], pixel[2], pixel[3]), c.premultiplied);
}

// The values separate rounding from truncation: 128 at alpha 51 is 128 * 51 / 255 = 25.6, expected
// as 26, and 1, 2, 3 at alpha 254 must stay 1, 2, 3 where truncation would give 0, 1, 2. Alpha 0
// must wipe the colour.
INSTANTIATE_TEST_SUITE_P(Pixels, PremultiplyTest,
                         ::testing::Values(PremultiplyCase{{255, 255, 255, 255}, {255, 255, 255, 255}},
                                           PremultiplyCase{{255, 255, 255, 128}, {128, 128, 128, 128}},
                                           PremultiplyCase{{200, 100, 50, 0}, {0, 0, 0, 0}},
                                           PremultiplyCase{{255, 0, 128, 51}, {51, 0, 26, 51}},
                                           PremultiplyCase{{1, 2, 3, 254}, {1, 2, 3, 254}}),
                         [](const ::testing::TestParamInfo<PremultiplyCase>& info) {
                             // The name is built from the straight colour alone, such as
                             // r255g0b128a51. GoogleTest needs unique names within a suite, so two
                             // cases may not share a straight colour.
                             const Color4B& c = info.param.straight;
                             return "r" + std::to_string(c.r) + "g" + std::to_string(c.g) + "b" + std::to_string(c.b) +
                                    "a" + std::to_string(c.a);
                         });

// Textures made by create functions wait in the autorelease pool until the frame ends; here the
// test's end is the frame's end.
class TextureTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::getInstance().drain(); }
};

TEST_F(TextureTest, CreatedTexturesHoldPremultipliedPixelsUnlessToldTheyAreAlready) {
    const std::uint8_t halfRed[4] = {255, 0, 0, 128};
    RefPtr<Texture2D> straight = Texture2D::createWithRGBA(halfRed, 1, 1);
    // Red 255 exceeds alpha 128, which scaled pixels never do, so getting it back unchanged shows
    // that the flag skips both scaling and clamping.
    RefPtr<Texture2D> already = Texture2D::createWithRGBA(halfRed, 1, 1, true);
    ASSERT_TRUE(straight && already);
    EXPECT_EQ(straight->getPixels(), (std::vector<std::uint8_t>{128, 0, 0, 128}));
    EXPECT_EQ(already->getPixels(), (std::vector<std::uint8_t>{255, 0, 0, 128}));
}

TEST_F(TextureTest, ImpossibleSizesAndMissingBytesGiveNoTexture) {
    const std::vector<std::uint8_t> pixel(4, 255);
    EXPECT_EQ(Texture2D::createWithRGBA(nullptr, 1, 1), nullptr);
    EXPECT_EQ(Texture2D::createWithRGBA(pixel.data(), 0, 1), nullptr);
    EXPECT_EQ(Texture2D::createWithRGBA(pixel.data(), 1, -3), nullptr);
    // The buffer holds a single pixel, so the size has to be refused before any bytes are read.
    EXPECT_EQ(Texture2D::createWithRGBA(pixel.data(), Texture2D::kMaxSide + 1, 1), nullptr);
    EXPECT_EQ(Texture2D::createRenderTarget(0, 16), nullptr);
    Image broken;
    broken.width = 4;
    broken.height = 4;
    // A 4 × 4 picture needs 4 * 4 * 4 = 64 bytes; 7 is not even a whole number of pixels.
    broken.rgba.resize(7);
    EXPECT_EQ(Texture2D::createWithImage(broken), nullptr);
}

TEST_F(TextureTest, ContentSizeIsPixelsOverTheContentScaleFactor) {
    const auto rgba = testing::solidPixels(135, 270, Color4B::WHITE);
    RefPtr<Texture2D> texture = Texture2D::createWithRGBA(rgba.data(), 135, 270);
    // Set after the texture exists: the content size follows the factor in force when it is asked
    // for, here 135 / 1.35 = 100 and 270 / 1.35 = 200.
    Texture2D::setContentScaleFactor(1.35f);
    EXPECT_NEAR(texture->getContentSize().width, 100, 1e-3);
    EXPECT_NEAR(texture->getContentSize().height, 200, 1e-3);
    // The factor is static and outlives this test, so it goes back to 1 for whatever runs next in
    // the process.
    Texture2D::setContentScaleFactor(1);
}

TEST_F(TextureTest, UpdateRegionPremultipliesClipsToTheTextureAndMarksTheChangedRows) {
    const auto clear = testing::solidPixels(4, 4, Color4B::TRANSPARENT_BLACK);
    RefPtr<Texture2D> texture = Texture2D::createWithRGBA(clear.data(), 4, 4);
    // Empties the record of changed rows first, so that the band read later comes from the update
    // alone.
    texture->takeChangedRows();
    const unsigned before = texture->getGeneration();

    // A 3 × 2 patch of half-transparent white whose right column hangs over the edge.
    const auto patch = testing::solidPixels(3, 2, Color4B(255, 255, 255, 128));
    // Columns 2 to 4 are asked for and only 2 and 3 exist; rows 1 and 2 both fit, hence a band
    // starting at 1 with a count of 2.
    texture->updateRegion(2, 1, 3, 2, patch.data());
    EXPECT_GT(texture->getGeneration(), before);
    const Texture2D::RowBand rows = texture->takeChangedRows();
    EXPECT_EQ(rows.first, 1);
    EXPECT_EQ(rows.count, 2);
    EXPECT_EQ(texture->takeChangedRows().count, 0);

    auto pixelAt = [&](int x, int y) {
        // Row-major with four bytes a texel: (3, 2) starts at byte (2 * 4 + 3) * 4 = 44.
        const std::uint8_t* p = texture->getPixels().data() + (y * 4 + x) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    EXPECT_EQ(pixelAt(2, 1), Color4B(128, 128, 128, 128));
    EXPECT_EQ(pixelAt(3, 2), Color4B(128, 128, 128, 128));
    EXPECT_EQ(pixelAt(1, 1), Color4B::TRANSPARENT_BLACK);
    EXPECT_EQ(pixelAt(2, 3), Color4B::TRANSPARENT_BLACK);

    // Entirely outside: nothing changes.
    const unsigned after = texture->getGeneration();
    texture->updateRegion(10, 10, 3, 2, patch.data());
    EXPECT_EQ(texture->getGeneration(), after);
}

TEST_F(TextureTest, RenderTargetsHaveASizeButNoCpuPixels) {
    RefPtr<Texture2D> target = Texture2D::createRenderTarget(64, 32);
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->isRenderTarget());
    EXPECT_EQ(target->getPixelsWide(), 64);
    EXPECT_EQ(target->getPixelsHigh(), 32);
    EXPECT_TRUE(target->getPixels().empty());
}

// The two rules by which backends leave quads out: what a later quad hides, and what changes nothing.
TEST_F(TextureTest, QuadsThatHideEverythingBelowAndQuadsThatChangeNothing) {
    const std::vector<std::uint8_t> opaquePixels(16, 255);
    std::vector<std::uint8_t> holedPixels(16, 255);
    // Byte 7 is the alpha of the second texel; one texel below 255 is enough to make the picture
    // not opaque.
    holedPixels[7] = 200;
    RefPtr<Texture2D> opaque = Texture2D::createWithRGBA(opaquePixels.data(), 2, 2);
    RefPtr<Texture2D> holed = Texture2D::createWithRGBA(holedPixels.data(), 2, 2);
    RefPtr<Texture2D> target = Texture2D::createRenderTarget(2, 2);
    const Rect area(0, 0, 100, 50);
    auto upright = [](Rect r, Color4B c) {
        return Quad{{{r.getMinX(), r.getMinY()}, {0, 1}, c}, {{r.getMaxX(), r.getMinY()}, {1, 1}, c},
                    {{r.getMinX(), r.getMaxY()}, {0, 0}, c}, {{r.getMaxX(), r.getMaxY()}, {1, 0}, c}};
    };
    const Color4B full(255, 255, 255, 255), clear(0, 0, 0, 0);
    // A picture flipped left to right (a scale x of -1) is still an upright rectangle.
    Quad mirrored = upright(Rect(-50, -50, 200, 150), full);
    // Only positions are swapped, so the corner named left now lies at x 150 and the right one at
    // -50, while the area covered stays the same.
    std::swap(mirrored.bottomLeft.position, mirrored.bottomRight.position);
    std::swap(mirrored.topLeft.position, mirrored.topRight.position);
    Quad leaning = upright(Rect(-50, -50, 200, 150), full);
    // The edge moves from x -50 to -40 at the top, so the quad still covers the whole area. It is
    // expected not to hide because its sides are no longer upright.
    leaning.topLeft.position.x += 10;
    Quad oneCornerFaded = upright(area, full);
    oneCornerFaded.topRight.color.a = 254;
    struct Case {
        const char* what;
        const Texture2D* texture;
        Quad quad;
        BlendFunc blend;
        bool hides, changesNothing;
    };
    // Transparent black changes nothing under the premultiplied blend because it adds 0 and keeps
    // all of what is below. With alpha 1 it would keep only 254/255 of it, and with a destination
    // factor of 0 nothing, so neither may be left out.
    const Case cases[] = {
        {"plain colour exactly over the area", nullptr, upright(area, full), BlendFunc::PREMULTIPLIED, true, false},
        {"an opaque picture reaching past the area", opaque.get(), upright(Rect(-10, -10, 120, 70), full),
         BlendFunc::PREMULTIPLIED, true, false},
        {"flipped left to right", nullptr, mirrored, BlendFunc::PREMULTIPLIED, true, false},
        {"a leaning edge", nullptr, leaning, BlendFunc::PREMULTIPLIED, false, false},
        {"short of the top", nullptr, upright(Rect(0, 0, 100, 49), full), BlendFunc::PREMULTIPLIED, false, false},
        {"a picture with a translucent texel", holed.get(), upright(area, full), BlendFunc::PREMULTIPLIED, false, false},
        {"a render target", target.get(), upright(area, full), BlendFunc::PREMULTIPLIED, false, false},
        {"one corner not quite opaque", nullptr, oneCornerFaded, BlendFunc::PREMULTIPLIED, false, false},
        {"additive", nullptr, upright(area, full), BlendFunc::ADDITIVE, false, false},
        {"fully transparent", nullptr, upright(area, clear), BlendFunc::PREMULTIPLIED, false, true},
        {"fully transparent, additive", opaque.get(), upright(area, clear), BlendFunc::ADDITIVE, false, true},
        {"transparent black with alpha", nullptr, upright(area, Color4B(0, 0, 0, 1)), BlendFunc::PREMULTIPLIED, false, false},
        {"transparent, with a blend that clears what is below", nullptr, upright(area, clear), BlendFunc{1, 0}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hidesEverythingBelow(c.texture, c.quad, c.blend, area), c.hides) << c.what;
        // Takes neither texture nor area: the corner colours multiply the texels, so zero in all
        // channels gives zero whatever the picture holds.
        EXPECT_EQ(changesNothing(c.quad, c.blend), c.changesNothing) << c.what;
    }
}

}  // namespace
}  // namespace eng
