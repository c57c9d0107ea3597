// The menu on the headless stage: its rows from a board and from the home screen, the sound and
// music switches taking effect at once and kept over a restart, and what each row does.
#include <gtest/gtest.h>

#include "CaseName.h"
#include "DialogFixture.h"
#include "app/RLabel.h"
#include "eng/Director.h"
#include "eng/ImageView.h"
#include "eng/Sprite.h"
#include "ui/MenuDialog.h"

namespace {

using dialogtest::DialogTest;

// Drives the menu through the shared dialog fixture and reads back what a player or the host would
// notice: row texts and places, switch labels, the number of playing sounds, host calls and opened
// pages. A test first runs a scene, because the menu is created on it, then clicks a row either
// directly through handleClick or by a simulated press. The two restart tests leave a switch off
// and look at the setting again in a new app run. The parametrised test at the end takes one row
// at a time and follows it until the menu has closed.
class MenuDialogTest : public DialogTest {
protected:
    MenuDialog* openMenu(bool fromBoard) {
        MenuDialog* menu = MenuDialog::createDialog(scene, fromBoard);
        EXPECT_NE(menu, nullptr);
        showAndSettle(menu);
        return menu;
    }
    // The switch itself must exist, since its result is used unchecked. A missing or differently
    // typed state label gives "(none)", so the comparison fails with a readable text.
    std::string stateOf(MenuDialog* menu, const char* name) {
        auto* label = dynamic_cast<RLabel*>(menu->getChildByName(name)->getChildByTag(MenuDialog::kStateLabelTag));
        return label ? label->getString() : "(none)";
    }
};

TEST_F(MenuDialogTest, TheRowsDependOnWhereTheMenuIsOpened) {
    struct Row {
        const char* name;
        const char* caption;
    };
    struct Case {
        bool fromBoard;
        std::vector<Row> rows;
        // A row that belongs to the other opening place and must be absent here.
        const char* never;
    };
    const Case cases[] = {
        {true, {{"reset", "Reset Game"}, {"watchVideo", "Watch Ad"}, {"store", "Coins Store"}, {"shareApp", "Like Us"}},
         "credits"},
        {false, {{"credits", "CREDITS"}, {"support", "SUPPORT"}, {"rate", "RATE APP"}, {"shareApp", "LIKE US"}}, "reset"},
    };
    for (const Case& c : cases) {
        runScene();
        MenuDialog* menu = MenuDialog::createDialog(scene, c.fromBoard);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getFromBoard(), c.fromBoard);
        EXPECT_EQ(menu->getContentSize(), eng::Size(661, 765));
        EXPECT_EQ(textOf(menu, "title"), "Menu");
        for (std::size_t k = 0; k < c.rows.size(); ++k) {
            eng::Node* row = menu->getChildByName(c.rows[k].name);
            ASSERT_NE(row, nullptr) << c.rows[k].name;
            EXPECT_EQ(textOf(row, "caption"), c.rows[k].caption);
            EXPECT_EQ(row->getContentSize(), eng::Size(540, 96));
            // Rows step down by 0.155 of the height 765, which is 118.575: the first sits at
            // 573.75 - 118.575 = 455.175, the fourth at 99.45.
            EXPECT_FLOAT_EQ(row->getPositionY(), 0.75f * 765 - (k + 1) * 0.155f * 765) << c.rows[k].name;
        }
        EXPECT_EQ(menu->getChildByName(c.never), nullptr) << c.fromBoard;
        for (const char* name : {"sound", "music"}) {
            ASSERT_NE(menu->getChildByName(name), nullptr);
            EXPECT_EQ(menu->getChildByName(name)->getContentSize(), eng::Size(255, 96));
        }
        EXPECT_FLOAT_EQ(menu->getChildByName("sound")->getPositionX(), 661 / 2.0f - 140);
        EXPECT_FLOAT_EQ(menu->getChildByName("music")->getPositionX(), 661 / 2.0f + 140);
    }
}

TEST_F(MenuDialogTest, TheSoundSwitchTakesEffectAtOnceAndIsKeptOverARestart) {
    runScene();
    MenuDialog* menu = openMenu(false);
    EXPECT_EQ(stateOf(menu, "sound"), "ON");
    // Silences whatever opening the menu started, so that the counts below begin at zero.
    eng::AudioEngine::stopAll();
    menu->handleClick(menu->getChildByName("sound"));
    EXPECT_EQ(stateOf(menu, "sound"), "OFF");
    EXPECT_FALSE(game()->isSoundEnabled());
    EXPECT_EQ(eng::AudioEngine::getPlayingCount(), 0) << "switching sound off plays no click";
    game()->playSound("sounds/dice-fail.mp3");
    EXPECT_EQ(eng::AudioEngine::getPlayingCount(), 0) << "and no effect plays from now on";
    menu->handleClick(menu->getChildByName("sound"));
    EXPECT_EQ(stateOf(menu, "sound"), "ON");
    // A count of one also shows the order inside the click: the setting is already on when the
    // click sound is asked for.
    EXPECT_EQ(eng::AudioEngine::getPlayingCount(), 1) << "switching it on plays the click";
    // Leaves the switch off, because a fresh start shows ON and only the other value can prove
    // that the setting was stored.
    menu->handleClick(menu->getChildByName("sound"));

    // The stage goes before the app restarts, and a new one must exist before the next runScene.
    // The old `menu` pointer is not used past this point.
    stage.reset();
    restartApp();
    stage = std::make_unique<eng::HeadlessStage>(frame);
    EXPECT_FALSE(game()->isSoundEnabled()) << "kept";
    runScene();
    // Switched off in the home menu, read here in the board's menu: both show the same setting.
    EXPECT_EQ(stateOf(MenuDialog::createDialog(scene, true), "sound"), "OFF");
}

TEST_F(MenuDialogTest, AnOffSwitchIsStruckThroughAndDimmedAndAnOnSwitchIsNot) {
    runScene();
    MenuDialog* menu = openMenu(false);
    struct Look {
        bool isStruck;
        std::uint8_t iconOpacity;
        eng::Color3B button;
    };
    auto lookOf = [menu](const char* name) {
        auto* button = static_cast<eng::ImageView*>(menu->getChildByName(name));
        // The icon is the switch's picture beside its "ON"/"OFF".
        eng::Node* icon = nullptr;
        // The button's own renderer may be a sprite too, so it is left out by identity.
        for (eng::Node* child : button->getChildren())
            if (dynamic_cast<eng::Sprite*>(child) && child != button->getRenderer()) icon = child;
        eng::Node* stroke = icon ? icon->getChildByName("offStroke") : nullptr;
        // A missing icon yields opacity 0, which fails the check for 255. The cast keeps the
        // conditional at uint8_t; a plain 0 would make it an int, which the braces refuse to
        // narrow.
        return Look{stroke && stroke->isVisible(), icon ? icon->getOpacity() : std::uint8_t(0), button->getColor()};
    };
    for (const char* name : {"sound", "music"}) {
        const Look on = lookOf(name);
        EXPECT_FALSE(on.isStruck) << name;
        EXPECT_EQ(on.iconOpacity, 255) << name;
        menu->handleClick(menu->getChildByName(name));
        const Look off = lookOf(name);
        EXPECT_TRUE(off.isStruck) << name << " off shows the stroke across its icon";
        EXPECT_LT(off.iconOpacity, on.iconOpacity) << name;
        EXPECT_NE(off.button, on.button) << name << "'s button darkens";
        // Puts the setting back on, so the next switch in the loop is tested with both on.
        menu->handleClick(menu->getChildByName(name));
        EXPECT_FALSE(lookOf(name).isStruck) << name << " on again";
    }
}

TEST_F(MenuDialogTest, TheMusicSwitchStopsTheTrackOrStartsItAgain) {
    runScene();
    game()->playMusic("sounds/Hypnotic-Jewels.mp3");
    MenuDialog* menu = openMenu(true);
    // Clears the first track and any sound from opening the menu; the track started next is then
    // the only one counted.
    eng::AudioEngine::stopAll();
    game()->playMusic("sounds/Hypnotic-Jewels.mp3");
    ASSERT_EQ(eng::AudioEngine::getPlayingCount(), 1);
    press(menu, "music");
    EXPECT_EQ(stateOf(menu, "music"), "OFF");
    EXPECT_FALSE(game()->isMusicEnabled());
    EXPECT_EQ(eng::AudioEngine::getPlayingCount(), 0) << "the music stops";
    press(menu, "music");
    EXPECT_EQ(stateOf(menu, "music"), "ON");
    // Exactly one: a second copy of the track, or a click still sounding, would make it two.
    EXPECT_EQ(eng::AudioEngine::getPlayingCount(), 1) << "and starts again";
    press(menu, "music");
    stage.reset();
    restartApp();
    EXPECT_FALSE(game()->isMusicEnabled()) << "kept";
    stage = std::make_unique<eng::HeadlessStage>(frame);
}

struct RowCase {
    bool fromBoard;
    const char* row;
    RDialog::D_EventType result;
    std::vector<std::string> hostCalls;
    bool opensSocialPage;
    bool opensTheStore;
};

// Found by GoogleTest through the parameter's namespace, so a failure names the row instead of
// dumping the struct's bytes.
void PrintTo(const RowCase& c, std::ostream* out) { *out << c.row; }

class MenuRows : public MenuDialogTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(MenuRows, EachRowClosesTheMenuWithItsResult) {
    const RowCase& c = GetParam();
    runScene();
    allowPacedAds();
    MenuDialog* menu = openMenu(c.fromBoard);
    std::vector<RDialog::D_EventType> results;
    // Collecting into a vector makes a callback that fires twice, or not at all, fail the
    // comparison.
    menu->setCloseCallback([&results](RDialog::D_EventType result) { results.push_back(result); });
    // Forgets the calls made while the menu opened; what remains comes from the press.
    host->clearCalls();
    press(menu, c.row);
    waitForClose();
    EXPECT_EQ(results, std::vector<RDialog::D_EventType>{c.result});
    std::vector<std::string> calls = host->methodNames();
    // Event tracking and availability queries may accompany a row; only the calls that act are
    // compared, in order.
    std::erase_if(calls, [](const std::string& method) { return method == "trackEvent" || method == "isAdAvailable"; });
    EXPECT_EQ(calls, c.hostCalls);
    EXPECT_EQ(openedUrls, c.opensSocialPage ? std::vector<std::string>{MenuDialog::kSocialPageUrl}
                                            : std::vector<std::string>{});
    EXPECT_EQ(stage->find("ShopDialog") != nullptr, c.opensTheStore);
}

// The close, support and rate rows share the result D_EVENT_CLOSE, so their host calls are what
// tells them apart. Test names come from the row, so a row may appear only once in this list.
INSTANTIATE_TEST_SUITE_P(
    Rows, MenuRows,
    ::testing::Values(RowCase{false, "close", RDialog::D_EVENT_CLOSE, {"showInterstitialAd"}, false, false},
                      RowCase{true, "reset", RDialog::D_EVENT_RESET, {}, false, false},
                      RowCase{true, "watchVideo", RDialog::D_EVENT_WATCH_VIDEO, {"showRewardVideo"}, false, false},
                      RowCase{true, "store", RDialog::D_EVENT_STORE, {}, false, true},
                      RowCase{true, "shareApp", RDialog::D_EVENT_NONE, {}, true, false},
                      RowCase{false, "credits", RDialog::D_EVENT_CREDITS, {}, false, false},
                      RowCase{false, "support", RDialog::D_EVENT_CLOSE, {"support"}, false, false},
                      RowCase{false, "rate", RDialog::D_EVENT_CLOSE, {"rateApp"}, false, false}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return casename::fromText(info.param.row); });

}  // namespace
