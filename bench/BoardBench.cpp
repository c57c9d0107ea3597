// A frame of the real endless board, full of dice, against a raw GL proxy of such a frame drawn in
// the same process and context: 738 quads of one texture in one batch (a full-screen background,
// the board's panel, 36 dice of 114 units on the 6 × 6 grid, 300 small particle quads and 400
// glyph-sized quads). Rounds alternate between the two, so whatever else the machine does weighs
// on both alike. "hidden" counts the quads the renderer left out under a later opaque one over the
// whole frame, "transparent" those that would have changed no pixel. Then the same board
// headless, where nothing reads the pictures, against the walk a reader would cost. Not a test:
// it prints figures and fails only when it cannot run.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/pip_board_bench [--quick]
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RawQuads.h"
#include "app/GameApplication.h"
#include "app/Screens.h"
#include "board/GameScene.h"
#include "core/RGame.h"
#include "eng/DesktopWindow.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/JniHelper.h"
#include "eng/NullRenderer.h"
#include "eng/Random.h"
#include "eng/RecordingJniBackend.h"
#include "eng/Scene.h"

#ifndef PIP_BENCH_RESOURCES_DIR
#define PIP_BENCH_RESOURCES_DIR "resources"
#endif

namespace {

using Clock = std::chrono::steady_clock;
using eng::Quad;
using eng::Rect;
using eng::Size;

constexpr int kFrameWidth = 540, kFrameHeight = 960;
constexpr float kFrame = 1.0f / 60;
// The board's entrance is over by then.
constexpr int kSettleFrames = 90;
constexpr int kRounds = 9, kQuickRounds = 3;
constexpr int kFramesPerRound = 30, kQuickFramesPerRound = 10;
constexpr int kHeadlessFrames = 600;

constexpr int kGridSide = 6;
constexpr float kCellPitch = 122, kDieSide = 114;
constexpr int kParticles = 300, kGlyphs = 400;
constexpr float kParticleSide = 12, kGlyphWidth = 18, kGlyphHeight = 26;

double secondsSince(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The proxy's one texture: four parts side by side in a 1024 × 1024 picture. The left half is an
// opaque grain for the background, then a rounded panel, a rounded die, a soft dot and a letter-like
// blot, so that blending and sampling do the work the game's pictures make them do.
constexpr int kAtlasSide = 1024;
const Rect kBackgroundUv(0, 0, 0.5f, 1);
const Rect kPanelUv(0.5f, 0, 0.5f, 0.5f);
const Rect kDieUv(0.5f, 0.5f, 0.25f, 0.25f);
const Rect kDotUv(0.75f, 0.5f, 0.125f, 0.125f);
const Rect kGlyphUv(0.875f, 0.5f, 0.125f, 0.125f);

// Coverage of a rounded rectangle of `size` pixels with corner `radius` at pixel (x, y).
float roundedCoverage(float x, float y, float size, float radius) {
    const float half = size / 2;
    const float dx = std::max(std::fabs(x + 0.5f - half) - (half - radius), 0.0f);
    const float dy = std::max(std::fabs(y + 0.5f - half) - (half - radius), 0.0f);
    return std::clamp(radius - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
}

std::vector<std::uint8_t> proxyAtlas() {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kAtlasSide) * kAtlasSide * 4, 0);
    auto put = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, float alpha) {
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kAtlasSide + x) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
    };
    const int half = kAtlasSide / 2, quarter = kAtlasSide / 4, eighth = kAtlasSide / 8;
    for (int y = 0; y < kAtlasSide; ++y)
        for (int x = 0; x < half; ++x)
            put(x, y, static_cast<std::uint8_t>(150 + (x * 7 + y * 3) % 40), static_cast<std::uint8_t>(100 + (y * 5) % 30), 60, 1);
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < half; ++x) put(half + x, y, 255, 255, 255, 0.85f * roundedCoverage(float(x), float(y), float(half), 40));
    for (int y = 0; y < quarter; ++y)
        for (int x = 0; x < quarter; ++x) put(half + x, half + y, 255, 255, 255, roundedCoverage(float(x), float(y), float(quarter), 50));
    for (int y = 0; y < eighth; ++y)
        for (int x = 0; x < eighth; ++x) {
            const float dx = x + 0.5f - eighth / 2.0f, dy = y + 0.5f - eighth / 2.0f;
            put(half + quarter + x, half + y, 255, 255, 255, std::clamp(1 - std::sqrt(dx * dx + dy * dy) / (eighth / 2.0f), 0.0f, 1.0f));
            put(half + quarter + eighth + x, half + y, 255, 255, 255, (x / 8 + y / 8) % 3 ? 1.0f : 0.0f);
        }
    return rgba;
}

// The 738 quads of the proxy frame, in design units over the visible area.
std::vector<Quad> proxyQuads(Size visible) {
    std::vector<Quad> quads;
    const eng::Color4B white(255, 255, 255, 255);
    quads.push_back(bench::rectQuad(Rect(0, 0, visible.width, visible.height), kBackgroundUv, white));
    const float board = kGridSide * kCellPitch;
    const float left = (visible.width - board) / 2, bottom = (visible.height - board) / 2;
    quads.push_back(bench::rectQuad(Rect(left - 20, bottom - 20, board + 40, board + 40), kPanelUv, white));
    static const eng::Color3B tints[] = {{235, 87, 87}, {242, 153, 74}, {242, 201, 76}, {111, 207, 151}, {86, 204, 242}, {187, 107, 217}};
    for (int cell = 0; cell < kGridSide * kGridSide; ++cell) {
        const float x = left + (cell % kGridSide) * kCellPitch + (kCellPitch - kDieSide) / 2;
        const float y = bottom + (cell / kGridSide) * kCellPitch + (kCellPitch - kDieSide) / 2;
        quads.push_back(bench::rectQuad(Rect(x, y, kDieSide, kDieSide), kDieUv, eng::Color4B(tints[cell % 6], 255)));
    }
    std::uint32_t state = 2024;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < kParticles; ++i) {
        const std::uint8_t a = static_cast<std::uint8_t>(80 + next() * 150);
        quads.push_back(bench::rectQuad(Rect(next() * visible.width, next() * visible.height, kParticleSide, kParticleSide), kDotUv,
                                        eng::Color4B(a, a, a, a)));
    }
    for (int i = 0; i < kGlyphs; ++i) {
        const float x = 40 + (i % 36) * (kGlyphWidth + 1), y = visible.height - 60 - (i / 36) * (kGlyphHeight + 6);
        quads.push_back(bench::rectQuad(Rect(x, y, kGlyphWidth, kGlyphHeight), kGlyphUv, white));
    }
    return quads;
}

// Ones and twos of both kinds on every cell, none of three equal dice touching, so nothing merges.
void fillGrid(GameScene* scene) {
    for (int index = 0; index < kGridSide * kGridSide; ++index) {
        const int column = index % kGridSide, row = index / kGridSide;
        scene->putDiceOnCell(index, row % 2 ? DICE_TYPE_PLAIN : DICE_TYPE_COLORED,
                             (column + row) % 2 ? DICE_LEVEL_TWO : DICE_LEVEL_ONE);
    }
}

std::size_t countNodes(eng::Node* root) {
    std::size_t count = 0;
    root->walk([&count](eng::Node*) { ++count; });
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int rounds = quick ? kQuickRounds : kRounds;
    const int framesPerRound = quick ? kQuickFramesPerRound : kFramesPerRound;

    eng::FileUtils& files = eng::FileUtils::getInstance();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "pip-board-bench";
    std::filesystem::remove_all(data);
    files.setWritablePath(data.string());
    files.addSearchPath(PIP_BENCH_RESOURCES_DIR);
    eng::random::seed(7);
    auto host = std::make_shared<eng::jni::RecordingJniBackend>();
    eng::jni::JniHelper::setBackend(host);

    GameApplication app;
    eng::WindowConfig config;
    config.width = kFrameWidth;
    config.height = kFrameHeight;
    config.hasVsync = false;
    std::string error;
    std::unique_ptr<eng::DesktopWindow> window = eng::DesktopWindow::open(config, app.getGLContextAttributes(), &error);
    if (!window || !window->installRenderer(&error)) {
        std::fprintf(stderr, "board bench: no GL window (%s); run it under xvfb-run\n", error.c_str());
        return 1;
    }
    GameScene* board = nullptr;
    app.setFirstSceneFactory([&board]() -> eng::Scene* {
        screens::prepareWithoutSplash();
        RGame::getInstance()->setSoundEnabled(false);
        board = GameScene::createScene();
        return board;
    });
    eng::Director* director = eng::Director::getInstance();
    if (!app.applicationDidFinishLaunching() || !board) {
        std::fprintf(stderr, "board bench: the board did not start\n");
        return 1;
    }
    for (int i = 0; i < kSettleFrames; ++i) director->mainLoop(kFrame);
    fillGrid(board);
    for (int i = 0; i < kSettleFrames; ++i) director->mainLoop(kFrame);

    const Size visible = director->getVisibleSize();
    bench::RawQuads raw(proxyAtlas(), kAtlasSide, kAtlasSide);
    const std::vector<Quad> proxy = proxyQuads(visible);
    auto engineFrame = [&] {
        director->mainLoop(kFrame);
        glFinish();
    };
    std::size_t rawDraws = 0;
    auto rawFrame = [&] { rawDraws = raw.drawFrame(proxy, visible, kFrameWidth, kFrameHeight); };
    for (int i = 0; i < 10; ++i) {
        engineFrame();
        rawFrame();
    }
    std::vector<double> engineTimes, rawTimes;
    for (int round = 0; round < rounds; ++round) {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < framesPerRound; ++i) engineFrame();
        engineTimes.push_back(secondsSince(start) / framesPerRound);
        start = Clock::now();
        for (int i = 0; i < framesPerRound; ++i) rawFrame();
        rawTimes.push_back(secondsSince(start) / framesPerRound);
    }
    const eng::RenderStats stats = director->getRenderer()->getLastFrameStats();
    const double engineMs = median(engineTimes) * 1e3, rawMs = median(rawTimes) * 1e3;

    std::printf("renderer: %s\n", window->describeContext().c_str());
    std::printf("frame %d x %d px, design %.0f x %.0f; the board full of dice (%zu nodes), medians of %d rounds of %d frames\n\n",
                kFrameWidth, kFrameHeight, visible.width, visible.height, countNodes(director->getRunningScene()), rounds,
                framesPerRound);
    std::printf("%-44s %10s %8s %8s %8s %12s\n", "", "ms/frame", "draws", "quads", "hidden", "transparent");
    std::printf("%-44s %10.3f %8zu %8zu %8zu %12zu\n", "board frame (the game, one director frame)", engineMs, stats.drawCalls,
                stats.quads, stats.hiddenQuads, stats.transparentQuads);
    std::printf("%-44s %10.3f %8zu %8zu\n", "raw GL proxy (738 quads, one texture)", rawMs, rawDraws, proxy.size());
    std::printf("%-44s %10.2f x   (goal: at most 1.25 x)\n\n", "board frame against the raw proxy", engineMs / rawMs);

    // Headless: the null renderer, which nobody reads, then the same with its counts read, which
    // walks the tree into it every frame as every headless frame did before.
    director->setRenderer(nullptr);
    auto* null = static_cast<eng::NullRenderer*>(director->getRenderer());
    auto timeHeadless = [&] {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kHeadlessFrames; ++i) director->mainLoop(kFrame);
        return secondsSince(start) / kHeadlessFrames * 1e3;
    };
    timeHeadless();
    const double unread = timeHeadless();
    null->setCounting(true);
    const double read = timeHeadless();
    const std::size_t walkedQuads = null->getLastFrameStats().quads;
    std::printf("%-44s %10s %8s\n", "headless frame on the board", "ms/frame", "quads");
    std::printf("%-44s %10.4f %8d\n", "no pictures consumed (no drawing walk)", unread, 0);
    std::printf("%-44s %10.4f %8zu\n", "pictures consumed (the walk into the null one)", read, walkedQuads);

    window.reset();
    director->reset();
    eng::jni::JniHelper::setBackend(nullptr);
    std::filesystem::remove_all(data);
    return 0;
}
