// The GL backend drawing into a real framebuffer: colours, blending, orientation, stencil clips,
// scissors, render targets and batching, checked pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "eng/DesktopWindow.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/FontAtlas.h"
#include "eng/GLRenderer.h"
#include "eng/Image.h"
#include "eng/Label.h"
#include "eng/MainThread.h"
#include "eng/ProgressTimer.h"
#include "eng/Scene.h"
#include "eng/Screenshot.h"
#include "eng/Sprite.h"
#include "eng/TextureCache.h"

namespace eng {
namespace {

constexpr int kSide = 64;
constexpr int kTolerance = 3;

// One window for the whole program: opening a context is the slow part.
struct Context {
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<GLRenderer> renderer;
    std::string failure;
};

Context& context() {
    static Context c;
    return c;
}

Quad quad(Rect r, Color4B color, Rect uv = Rect(0, 0, 1, 1)) {
    // uv is given from the texture's top-left corner, like sheet rectangles.
    return Quad{{{r.getMinX(), r.getMinY()}, {uv.getMinX(), uv.getMaxY()}, color},
                {{r.getMaxX(), r.getMinY()}, {uv.getMaxX(), uv.getMaxY()}, color},
                {{r.getMinX(), r.getMaxY()}, {uv.getMinX(), uv.getMinY()}, color},
                {{r.getMaxX(), r.getMaxY()}, {uv.getMaxX(), uv.getMinY()}, color}};
}

class GLRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Context& c = context();
        if (c.window || !c.failure.empty()) return;
        WindowConfig config;
        config.width = kSide;
        config.height = kSide;
        config.isHidden = true;
        config.hasVsync = false;
        c.window = DesktopWindow::open(config, {}, &c.failure);
        if (c.window) {
            c.renderer = GLRenderer::create(&c.failure);
            if (!c.renderer) c.window.reset();
        }
        if (c.window) std::printf("GL context: %s / %s\n", c.window->describeContext().c_str(), c.renderer->getContextDescription().c_str());
    }
    static void TearDownTestSuite() {
        Context& c = context();
        c.renderer.reset();
        c.window.reset();
    }
    void SetUp() override {
        if (!context().window) GTEST_SKIP() << "no display with GL here (" << context().failure << "); run under xvfb-run";
        r = context().renderer.get();
    }
    void TearDown() override { AutoreleasePool::getInstance().drain(); }

    void begin(Color4F clear = Color4F(0, 0, 0, 1)) { r->beginFrame(Size(kSide, kSide), Rect(0, 0, kSide, kSide), clear); }
    // Ends the frame and reads it, top row first.
    void finish() {
        r->endFrame();
        int w = 0, h = 0;
        ASSERT_TRUE(r->readPixels(pixels, w, h));
        ASSERT_EQ(w, kSide);
        ASSERT_EQ(h, kSide);
    }
    // The colour at world point (x, y) of the last frame (y up, like the world).
    Color4B at(int x, int y) const {
        const std::uint8_t* p = pixels.data() + ((kSide - 1 - y) * kSide + x) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    }
    void fill(Rect rect, Color4B color, const Texture2D* texture = nullptr) {
        const Quad q = quad(rect, color);
        r->drawQuads(texture, &q, 1, BlendFunc::PREMULTIPLIED);
    }
    static Texture2D* texture(int w, int h, std::vector<std::uint8_t> rgba) { return Texture2D::createWithRGBA(rgba.data(), w, h); }
    // Runs `scene` for one frame through the director on a GL renderer of its own (same context);
    // the director owns that renderer, the test reads it. Null when it cannot be made.
    static GLRenderer* drawOneDirectorFrame(Scene* scene) {
        Director* director = Director::getInstance();
        director->runWithScene(scene);
        std::unique_ptr<GLRenderer> own = GLRenderer::create();
        if (!own) return nullptr;
        GLRenderer* drawing = own.get();
        director->setRenderer(std::move(own));
        director->mainLoop(1.0f / 60);
        return drawing;
    }

    GLRenderer* r = nullptr;
    std::vector<std::uint8_t> pixels;
};

::testing::AssertionResult colorNear(Color4B actual, Color4B expected) {
    if (std::abs(actual.r - expected.r) <= kTolerance && std::abs(actual.g - expected.g) <= kTolerance &&
        std::abs(actual.b - expected.b) <= kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
                                         << "), expected (" << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ")";
}

#define EXPECT_COLOR_NEAR(actual, expected) EXPECT_TRUE(colorNear((actual), (expected)))

const Color4B kBlack(0, 0, 0, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);

TEST_F(GLRendererTest, PlainQuadsBlendPremultipliedAndComeOutTopRowFirst) {
    begin();
    fill(Rect(0, 0, 32, 64), kRed);
    fill(Rect(32, 0, 32, 64), kBlue);
    fill(Rect(32, 0, 32, 32), Color4B(128, 128, 128, 128));  // half-transparent white, premultiplied
    fill(Rect(0, 60, 64, 4), kGreen);                          // a strip along the top edge
    finish();
    EXPECT_COLOR_NEAR(at(10, 10), kRed);
    EXPECT_COLOR_NEAR(at(50, 50), kBlue);
    EXPECT_COLOR_NEAR(at(50, 10), Color4B(128, 128, 128 + 127, 255)) << "white at half over blue";
    EXPECT_COLOR_NEAR(at(10, 62), kGreen);
    // readPixels hands the top row first.
    EXPECT_EQ(pixels[1], 255) << "the first row read is the top one";
    EXPECT_EQ(r->getLastFrameStats().drawCalls, 1u) << "plain colour shares the white texture";
}

TEST_F(GLRendererTest, TexturesShowTheirTopLeftTexelAtTheTopLeftAndUpdatesReachTheGpu) {
    // 2 × 2: red, green on the top row; blue, white below.
    Texture2D* t = texture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    begin();
    fill(Rect(0, 0, 64, 64), kWhite, t);
    finish();
    // Near the corners, where smoothing between texels has nothing else to mix in.
    EXPECT_COLOR_NEAR(at(4, 60), kRed);
    EXPECT_COLOR_NEAR(at(60, 60), kGreen);
    EXPECT_COLOR_NEAR(at(4, 4), kBlue);
    EXPECT_COLOR_NEAR(at(60, 4), kWhite);

    std::vector<std::uint8_t> row = {0, 0, 0, 255, 0, 0, 0, 255};
    t->updateRegion(0, 1, 2, 1, row.data());
    begin();
    fill(Rect(0, 0, 64, 64), kWhite, t);
    finish();
    EXPECT_COLOR_NEAR(at(4, 4), kBlack);
    EXPECT_COLOR_NEAR(at(4, 60), kRed);
    EXPECT_EQ(r->getLastFrameStats().textureUploads, 1u);
}

TEST_F(GLRendererTest, ATintMultipliesTheTexture) {
    Texture2D* t = texture(1, 1, {255, 255, 255, 255});
    begin();
    fill(Rect(0, 0, 64, 64), Color4B(255, 128, 0, 255), t);
    finish();
    EXPECT_COLOR_NEAR(at(32, 32), Color4B(255, 128, 0, 255));
}

struct ClipCase {
    const char* name;
    float threshold;
    bool inverted;
    Color4B leftOfMask, insideMask;
};

class GLClipTest : public GLRendererTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(GLClipTest, TheMaskKeepsOrCutsTheContent) {
    const ClipCase& c = GetParam();
    // The mask covers x 16..48; its left half is nearly transparent, so a threshold cuts it away.
    std::vector<std::uint8_t> maskPixels = {255, 255, 255, 20, 255, 255, 255, 255};
    Texture2D* mask = texture(2, 1, maskPixels);
    begin();
    r->beginClipMask(c.threshold, c.inverted);
    const Quad m = quad(Rect(16, 0, 32, 64), kWhite, Rect(0.25f, 0, 0.5f, 1));  // the centres of the two texels
    r->drawQuads(mask, &m, 1, BlendFunc::PREMULTIPLIED);
    r->beginClipContent();
    fill(Rect(0, 0, 64, 64), kRed);
    r->endClip();
    fill(Rect(0, 0, 4, 4), kGreen);  // after the clip, drawing is free again
    finish();
    EXPECT_COLOR_NEAR(at(8, 32), c.leftOfMask) << c.name;
    EXPECT_COLOR_NEAR(at(44, 32), c.insideMask) << c.name;
    EXPECT_COLOR_NEAR(at(1, 1), kGreen) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Modes, GLClipTest,
                         ::testing::Values(ClipCase{"whole shape", 1.0f, false, kBlack, kRed},
                                           ClipCase{"inverted", 1.0f, true, kRed, kBlack},
                                           ClipCase{"alpha threshold", 0.5f, false, kBlack, kRed},
                                           ClipCase{"inverted with threshold", 0.5f, true, kRed, kBlack}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST_F(GLRendererTest, AnAlphaThresholdLeavesTheTransparentPartOfTheMaskOut) {
    std::vector<std::uint8_t> maskPixels = {255, 255, 255, 20, 255, 255, 255, 255};
    Texture2D* mask = texture(2, 1, maskPixels);
    for (float threshold : {0.5f, 1.0f}) {
        begin();
        r->beginClipMask(threshold, false);
        const Quad m = quad(Rect(0, 0, 64, 64), kWhite, Rect(0.25f, 0, 0.5f, 1));
        r->drawQuads(mask, &m, 1, BlendFunc::PREMULTIPLIED);
        r->beginClipContent();
        fill(Rect(0, 0, 64, 64), kRed);
        r->endClip();
        finish();
        // Left half: texels of alpha 20/255, cut by 0.5, kept by 1 (no alpha test).
        EXPECT_COLOR_NEAR(at(10, 32), threshold < 1 ? kBlack : kRed) << threshold;
        EXPECT_COLOR_NEAR(at(54, 32), kRed) << threshold;
    }
}

TEST_F(GLRendererTest, NestedClipsIntersectAndInvertedOnesCutFromTheirParent) {
    begin();
    r->beginClipMask(1, false);
    fill(Rect(0, 0, 32, 64), kWhite);  // left half
    r->beginClipContent();
    r->beginClipMask(1, false);
    fill(Rect(0, 32, 64, 32), kWhite);  // top half
    r->beginClipContent();
    fill(Rect(0, 0, 64, 64), kRed);  // only the top-left quarter
    r->endClip();
    r->beginClipMask(1, true);
    fill(Rect(0, 32, 64, 32), kWhite);
    r->beginClipContent();
    fill(Rect(0, 0, 64, 64), kBlue);  // the left half minus the top: the bottom-left quarter
    r->endClip();
    r->endClip();
    finish();
    EXPECT_COLOR_NEAR(at(16, 48), kRed);
    EXPECT_COLOR_NEAR(at(16, 16), kBlue);
    EXPECT_COLOR_NEAR(at(48, 48), kBlack);
    EXPECT_COLOR_NEAR(at(48, 16), kBlack);
}

TEST_F(GLRendererTest, ScissorsIntersectInWorldUnitsMappedToPixels) {
    // The world is twice the frame: 128 units over 64 pixels.
    r->beginFrame(Size(kSide, kSide), Rect(0, 0, 128, 128), Color4F(0, 0, 0, 1));
    r->pushScissor(Rect(0, 0, 64, 128));   // the left half
    r->pushScissor(Rect(0, 64, 128, 64));  // and the top half of that
    fill(Rect(0, 0, 128, 128), kRed);
    r->popScissor();
    fill(Rect(0, 0, 8, 8), kGreen);  // in the left half, below
    r->popScissor();
    fill(Rect(120, 0, 8, 8), kBlue);  // outside every scissor
    finish();
    EXPECT_COLOR_NEAR(at(16, 48), kRed);
    EXPECT_COLOR_NEAR(at(48, 48), kBlack);
    EXPECT_COLOR_NEAR(at(16, 16), kBlack);
    EXPECT_COLOR_NEAR(at(1, 1), kGreen);
    EXPECT_COLOR_NEAR(at(62, 1), kBlue);
}

TEST_F(GLRendererTest, RenderTargetsKeepTheTopRowFirstAndDrawLikeAnyTexture) {
    RefPtr<Texture2D> target = Texture2D::createRenderTarget(32, 32);
    begin(Color4F(0, 0, 0, 1));
    r->beginRenderTarget(target, Rect(0, 0, 32, 32), Color4F(0, 0, 1, 1));
    fill(Rect(0, 16, 32, 16), kRed);  // its top half
    r->beginClipMask(1, false);       // clips work inside a target too
    fill(Rect(0, 0, 8, 32), kWhite);
    r->beginClipContent();
    fill(Rect(0, 0, 32, 16), kGreen);  // only the bottom-left strip
    r->endClip();
    r->endRenderTarget();
    fill(Rect(0, 0, 64, 64), kWhite, target);
    finish();
    EXPECT_COLOR_NEAR(at(32, 48), kRed);
    EXPECT_COLOR_NEAR(at(40, 16), kBlue);
    EXPECT_COLOR_NEAR(at(4, 16), kGreen);

    std::vector<std::uint8_t> targetPixels;
    ASSERT_TRUE(r->readRenderTargetPixels(target, targetPixels));
    ASSERT_EQ(targetPixels.size(), 32u * 32 * 4);
    EXPECT_EQ(targetPixels[0], 255) << "its first row is the top one, which is red";
    EXPECT_EQ(targetPixels[(31 * 32 + 31) * 4 + 2], 255) << "its bottom-right corner is blue";
}

TEST_F(GLRendererTest, ASceneOfSpritesFromOneTextureIsOneDrawCall) {
    Director* director = Director::getInstance();
    director->reset();
    director->setFrameSize(Size(kSide, kSide));
    director->setDesignResolutionSize(kSide, kSide, ResolutionPolicy::FIXED_WIDTH);
    // Two frames of two texels each, side by side: red, then green.
    Texture2D* sheet = texture(4, 1, {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255});
    Scene* scene = Scene::create();
    for (int i = 0; i < 100; ++i) {
        Sprite* dot = Sprite::createWithTexture(sheet, Rect(static_cast<float>(i % 2 * 2), 0, 2, 1));
        dot->setScale(2, 4);
        dot->setPosition(static_cast<float>(2 + (i % 16) * 4), static_cast<float>(2 + (i / 16) * 4));
        scene->addChild(dot);
    }
    GLRenderer* drawing = drawOneDirectorFrame(scene);
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->getLastFrameStats().drawCalls, 1u);
    EXPECT_EQ(drawing->getLastFrameStats().quads, 100u);
    int w = 0, h = 0;
    ASSERT_TRUE(drawing->readPixels(pixels, w, h));
    EXPECT_COLOR_NEAR(at(2, 2), kRed);
    EXPECT_COLOR_NEAR(at(6, 2), kGreen);
    director->reset();
    director->setRenderer(nullptr);
}

// Quads of a texture drawn after another texture join the earlier batch of their own texture
// when they overlap nothing drawn in between, and the picture is the one of the drawing order;
// a quad that does overlap waits for a batch of its own, so it still lands on top.
TEST_F(GLRendererTest, QuadsJoinAnEarlierBatchOfTheirTextureOnlyPastWhatTheyDoNotOverlap) {
    RefPtr<Texture2D> sheet = texture(1, 1, {255, 255, 255, 255});
    RefPtr<Texture2D> page = texture(1, 1, {255, 255, 255, 255});
    struct Case {
        const char* what;
        Rect lastQuad;
        std::size_t drawCalls;
    };
    const Case cases[] = {
        {"beside the quad of the other texture", Rect(40, 0, 16, 16), 2},
        {"on top of it", Rect(8, 8, 16, 16), 3},
    };
    for (const Case& c : cases) {
        begin();
        fill(Rect(0, 40, 16, 16), kRed, sheet.get());
        fill(Rect(0, 0, 16, 16), kGreen, page.get());
        fill(c.lastQuad, kBlue, sheet.get());
        finish();
        EXPECT_EQ(r->getLastFrameStats().drawCalls, c.drawCalls) << c.what;
        EXPECT_COLOR_NEAR(at(4, 44), kRed);
        EXPECT_COLOR_NEAR(at(4, 4), kGreen) << c.what;
        EXPECT_COLOR_NEAR(at(static_cast<int>(c.lastQuad.getMaxX()) - 2, static_cast<int>(c.lastQuad.getMaxY()) - 2), kBlue) << c.what;
        EXPECT_COLOR_NEAR(at(static_cast<int>(c.lastQuad.getMinX()) + 2, static_cast<int>(c.lastQuad.getMinY()) + 2), kBlue) << c.what;
    }
}

// Pictures kept in 16 bits a texel draw within a step of their 8-bit colours, dithered so that a
// shade between two steps comes out right on average, and count as half the bytes on the GPU.
TEST_F(GLRendererTest, SixteenBitPicturesLookTheSameAndTakeHalfTheMemory) {
    std::vector<std::uint8_t> shades;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const auto v = static_cast<std::uint8_t>(x * 4 + 1);
            shades.insert(shades.end(), {v, static_cast<std::uint8_t>(255 - v), 100, 255});
        }
    std::vector<std::uint8_t> cornered = shades;
    for (int i = 0; i < 4; ++i) cornered[i * 4 + 3] = 0;  // a cut-out corner
    for (auto format : {Texture2D::StorageFormat::RGB565, Texture2D::StorageFormat::RGBA5551}) {
        RefPtr<Texture2D> full = texture(kSide, kSide, format == Texture2D::StorageFormat::RGB565 ? shades : cornered);
        RefPtr<Texture2D> packed = texture(kSide, kSide, format == Texture2D::StorageFormat::RGB565 ? shades : cornered);
        packed->setStorageFormat(format);
        begin();
        fill(Rect(0, 0, kSide, kSide), kWhite, full.get());
        finish();
        const std::vector<std::uint8_t> reference = pixels;
        const std::size_t bytesBefore = r->getLastFrameStats().textureBytes;
        begin();
        fill(Rect(0, 0, kSide, kSide), kWhite, packed.get());
        finish();
        EXPECT_EQ(r->getLastFrameStats().textureBytes - bytesBefore, static_cast<std::size_t>(kSide) * kSide * 2);
        long long sum = 0, referenceSum = 0;
        int worst = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            if (reference[i] == 0 && reference[i + 1] == 0) continue;  // the corner
            for (std::size_t c = 0; c < 3; ++c) {
                worst = std::max(worst, std::abs(pixels[i + c] - reference[i + c]));
                sum += pixels[i + c];
                referenceSum += reference[i + c];
            }
        }
        EXPECT_LE(worst, 9) << "within a step of five bits";
        EXPECT_NEAR(static_cast<double>(sum) / referenceSum, 1.0, 0.005) << "the dither keeps the shades right on average";
        EXPECT_COLOR_NEAR(at(0, kSide - 1), format == Texture2D::StorageFormat::RGBA5551 ? kBlack : Color4B(1, 254, 100, 255));
    }
}

// A grey-and-alpha picture (a glyph page) draws as the white picture with that alpha would, tinted
// by the quad, and updates of a band of its rows reach the GPU.
TEST_F(GLRendererTest, GreyAndAlphaPicturesDrawLikeWhiteOnesWithTheirAlpha) {
    RefPtr<Texture2D> page = Texture2D::createGreyAlpha(2, 2);
    ASSERT_TRUE(page);
    const std::uint8_t half[] = {255, 255, 255, 128, 255, 255, 255, 255};
    page->updateRegion(0, 0, 2, 1, half);
    begin();
    const Quad q = quad(Rect(0, 0, kSide, kSide), kRed, Rect(0, 0, 1, 0.5f));
    r->drawQuads(page.get(), &q, 1, BlendFunc::PREMULTIPLIED);
    finish();
    EXPECT_COLOR_NEAR(at(kSide / 8, kSide / 2), Color4B(128, 0, 0, 255));
    EXPECT_COLOR_NEAR(at(kSide - kSide / 8, kSide / 2), kRed);
    const std::uint8_t clear[] = {255, 255, 255, 0, 255, 255, 255, 0};
    page->updateRegion(0, 0, 2, 1, clear);
    begin();
    r->drawQuads(page.get(), &q, 1, BlendFunc::PREMULTIPLIED);
    finish();
    EXPECT_COLOR_NEAR(at(kSide - kSide / 8, kSide / 2), kBlack) << "the changed row reached the GPU";
    EXPECT_EQ(page->getPixels().size(), 8u) << "two bytes a texel, kept";
}

// What a later opaque quad over the whole frame covers is left out, and only that: the picture
// is the same as if everything had been drawn. A translucent cover, one short of an edge, one
// with a transparent texel, one under a scissor or with an additive blend hides nothing.
TEST_F(GLRendererTest, WhatAnOpaqueQuadOverTheWholeFrameCoversIsLeftOut) {
    const Color4B kGrey(128, 128, 128, 255);
    RefPtr<Texture2D> opaque = texture(2, 2, std::vector<std::uint8_t>(16, 255));
    std::vector<std::uint8_t> holed(16, 255);
    holed[3] = 0;
    RefPtr<Texture2D> withHole = texture(2, 2, holed);
    ASSERT_TRUE(opaque->isOpaque());
    ASSERT_FALSE(withHole->isOpaque());
    struct Case {
        const char* what;
        Rect cover;
        Color4B color;
        const Texture2D* texture;
        BlendFunc blend;
        bool underScissor;
        std::size_t hidden;
        Color4B underneath;  // where the green square was
    };
    const Rect whole(0, 0, kSide, kSide);
    const Case cases[] = {
        {"plain colour over the whole frame", whole, kGrey, nullptr, BlendFunc::PREMULTIPLIED, false, 2, kGrey},
        {"an opaque picture over the whole frame", Rect(-8, -8, kSide + 16, kSide + 16), kWhite, opaque.get(),
         BlendFunc::PREMULTIPLIED, false, 2, kWhite},
        {"translucent", whole, Color4B(0, 0, 0, 128), nullptr, BlendFunc::PREMULTIPLIED, false, 0, Color4B(0, 127, 0, 255)},
        {"one pixel short of the right edge", Rect(0, 0, kSide - 1, kSide), kGrey, nullptr, BlendFunc::PREMULTIPLIED, false,
         0, kGrey},
        {"a picture with a transparent texel", whole, kWhite, withHole.get(), BlendFunc::PREMULTIPLIED, false, 0, kWhite},
        {"under a scissor", whole, kGrey, nullptr, BlendFunc::PREMULTIPLIED, true, 0, kGrey},
        {"additive", whole, Color4B(0, 0, 128, 255), nullptr, BlendFunc::ADDITIVE, false, 0, Color4B(0, 255, 128, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin();
        fill(whole, kRed);
        fill(Rect(0, 0, 32, 32), kGreen);
        if (c.underScissor) r->pushScissor(whole);
        const Quad cover = quad(c.cover, c.color);
        r->drawQuads(c.texture, &cover, 1, c.blend);
        if (c.underScissor) r->popScissor();
        fill(Rect(48, 48, 16, 16), kBlue);
        finish();
        EXPECT_EQ(r->getLastFrameStats().hiddenQuads, c.hidden);
        EXPECT_EQ(r->getLastFrameStats().quads, 4u);
        EXPECT_COLOR_NEAR(at(8, 8), c.underneath);
        EXPECT_COLOR_NEAR(at(56, 56), kBlue) << "what comes after the cover is drawn";
    }
}

// Fully transparent quads change no pixel and are left out, yet still mark a clip's mask.
TEST_F(GLRendererTest, FullyTransparentQuadsAreLeftOutButStillMarkAMask) {
    const Color4B clear(0, 0, 0, 0);
    begin();
    fill(Rect(0, 0, kSide, kSide), kRed);
    fill(Rect(0, 0, 32, kSide), clear);
    const Quad additive = quad(Rect(0, 0, kSide, 32), clear);
    r->drawQuads(nullptr, &additive, 1, BlendFunc::ADDITIVE);
    r->beginClipMask(1, false);
    fill(Rect(32, 32, 32, 32), clear);
    r->beginClipContent();
    fill(Rect(0, 0, kSide, kSide), kGreen);
    r->endClip();
    finish();
    EXPECT_EQ(r->getLastFrameStats().transparentQuads, 2u);
    EXPECT_COLOR_NEAR(at(8, 8), kRed);
    EXPECT_COLOR_NEAR(at(48, 48), kGreen) << "the transparent mask still lets the content through where it lies";
    EXPECT_COLOR_NEAR(at(8, 48), kRed) << "and nowhere else";
}

// A picture read from a file lets go of its copy in memory once it is on the GPU, and is read
// again for a new context; pictures made by the program and glyph pages keep theirs.
TEST_F(GLRendererTest, PicturesFromFilesDropTheirPixelsOnceUploadedAndComeBackForANewContext) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pip-gl-release-test";
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> red{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    ASSERT_TRUE(writePng((folder / "red.png").string(), red.data(), 2, 2));
    Director* director = Director::getInstance();
    director->reset();
    director->setFrameSize(Size(kSide, kSide));
    director->setDesignResolutionSize(kSide, kSide, ResolutionPolicy::FIXED_WIDTH);
    director->setRenderer(GLRenderer::create());
    TextureCache* cache = TextureCache::getInstance();
    RefPtr<Texture2D> fromFile = cache->addImage((folder / "red.png").string());
    ASSERT_TRUE(fromFile);
    EXPECT_TRUE(fromFile->getPixels().empty()) << "uploaded as it was made, and dropped";
    RefPtr<Texture2D> made = texture(2, 2, red);

    // A renderer of its own is a new context as far as the texture knows: it reads the file again.
    begin();
    fill(Rect(0, 0, 32, kSide), kWhite, fromFile);
    fill(Rect(32, 0, 32, kSide), kWhite, made);
    finish();
    EXPECT_COLOR_NEAR(at(8, 8), kRed);
    EXPECT_COLOR_NEAR(at(40, 8), kRed);
    EXPECT_TRUE(fromFile->getPixels().empty()) << "dropped again after the second upload";
    EXPECT_EQ(made->getPixels().size(), 16u) << "a picture made by the program cannot be read again";

    RefPtr<FontAtlas> atlas(FontAtlas::getOrCreate("/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf", 20));
    if (atlas) {
        Scene* scene = Scene::create();
        if (Label* label = Label::create("Pip", "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf", 20)) scene->addChild(label);
        director->runWithScene(scene);
        director->mainLoop(1.0f / 60);
        EXPECT_FALSE(atlas->getPage(0)->getPixels().empty()) << "a glyph page grows and changes, so it keeps its pixels";
    }
    director->reset();
    director->setRenderer(nullptr);
    cache->removeAllTextures();
    std::filesystem::remove_all(folder);
}

// Distance from `p` to the ray from `from` along the unit vector `direction`.
float distanceToRay(Vec2 p, Vec2 from, Vec2 direction) {
    const Vec2 d = p - from;
    const float along = d.x * direction.x + d.y * direction.y;
    if (along <= 0) return std::hypot(d.x, d.y);
    return std::fabs(d.x * direction.y - d.y * direction.x);
}

TEST_F(GLRendererTest, ProgressTimersShowTheirPartTintedAndNothingElse) {
    Director* director = Director::getInstance();
    director->reset();
    director->setFrameSize(Size(kSide, kSide));
    director->setDesignResolutionSize(kSide, kSide, ResolutionPolicy::FIXED_WIDTH);
    // A sheet of two 16 × 16 frames, red on the left and white on the right. Both timers show the
    // white one, so red anywhere means the wrong part of the sheet.
    constexpr int kFrameSide = 16;
    std::vector<std::uint8_t> sheetPixels;
    for (int y = 0; y < kFrameSide; ++y) {
        for (int x = 0; x < 2 * kFrameSide; ++x) {
            const std::uint8_t other = x < kFrameSide ? 0 : 255;
            sheetPixels.insert(sheetPixels.end(), {255, other, other, 255});
        }
    }
    Texture2D* sheet = texture(2 * kFrameSide, kFrameSide, sheetPixels);
    const Rect whiteFrame(kFrameSide, 0, kFrameSide, kFrameSide);
    const Color3B tint(111, 207, 151);
    const Color4B tinted(tint.r, tint.g, tint.b, 255);
    constexpr float kTimerScale = 2;
    constexpr float kPercent = 30;

    // The radial timer covers the left half (x 0..32, y 16..48), the bar the right half. The dial's
    // sprite carries a scale of its own, as sheet sprites often do; the timer draws the picture in
    // its own space and does not take it over.
    Scene* scene = Scene::create();
    Sprite* dial = Sprite::createWithTexture(sheet, whiteFrame);
    dial->setScale(0.5f);
    ProgressTimer* radial = ProgressTimer::create(dial);
    radial->setPercentage(kPercent);
    radial->setColor(tint);
    radial->setScale(kTimerScale);
    radial->setPosition(16, 32);
    scene->addChild(radial);
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(sheet, whiteFrame));
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(kPercent);
    bar->setColor(tint);
    bar->setScale(kTimerScale);
    bar->setPosition(48, 32);
    scene->addChild(bar);
    GLRenderer* drawing = drawOneDirectorFrame(scene);
    ASSERT_TRUE(drawing);
    int w = 0, h = 0;
    ASSERT_TRUE(drawing->readPixels(pixels, w, h));
    EXPECT_EQ(drawing->getLastFrameStats().triangles, 4u) << "two fan triangles and the bar's two";

    // Every pixel: tinted inside the shown parts, black elsewhere; pixels near an edge may mix.
    const Vec2 centre(16, 32);
    const float sweep = kPercent / 100 * 2 * 3.14159265f;
    const Vec2 sweepEnd(std::sin(sweep), std::cos(sweep));
    const float barEnd = 32 + kPercent / 100 * 32;
    constexpr float kEdgeMargin = 1.5f;
    int wrong = 0, checked = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const Vec2 p(x + 0.5f, y + 0.5f);
            const float edge = std::min({std::fabs(p.y - 16), std::fabs(p.y - 48), std::fabs(p.x - 32), std::fabs(p.x - barEnd),
                                         distanceToRay(p, centre, Vec2(0, 1)), distanceToRay(p, centre, sweepEnd)});
            if (edge < kEdgeMargin) continue;
            const bool inRows = p.y > 16 && p.y < 48;
            float angle = std::atan2(p.x - centre.x, p.y - centre.y);
            if (angle < 0) angle += 2 * 3.14159265f;
            const bool inRadial = inRows && p.x < 32 && angle < sweep;
            const bool inBar = inRows && p.x > 32 && p.x < barEnd;
            const Color4B expected = inRadial || inBar ? tinted : kBlack;
            ++checked;
            if (!colorNear(at(x, y), expected) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << (inRadial ? "in the sweep" : inBar ? "in the bar" : "outside both")
                              << ": " << colorNear(at(x, y), expected).message();
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << checked << " pixels checked";
    EXPECT_GT(checked, kSide * kSide / 2);
    director->reset();
    director->setRenderer(nullptr);
}

TEST_F(GLRendererTest, TrianglesBrokenMeshesAndScreenshots) {
    const Vertex corners[] = {{{0, 0}, {0, 0}, kRed}, {{64, 0}, {0, 0}, kRed}, {{0, 64}, {0, 0}, kRed}};
    const std::uint16_t good[] = {0, 1, 2};
    const std::uint16_t broken[] = {0, 1, 7};
    begin();
    r->drawTriangles(nullptr, corners, 3, good, 3, BlendFunc::PREMULTIPLIED);
    r->drawTriangles(nullptr, corners, 3, broken, 3, BlendFunc::PREMULTIPLIED);
    finish();
    EXPECT_COLOR_NEAR(at(8, 8), kRed);
    EXPECT_COLOR_NEAR(at(60, 60), kBlack);
    EXPECT_EQ(r->getLastFrameStats().triangles, 1u);

    const char* folder = std::getenv("PIP_GL_TEST_OUTPUT");
    const std::string path = std::string(folder ? folder : ".") + "/gl-triangle.png";
    ASSERT_TRUE(Screenshot::writePng(*r, path));
    std::optional<Image> image = decodeImage(FileUtils::getInstance().getDataFromFile(path));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, kSide);
    EXPECT_EQ(image->rgba[(63 * kSide) * 4], 255) << "the bottom-left pixel is red in the file too";

    bool captured = false;
    r->requestCapture([&](const std::vector<std::uint8_t>& rgba, int w, int h) { captured = w == kSide && h == kSide && !rgba.empty(); });
    begin();
    EXPECT_FALSE(captured);
    r->endFrame();
    EXPECT_TRUE(captured) << "a capture asked for before the frame arrives when it ends";
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// The window's fallback: a desktop compatibility context runs the same renderer.
TEST(GLDesktopContextTest, TheRendererDrawsOnTheDesktopFallbackToo) {
    WindowConfig config;
    config.width = 32;
    config.height = 32;
    config.isHidden = true;
    config.hasVsync = false;
    config.prefersDesktopGL = true;
    std::string error;
    std::unique_ptr<DesktopWindow> window = DesktopWindow::open(config, {}, &error);
    if (!window) GTEST_SKIP() << "no GL window: " << error;
    EXPECT_FALSE(window->isES()) << window->describeContext();
    std::unique_ptr<GLRenderer> renderer = GLRenderer::create(&error);
    ASSERT_TRUE(renderer) << error;
    renderer->beginFrame(Size(32, 32), Rect(0, 0, 32, 32), Color4F(0, 0, 0, 1));
    const Quad q = quad(Rect(0, 0, 32, 16), Color4B(0, 255, 0, 255));
    renderer->drawQuads(nullptr, &q, 1, BlendFunc::PREMULTIPLIED);
    renderer->endFrame();
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->readPixels(rgba, w, h));
    EXPECT_EQ(rgba[(31 * 32) * 4 + 1], 255) << "the bottom row is green";
    EXPECT_EQ(rgba[1], 0) << "the top row is not";
}

// A texture let go on another thread leaves its GPU names to the main thread's drain.
TEST(GLTextureLifetimeTest, ATextureReleasedOnAWorkerThreadIsDeletedAtTheNextDrain) {
    WindowConfig config;
    config.width = 16;
    config.height = 16;
    config.isHidden = true;
    std::string error;
    std::unique_ptr<DesktopWindow> window = DesktopWindow::open(config, {}, &error);
    if (!window) GTEST_SKIP() << "no GL window: " << error;
    std::unique_ptr<GLRenderer> renderer = GLRenderer::create(&error);
    ASSERT_TRUE(renderer) << error;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithRGBA(white, 1, 1, false));
    renderer->beginFrame(Size(16, 16), Rect(0, 0, 16, 16), Color4F(0, 0, 0, 1));
    const Quad q = quad(Rect(0, 0, 16, 16), Color4B(255, 255, 255, 255));
    renderer->drawQuads(texture, &q, 1, BlendFunc::PREMULTIPLIED);
    renderer->endFrame();
    while (MainThread::drainCompletions() > 0) {
    }
    std::thread([texture] { texture->release(); }).join();
    EXPECT_EQ(MainThread::pendingCount(), 1u);
    EXPECT_EQ(MainThread::drainCompletions(), 1u);

    // Once the renderer is gone, a texture it drew deletes nothing and posts nothing.
    Texture2D* late = new Texture2D();
    ASSERT_TRUE(late->initWithRGBA(white, 1, 1, false));
    renderer->beginFrame(Size(16, 16), Rect(0, 0, 16, 16), Color4F(0, 0, 0, 1));
    renderer->drawQuads(late, &q, 1, BlendFunc::PREMULTIPLIED);
    renderer->endFrame();
    renderer.reset();
    std::thread([late] { late->release(); }).join();
    EXPECT_EQ(MainThread::pendingCount(), 0u);
}

}  // namespace
}  // namespace eng
