// The renderer's cost against the least a GPU loop could do: the same N tinted, turned quads of one
// texture drawn through the engine's nodes (N sprites under a scene, one director frame) and through
// a raw batched GL loop in the same process and context. Prints frame times, their ratio, draw
// calls a frame, the node walk alone on the null renderer, start-up to the first frame and the
// peak memory. Not a test: it prints figures and fails only when it cannot run.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/pip_render_bench [--quick] [--only N]
//
// --quick takes fewer frames per figure; --only N measures only the rows of N quads (for profiling).
#include <GLES2/gl2.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RawQuads.h"
#include "eng/DesktopWindow.h"
#include "eng/Director.h"
#include "eng/GLRenderer.h"
#include "eng/NullRenderer.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"

namespace {

using namespace eng;
using Clock = std::chrono::steady_clock;

constexpr int kFrameWidth = 540, kFrameHeight = 960;
constexpr float kDesignWidth = 800, kDesignHeight = 1280;
constexpr int kTextureSide = 128;
// A full-size quad shows the texture at its own size (a die on the board); a small one is a speck
// that costs almost nothing to fill, so its time is the per-quad cost.
constexpr float kFullSide = 128, kSmallSide = 8;
constexpr int kWarmUpFrames = 5;
constexpr int kRounds = 9, kQuickRounds = 3;
constexpr double kRoundSeconds = 0.1;
constexpr int kMinFramesPerRound = 2, kMaxFramesPerRound = 200;
double secondsSince(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// A white die-like square with soft, rounded corners, so that blending does real work.
std::vector<std::uint8_t> roundedSquare() {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kTextureSide) * kTextureSide * 4);
    const float radius = kTextureSide * 0.2f, half = kTextureSide / 2.0f;
    for (int y = 0; y < kTextureSide; ++y) {
        for (int x = 0; x < kTextureSide; ++x) {
            const float dx = std::max(std::fabs(x + 0.5f - half) - (half - radius), 0.0f);
            const float dy = std::max(std::fabs(y + 0.5f - half) - (half - radius), 0.0f);
            const float edge = std::clamp(radius - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kTextureSide + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(edge * 255);
        }
    }
    return rgba;
}

// Where each quad goes, how it is turned and tinted: the same for both loops.
struct Placement {
    Vec2 position;
    float rotation;  // degrees, clockwise like the nodes
    Color3B tint;
};

std::vector<Placement> placements(std::size_t count, Size visible) {
    static const Color3B tints[] = {{235, 87, 87}, {242, 153, 74}, {242, 201, 76}, {111, 207, 151}, {86, 204, 242}, {187, 107, 217}};
    std::vector<Placement> result(count);
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / static_cast<float>(1u << 24);
    };
    for (std::size_t i = 0; i < count; ++i)
        result[i] = {Vec2(next() * visible.width, next() * visible.height), next() * 360, tints[i % 6]};
    return result;
}

// The raw loop: vertices rebuilt every frame as an engine without nodes would have to, then drawn
// straight through GL.
class RawLoop {
public:
    explicit RawLoop(const std::vector<std::uint8_t>& pixels) : gl(pixels, kTextureSide, kTextureSide) {}

    void setQuads(const std::vector<Placement>& places, float side) {
        placed = places;
        halfSide = side / 2;
        quads.resize(placed.size());
    }

    // One frame: rebuild, upload, draw, and wait for the GPU.
    std::size_t drawFrame(Size visible) {
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const Placement& p = placed[i];
            const float radians = -p.rotation * 3.14159265f / 180;
            const float c = std::cos(radians) * halfSide, s = std::sin(radians) * halfSide;
            const Color4B color(p.tint, 255);
            quads[i] = {{{p.position.x - c + s, p.position.y - s - c}, {0, 1}, color},
                        {{p.position.x + c + s, p.position.y + s - c}, {1, 1}, color},
                        {{p.position.x - c - s, p.position.y - s + c}, {0, 0}, color},
                        {{p.position.x + c - s, p.position.y + s + c}, {1, 0}, color}};
        }
        return gl.drawFrame(quads, visible, kFrameWidth, kFrameHeight);
    }

private:
    bench::RawQuads gl;
    std::vector<Placement> placed;
    std::vector<Quad> quads;
    float halfSide = 0;
};

Scene* spriteScene(Texture2D* texture, const std::vector<Placement>& places, float side) {
    Scene* scene = Scene::create();
    const float scale = side / kTextureSide;
    for (const Placement& p : places) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(p.position);
        sprite->setRotation(p.rotation);
        sprite->setScale(scale);
        sprite->setColor(p.tint);
        scene->addChild(sprite);
    }
    return scene;
}

// Mean seconds a frame of `frame` takes over `frames` frames.
template <class Frame>
double timeFrames(Frame&& frame, int frames) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) frame();
    return secondsSince(start) / frames;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Times two ways of drawing the same frame in alternating rounds, so that whatever else the machine
// is doing weighs on both alike; returns the median seconds a frame of each.
template <class First, class Second>
std::pair<double, double> compare(First&& first, Second&& second, int rounds) {
    for (int i = 0; i < kWarmUpFrames; ++i) {
        first();
        second();
    }
    const double probe = timeFrames(first, 1) + timeFrames(second, 1);
    const int frames = std::clamp(static_cast<int>(kRoundSeconds / std::max(probe, 1e-6)), kMinFramesPerRound, kMaxFramesPerRound);
    std::vector<double> a, b;
    for (int round = 0; round < rounds; ++round) {
        a.push_back(timeFrames(first, frames));
        b.push_back(timeFrames(second, frames));
    }
    return {median(a), median(b)};
}

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point processStart = Clock::now();
    bool quick = false;
    std::size_t only = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) quick = true;
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = std::strtoul(argv[++i], nullptr, 10);
    }
    const int rounds = quick ? kQuickRounds : kRounds;

    WindowConfig config;
    config.width = kFrameWidth;
    config.height = kFrameHeight;
    config.hasVsync = false;
    config.isHidden = true;
    std::string error;
    std::unique_ptr<DesktopWindow> window = DesktopWindow::open(config, {}, &error);
    if (!window || !window->installRenderer(&error)) {
        std::fprintf(stderr, "render bench: no GL window (%s); run it under xvfb-run\n", error.c_str());
        return 1;
    }
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::FIXED_WIDTH);
    const Size visible = director->getVisibleSize();
    const std::vector<std::uint8_t> pixels = roundedSquare();
    RefPtr<Texture2D> texture = Texture2D::createWithRGBA(pixels.data(), kTextureSide, kTextureSide);

    // Start-up: window, context, renderer, a texture, a scene of a hundred dice, the first frame shown.
    director->runWithScene(spriteScene(texture, placements(100, visible), kFullSide));
    director->mainLoop(1.0f / 60);
    window->swapBuffers();
    glFinish();
    const double startup = secondsSince(processStart);

    std::printf("renderer: %s\n", window->describeContext().c_str());
    std::printf("frame %d x %d px, design %.0f x %.0f, quads of %.0f (full) and %.0f (small) design units\n\n", kFrameWidth,
                kFrameHeight, visible.width, visible.height, kFullSide, kSmallSide);
    std::printf("%8s %6s %12s %12s %7s %11s %9s %14s\n", "quads", "size", "engine ms", "raw ms", "ratio", "draws/frame",
                "raw draws", "nodes->null ms");

    RawLoop raw(pixels);
    const std::size_t counts[] = {100, 1000, 10000, 50000};
    for (const float side : {kFullSide, kSmallSide}) {
        for (const std::size_t count : counts) {
            if (only && count != only) continue;
            const std::vector<Placement> places = placements(count, visible);
            director->replaceScene(spriteScene(texture, places, side));
            director->mainLoop(1.0f / 60);
            raw.setQuads(places, side);
            std::size_t rawDraws = 0;
            const auto [engine, rawSeconds] = compare(
                [&] {
                    director->mainLoop(1.0f / 60);
                    glFinish();
                },
                [&] { rawDraws = raw.drawFrame(visible); }, rounds);
            const std::size_t draws = director->getRenderer()->getLastFrameStats().drawCalls;

            // The node walk alone: the same scene visited into the null renderer.
            NullRenderer null;
            const double walk = timeFrames(
                [&] {
                    null.beginFrame(Size(kFrameWidth, kFrameHeight), Rect(Vec2::ZERO, visible), Color4F(0, 0, 0, 1));
                    director->getRunningScene()->visit(null, AffineTransform::IDENTITY);
                    null.endFrame();
                },
                kMaxFramesPerRound);

            std::printf("%8zu %6s %12.3f %12.3f %7.2f %11zu %9zu %14.3f\n", count, side == kFullSide ? "full" : "small",
                        engine * 1e3, rawSeconds * 1e3, engine / rawSeconds, draws, rawDraws, walk * 1e3);
            std::fflush(stdout);
        }
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("\nstart-up to first frame: %.1f ms\npeak memory (max RSS): %.1f MB\n", startup * 1e3, usage.ru_maxrss / 1024.0);
    director->reset();
    return 0;
}
