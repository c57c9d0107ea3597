#pragma once
// What the render tests share: a scratch folder on the search path, and a director drawing
// through a recording null renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/Image.h"
#include "eng/NullRenderer.h"
#include "eng/Ref.h"
#include "eng/Scene.h"
#include "eng/SpriteFrame.h"
#include "eng/TextureCache.h"

namespace eng {

// Readable failure messages for the engine's small value types.
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Size& s, std::ostream* os) { *os << s.width << " x " << s.height; }
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{(" << r.origin.x << ", " << r.origin.y << "), " << r.size.width << " x " << r.size.height << "}";
}
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

}  // namespace eng

namespace eng::testing {

/// Whether two rectangles agree to within `epsilon` on every side.
inline ::testing::AssertionResult rectNear(const Rect& actual, const Rect& expected, float epsilon = 1e-3f) {
    if (std::fabs(actual.origin.x - expected.origin.x) <= epsilon && std::fabs(actual.origin.y - expected.origin.y) <= epsilon &&
        std::fabs(actual.size.width - expected.size.width) <= epsilon && std::fabs(actual.size.height - expected.size.height) <= epsilon)
        return ::testing::AssertionSuccess();
    std::ostringstream text;
    PrintTo(actual, &text);
    text << " is not ";
    PrintTo(expected, &text);
    return ::testing::AssertionFailure() << text.str();
}

/// A folder of files made by the test, first on the search path while the test runs.
class ScratchFolder {
public:
    ScratchFolder() {
        path = std::filesystem::temp_directory_path() /
               ("pip-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(path);
        saved = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().addSearchPath(path.string(), true);
    }
    ~ScratchFolder() {
        FileUtils::getInstance().setSearchPaths(saved);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void write(const std::string& name, const std::string& text) const {
        write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

private:
    static int& counter() {
        static int value = 0;
        return value;
    }
    std::filesystem::path path;
    std::vector<std::string> saved;
};

/// RGBA bytes of a picture filled with one colour.
inline std::vector<std::uint8_t> solidPixels(int width, int height, Color4B color) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = color.r;
        rgba[i + 1] = color.g;
        rgba[i + 2] = color.b;
        rgba[i + 3] = color.a;
    }
    return rgba;
}

/// A PNG file of one colour.
inline std::vector<std::uint8_t> solidPng(int width, int height, Color4B color) {
    const auto rgba = solidPixels(width, height, color);
    return encodePng(rgba.data(), width, height);
}

/// A director on a 800 × 1280 frame (one pixel per design unit) drawing through a recording null
/// renderer, with the caches emptied before and after.
class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director* director = Director::getInstance();
        director->reset();
        auto null = std::make_unique<NullRenderer>();
        null->setRecording(true);
        renderer = null.get();
        director->setRenderer(std::move(null));
        director->setFrameSize(Size(800, 1280));
        director->setDesignResolutionSize(800, 1280, ResolutionPolicy::FIXED_WIDTH);
        scene = Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        Director::getInstance()->setRenderer(nullptr);
        Texture2D::setContentScaleFactor(1);
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        AutoreleasePool::getInstance().drain();
    }
    /// Sets the content scale factor in both places that hold it.
    static void setContentScale(float factor) {
        Director::getInstance()->setContentScaleFactor(factor);
        Texture2D::setContentScaleFactor(factor);
    }
    /// Runs one frame and returns what it drew.
    const std::vector<NullRenderer::Record>& drawFrame() {
        Director::getInstance()->mainLoop(1.0f / 60);
        return renderer->getLastFrameRecords();
    }
    /// A small texture of one colour.
    static Texture2D* solidTexture(int width, int height, Color4B color = Color4B::WHITE) {
        const auto rgba = solidPixels(width, height, color);
        return Texture2D::createWithRGBA(rgba.data(), width, height);
    }

    NullRenderer* renderer = nullptr;
    Scene* scene = nullptr;
};

}  // namespace eng::testing
