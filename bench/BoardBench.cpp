// A frame of the real endless board, full of dice, against a raw GL proxy of such a frame drawn in
// the same process and context: 738 quads of one texture in one batch (a full-screen background,
// the board's panel, 36 dice of 114 units on the 6 × 6 grid, 300 small particle quads and 400
// glyph-sized quads). Rounds alternate between the two, so whatever else the machine does weighs
// on both alike. "hidden" counts the quads the renderer left out under a later opaque one over the
// whole frame, "transparent" those that would have changed no pixel. Then the same board
// headless, where nothing reads the pictures, against the walk a reader would cost. Then every
// screen in every theme (the home screen, the board, the challenge list with all challenges
// unlocked, a challenge board, the board with its menu open): draw calls and quads a frame, the
// bytes of the textures on the GPU, and what a frame costs: on the wall with the GPU's work, in
// CPU time of the main thread (the game's work and the driver's), in CPU time of the whole
// process (with the rasteriser's threads), and the game's own work alone (the frame headless, the
// drawing walked into the null renderer). Minimum, median and maximum over rounds, the raw proxy
// measured in the same rounds. Not a test: it prints figures and fails only when it cannot run.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/pip_board_bench [--quick] [--size WxH]
#include <GLES2/gl2.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RawQuads.h"
#include "app/GameApplication.h"
#include "app/Screens.h"
#include "board/GameScene.h"
#include "challenges/ChallengeGameScene.h"
#include "challenges/ChallengeManager.h"
#include "challenges/QuestListScene.h"
#include "core/RGame.h"
#include "ui/MenuDialog.h"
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

constexpr int kDefaultFrameWidth = 540, kDefaultFrameHeight = 960;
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

double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// Minimum, median and maximum of a figure over the rounds.
struct Spread {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    std::string text(const char* format = "%.2f") const {
        if (values.empty()) return "-";
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        char buffer[96];
        char one[3][24];
        std::snprintf(one[0], sizeof one[0], format, sorted.front());
        std::snprintf(one[1], sizeof one[1], format, sorted[sorted.size() / 2]);
        std::snprintf(one[2], sizeof one[2], format, sorted.back());
        std::snprintf(buffer, sizeof buffer, "%s/%s/%s", one[0], one[1], one[2]);
        return buffer;
    }
};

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

struct Screen {
    const char* name;
    std::function<eng::Scene*()> open;
};

// The screens measured in each theme.
std::vector<Screen> screensToMeasure() {
    return {
        {"home", [] { return screens::createHomeScreen(); }},
        {"board (36 dice)",
         [] {
             GameScene* board = GameScene::createScene();
             if (board) fillGrid(board);
             return board;
         }},
        {"challenge list",
         [] {
             // Every challenge unlocked, none claimed: the longest list.
             RGame::getInstance()->setPlayerXp(100000000);
             ChallengeManager::getInstance()->loadActiveChallenges();
             return screens::createChallengeList();
         }},
        {"challenge board",
         [] {
             const auto& active = ChallengeManager::getInstance()->getActiveChallenges();
             return static_cast<eng::Scene*>(ChallengeGameScene::createScene(active.empty() ? 0 : active.begin()->first));
         }},
        {"board, menu open",
         [] {
             GameScene* board = GameScene::createScene();
             if (!board) return static_cast<eng::Scene*>(nullptr);
             fillGrid(board);
             if (MenuDialog* menu = MenuDialog::createDialog(board, true)) menu->show();
             return static_cast<eng::Scene*>(board);
         }},
    };
}

void switchTheme(GAME_THEME theme) {
    RGame* game = RGame::getInstance();
    for (int turn = 0; turn < 3 && game->getThemeId() != theme; ++turn) game->updateThemeId(GAME_THEME_DARK);
    screens::prepareWithoutSplash();
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    int kFrameWidth = kDefaultFrameWidth, kFrameHeight = kDefaultFrameHeight;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) quick = true;
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &kFrameWidth, &kFrameHeight) != 2) {
            std::fprintf(stderr, "board bench: --size needs WxH\n");
            return 1;
        }
    }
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

    // Every screen in every theme, each against the raw proxy in the same rounds.
    std::printf("every screen, min/median/max over %d rounds of %d frames, the raw proxy in the same rounds\n", rounds,
                framesPerRound);
    std::printf("%-30s %6s %7s %9s %17s %17s %17s %17s %17s\n", "", "draws", "quads", "tex MiB", "ms/frame (GPU)", "raw ms/frame",
                "main CPU ms", "process CPU ms", "game alone ms");
    const struct {
        const char* name;
        GAME_THEME id;
    } themes[] = {{"dark", GAME_THEME_DARK}, {"white", GAME_THEME_WHITE}, {"wood", GAME_THEME_WOOD}};
    for (const auto& theme : themes) {
        switchTheme(theme.id);
        for (const Screen& screen : screensToMeasure()) {
            eng::Scene* scene = screen.open();
            if (!scene) {
                std::fprintf(stderr, "board bench: the screen \"%s\" did not open\n", screen.name);
                return 1;
            }
            director->replaceScene(scene);
            // Entrances over, and the pictures a screen lets go of gone; what the GPU was given done.
            for (int i = 0; i < kSettleFrames; ++i) director->mainLoop(kFrame);
            glFinish();
            Spread wall, rawWall, mainCpu, processCpu, alone;
            for (int round = 0; round < rounds; ++round) {
                Clock::time_point start = Clock::now();
                const double mainStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID), processStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
                for (int i = 0; i < framesPerRound; ++i) engineFrame();
                wall.add(secondsSince(start) / framesPerRound * 1e3);
                mainCpu.add((cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainStart) / framesPerRound * 1e3);
                processCpu.add((cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart) / framesPerRound * 1e3);
                start = Clock::now();
                for (int i = 0; i < framesPerRound; ++i) rawFrame();
                rawWall.add(secondsSince(start) / framesPerRound * 1e3);
            }
            const eng::RenderStats shown = director->getRenderer()->getLastFrameStats();
            // The game's own work: the same frames into the null renderer, counted so that the walk happens.
            std::unique_ptr<eng::Renderer> gl = director->exchangeRenderer(nullptr);
            static_cast<eng::NullRenderer*>(director->getRenderer())->setCounting(true);
            for (int round = 0; round < rounds; ++round) {
                const double start = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
                for (int i = 0; i < framesPerRound; ++i) director->mainLoop(kFrame);
                alone.add((cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start) / framesPerRound * 1e3);
            }
            director->exchangeRenderer(std::move(gl));
            char label[64];
            std::snprintf(label, sizeof label, "%s, %s", theme.name, screen.name);
            std::printf("%-30s %6zu %7zu %9.1f %17s %17s %17s %17s %17s\n", label, shown.drawCalls, shown.quads,
                        shown.textureBytes / 1048576.0, wall.text().c_str(), rawWall.text().c_str(), mainCpu.text().c_str(),
                        processCpu.text().c_str(), alone.text("%.3f").c_str());
        }
    }
    std::printf("\n");
    // A board again, full, for the headless figures.
    switchTheme(GAME_THEME_WOOD);
    board = GameScene::createScene();
    fillGrid(board);
    director->replaceScene(board);
    for (int i = 0; i < kSettleFrames; ++i) director->mainLoop(kFrame);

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
