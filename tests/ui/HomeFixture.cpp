/*
 * Sets up the stage, resources and shared singletons for the screen tests and puts them back
 * afterwards. SetUp points the file lookup and the scale at the 1080-wide resources, and TearDown
 * undoes this so that one test's settings do not reach the next. The helpers open a home screen
 * and find, tap or list nodes on whichever scene is running.
 */
#include "HomeFixture.h"

#include "app/RDialog.h"
#include "app/Screens.h"
#include "challenges/ChallengeCatalogue.h"
#include "challenges/ChallengeManager.h"
#include "core/StoredKeys.h"
#include "core/ThemeSelector.h"
#include "eng/Director.h"
#include "eng/SpriteFrame.h"
#include "eng/Texture2D.h"

namespace hometest {

namespace {

// The ratio of the 1080-wide resources to the 800-unit design width: 1080 / 800 = 1.35.
constexpr float kContentScale = 1.35f;

}  // namespace

eng::Size frameOfType(int type) {
    switch (type) {
        case 1: return {1536, 2048};  // 4:3
        case 2: return {1280, 1920};  // 3:2
        case 3: return {1200, 1920};  // 16:10
        case 4: return {1080, 1920};  // 16:9
        default: return {1080, 2340};  // 19.5:9
    }
}

const char* themeName(GAME_THEME theme) {
    switch (theme) {
        case GAME_THEME_DARK: return "dark";
        case GAME_THEME_WHITE: return "white";
        default: return "wood";
    }
}

void HomeTest::SetUp() {
    GameTest::SetUp();
    eng::FileUtils::getInstance().addSearchPath(PIP_TEST_RESOURCES_DIR);
    // Saved before the override below, so that TearDown can restore the list as it was.
    savedResolutionFolders = eng::FileUtils::getInstance().getResolutionFolders();
    eng::FileUtils::getInstance().setResolutionFolder("w1080");
    eng::Director::getInstance()->setContentScaleFactor(kContentScale);
    eng::Texture2D::setContentScaleFactor(kContentScale);
    // Drops an instance left by an earlier test, so this one does not inherit its state.
    ChallengeManager::destroyInstance();
    // The opener captures this fixture, so it must be removed before the fixture is destroyed;
    // TearDown does that first.
    eng::Application::setUrlOpener([this](const std::string& url) {
        openedUrls.push_back(url);
        return true;
    });
}

void HomeTest::TearDown() {
    eng::Application::setUrlOpener({});
    // The scenes go before the manager and the sprite frames that they may still be using.
    stage.reset();
    ChallengeManager::destroyInstance();
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    eng::FileUtils::getInstance().setResolutionFolders(savedResolutionFolders);
    GameTest::TearDown();
}

// Does nothing if the theme is already selected. Otherwise it repeats the same call until
// getThemeId reports the wanted theme, relying on each call to move the selection on.
void HomeTest::storeTheme(GAME_THEME theme) {
    RGame* g = game();
    while (g->getThemeId() != theme) g->updateThemeId(GAME_THEME_DARK);
}

void HomeTest::writeCatalogue(const std::string& text) {
    gametest::writeRaw(resources.folder() + challenges::kCatalogueFile, text);
}

// A count of 2 gives two objects with idx 1 and 2 and one comma between them; 0 gives an empty
// array.
std::string HomeTest::catalogueOf(int count) {
    std::string text = "[";
    for (int i = 1; i <= count; ++i)
        text += (i > 1 ? "," : "") + std::string(R"({"idx": )") + std::to_string(i) + R"(, "title": "t", "rewards": 50})";
    return text + "]";
}

HomeScene* HomeTest::openHome() {
    // Always by replacement, as the game does: the new screen's clock then starts with the frame
    // after the one that brings it in.
    if (!eng::Director::getInstance()->getRunningScene()) stage->run(eng::Scene::create());
    screens::prepareWithoutSplash();
    HomeScene* home = HomeScene::createScene();
    EXPECT_NE(home, nullptr);
    if (home) stage->run(home);
    return home;
}

HomeScene* HomeTest::runningHome() const {
    return dynamic_cast<HomeScene*>(eng::Director::getInstance()->getRunningScene());
}

// The failure is not fatal and null is returned, so a caller that must go on safely has to check
// the result.
eng::Node* HomeTest::node(const std::string& name) const {
    eng::Node* found = stage->find(name);
    EXPECT_NE(found, nullptr) << "no node " << name;
    return found;
}

// The middle is taken in the node's own space and then converted, so the scales and positions of
// its parents are included.
eng::Vec2 HomeTest::onScreen(const eng::Node* n) {
    return n->convertToWorldSpace(eng::Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2));
}

void HomeTest::tapOn(const eng::Node* n) { stage->tap(onScreen(n)); }

// Looks only at the overlay's direct children and skips those that are not dialogs; without an
// overlay the list is empty.
std::vector<std::string> HomeTest::openDialogs() const {
    std::vector<std::string> names;
    eng::Node* overlay = stage->find("overlayLayer");
    if (!overlay) return names;
    for (eng::Node* child : overlay->getChildren())
        if (dynamic_cast<RDialog*>(child)) names.push_back(child->getName());
    return names;
}

ThemeProperty HomeTest::colours() const { return ThemeSelector::getInstance()->getThemeAt(RGame::getInstance()->getThemeId()); }

}  // namespace hometest
