/*
 * Checks drawing into an offscreen picture, the limits on its size, and the naming of screen
 * captures. The drawing test reads the records of whole frames, where the children's quads come
 * first with the picture's texture as target, followed by the picture's own quad on the screen.
 * The capture test needs a stage step between the request and its checks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "NodesFixture.h"
#include "eng/FileUtils.h"
#include "eng/RenderTexture.h"

namespace {

using eng::RenderTexture;

class RenderTextureTest : public nodes_test::NodesFixture {};

TEST_F(RenderTextureTest, DrawsItsChildrenOffscreenThenShowsThePicture) {
    RenderTexture* picture = RenderTexture::create(eng::Size(200, 100));
    ASSERT_NE(picture, nullptr);
    picture->setPosition(300, 400);
    eng::LayerColor* inside = eng::LayerColor::create(eng::Color4B(255, 0, 0, 255), 50, 50);
    inside->setPosition(10, 20);
    picture->addChild(inside);
    scene->addChild(picture);

    auto records = drawFrame();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].renderTarget, picture->getTexture());
    // The child keeps (10, 20) although the picture stands at (300, 400); the picture's position
    // enters only when its own quad is drawn.
    EXPECT_EQ(records[0].quad.bottomLeft.position, eng::Vec2(10, 20)) << "children are placed in the picture's own space";
    EXPECT_EQ(records[1].renderTarget, nullptr);
    EXPECT_EQ(records[1].texture, picture->getTexture());
    EXPECT_EQ(records[1].quad.bottomLeft.position, eng::Vec2(300, 400));
    // The position is the lower left corner: 300 + 200 and 400 + 100.
    EXPECT_EQ(records[1].quad.topRight.position, eng::Vec2(500, 500));

    picture->setAutoDraw(false);
    records = drawFrame();
    ASSERT_EQ(records.size(), 1u) << "the picture is kept without redrawing";
    // A request lasts for one frame: two records in the next, then one again.
    picture->requestRedraw();
    EXPECT_EQ(drawFrame().size(), 2u);
    EXPECT_EQ(drawFrame().size(), 1u);
}

TEST_F(RenderTextureTest, RefusesEmptyOrHugeSizes) {
    EXPECT_EQ(RenderTexture::create(eng::Size(0, 10)), nullptr);
    EXPECT_EQ(RenderTexture::create(eng::Size(100000, 10)), nullptr);
}

TEST_F(RenderTextureTest, ScreenCaptureNamesTheFileByTimeInTheWritableFolder) {
    const std::string folder = (std::filesystem::temp_directory_path() / "pip-capture-test").string() + "/";
    eng::FileUtils::getInstance().setWritablePath(folder);
    // Starts as true so that the later check for false proves the callback stored its result.
    bool called = false, written = true;
    std::string path;
    eng::ScreenCapture::captureScreen([&](bool ok, const std::string& where) {
        called = true;
        written = ok;
        path = where;
    });
    stage.step();
    eng::FileUtils::getInstance().setWritablePath("");
    EXPECT_TRUE(called);
    EXPECT_FALSE(written) << "a headless frame has no pixels";
    EXPECT_TRUE(std::regex_match(path, std::regex(folder + "[0-9]{13,}\\.png"))) << path;
}

}  // namespace
