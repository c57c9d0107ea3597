// The window and its run loop under a real display (Xvfb in CI): frame size, zoom, and scheduled
// screenshots taken at game time.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>

#include "eng/DesktopWindow.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/GLRenderer.h"
#include "eng/Image.h"
#include "eng/Scene.h"

namespace eng {
namespace {

// Looks only at the environment, where an empty variable counts as unset. A display that is named
// may still fail to open, so the tests have their own skips for that. `why` is written only when
// the result is false.
bool displayAvailable(std::string& why) {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((display && *display) || (driver && *driver)) return true;
    why = "no DISPLAY (run under xvfb-run)";
    return false;
}

// Paints the frame in one colour and moves a square across it as time passes.
class PaintingApplication : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        director->setDesignResolutionSize(800, 1280, ResolutionPolicy::FIXED_WIDTH);
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(200, 30, 40, 255)));
        director->runWithScene(scene);
        launched = true;
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    // Set once the scene is running, which lets a test tell a machine without a usable window from
    // a run that failed.
    bool launched = false;
};

class DesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        // Skipping in SetUp keeps the test body from running; TearDown still runs.
        if (!displayAvailable(why)) GTEST_SKIP() << why;
        Director::getInstance()->reset();
    }
    void TearDown() override {
        Director::getInstance()->reset();
        // The director outlives each test, so the renderer a test installed is taken away from it
        // again.
        Director::getInstance()->setRenderer(nullptr);
    }
};

TEST_F(DesktopWindowTest, TheFrameIsTheDrawableAndFollowsTheZoom) {
    WindowConfig config;
    config.width = 180;
    config.height = 320;
    config.hasVsync = false;
    std::string error;
    std::unique_ptr<DesktopWindow> window = DesktopWindow::open(config, {}, &error);
    // A machine that cannot create a GL window skips the test instead of failing it.
    if (!window) GTEST_SKIP() << "no GL window: " << error;
    EXPECT_EQ(DesktopWindow::getCurrent(), window.get());
    // Relies on `window` still being alive: the second open has to give null while the first
    // window exists.
    EXPECT_FALSE(DesktopWindow::open(config, {}, &error)) << "one window at a time";
    ASSERT_TRUE(window->installRenderer(&error)) << error;
    EXPECT_EQ(window->getDrawableSize(), Size(180, 320));
    EXPECT_EQ(Director::getInstance()->getFrameSize(), Size(180, 320));
    // The width of 800 is kept, so the scale is 180 / 800 = 0.225 and the height is 320 / 0.225,
    // about 1422.2 units.
    EXPECT_NEAR(Director::getInstance()->getWinSize().height, 320 * 800 / 180.0f, 1e-2);

    window->setFrameZoomFactor(0.2f);  // below the range: held at half size
    EXPECT_FLOAT_EQ(window->getFrameZoomFactor(), DesktopWindow::kMinZoom);
    // The window system may apply the new size late, so events are polled for up to 50 × 10 ms.
    // The loop ends early once the size is right, and the check after it reports a resize that
    // never came.
    for (int i = 0; i < 50 && window->getDrawableSize() != Size(90, 160); ++i) {
        SDL_Delay(10);
        window->pollEvents();
    }
    EXPECT_EQ(window->getDrawableSize(), Size(90, 160));
    EXPECT_EQ(Director::getInstance()->getFrameSize(), Size(90, 160));
    // Destroying the window is what clears the current one and takes the GL renderer from the
    // director.
    window.reset();
    EXPECT_EQ(DesktopWindow::getCurrent(), nullptr);
    EXPECT_EQ(dynamic_cast<GLRenderer*>(Director::getInstance()->getRenderer()), nullptr)
        << "closing hands the director back its null renderer";
}

TEST_F(DesktopWindowTest, ScheduledScreenshotsAreTakenAtGameTimeAndEndTheRun) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("pip-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    PaintingApplication app;
    WindowConfig config;
    config.width = 90;
    config.height = 160;
    config.isHidden = true;
    config.hasVsync = false;
    // Game time advances by a fixed amount per frame, however long a frame really takes, which
    // makes the frame count below predictable.
    config.usesFixedTimeStep = true;
    // Listed out of order on purpose of the check: the run has to go on to 0.5 s, the latest time,
    // and not stop at the last entry of the list.
    config.screenshots = {{0.5, (folder / "late.png").string()}, {0.1, (folder / "early.png").string()}};
    RunReport report;
    const int status = runDesktop(config, &report);
    // Checked before the status, which says nothing useful when no window could be opened.
    if (!app.launched) GTEST_SKIP() << "no GL window here";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(report.screenshotsWritten, 2u);
    EXPECT_GT(report.startupToFirstFrame, 0);
    // 0.5 s in about 30 frames means a step of 1/60 s; one frame either way is accepted.
    EXPECT_NEAR(static_cast<double>(report.frames), 30, 1) << "the run ends with the last screenshot";
    EXPECT_NEAR(Director::getInstance()->getTotalTime(), 0.5, 0.02);
    for (const char* name : {"early.png", "late.png"}) {
        std::optional<Image> image = decodeImage(FileUtils::getInstance().getDataFromFile((folder / name).string()));
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->width, 90);
        EXPECT_EQ(image->height, 160);
        // The first four bytes are the first pixel: red is the 200 given to the LayerColor and
        // alpha is fully opaque.
        EXPECT_EQ(image->rgba[0], 200) << name;
        EXPECT_EQ(image->rgba[3], 255) << name;
    }
    std::error_code ignored;
    // This overload reports errors through its argument instead of throwing, so a failed clean-up
    // does not fail the test.
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace eng
