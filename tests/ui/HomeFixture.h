#pragma once
// The fixture of the home screen tests: a fresh profile on the headless stage with the built
// resources (sheets, fonts, the catalogue), a recording host, a set wall clock, and a home screen
// opened the way the game opens it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTestFixture.h"
#include "core/ThemeProperty.h"
#include "eng/Application.h"
#include "ui/HomeScene.h"

namespace hometest {

/// A device frame of each screen-height type, 1 (squat) to 5 (tall), in pixels.
eng::Size frameOfType(int type);
/// A short name of a theme for test names.
const char* themeName(GAME_THEME theme);

class HomeTest : public gametest::GameTest {
protected:
    explicit HomeTest(eng::Size frame = frameOfType(4)) : GameTest(frame) {}
    void SetUp() override;
    void TearDown() override;

    /// Selects `theme` in the settings, as a player who switched to it would have it.
    void storeTheme(GAME_THEME theme);
    /// Writes the catalogue file the challenge manager reads (over the shipped one).
    void writeCatalogue(const std::string& text);
    /// A catalogue of `count` challenges with idx 1 to count.
    static std::string catalogueOf(int count);
    /// Prepares what the loading screen would and runs a new home screen on the stage; its
    /// entrance starts with the next frame.
    HomeScene* openHome();
    /// The running scene, when it is a home screen.
    HomeScene* runningHome() const;

    /// The node `name` of the running scene (a failed expectation when there is none).
    eng::Node* node(const std::string& name) const;
    /// Where the centre of `n` (anchored in its middle) stands on the screen.
    static eng::Vec2 onScreen(const eng::Node* n);
    /// A tap on the centre of `n`.
    void tapOn(const eng::Node* n);
    /// The dialogs on the running scene's overlay, by their node names.
    std::vector<std::string> openDialogs() const;
    /// The selected theme's colours.
    ThemeProperty colours() const;

    /// Addresses the game asked to open.
    std::vector<std::string> openedUrls;
    std::vector<std::string> savedResolutionFolders;
};

}  // namespace hometest
