/*
 * Drives dialogs through their life on a scene's overlay layer: made above the screen, slid in by
 * show, slid out by hide or the back key, then reported to the close callback and taken off. Time
 * moves through stage->advance, so a test typically waits 0.7 s after show and 0.6 s after hide
 * for the slide to finish. One dialog is shown at a time while later ones wait, and the scene
 * stays disabled until the last of them has gone. The probe classes record hides, channel events
 * and back presses for the tests to read.
 */
#include <gtest/gtest.h>

#include "AppTestFixture.h"
#include "eng/Action.h"
#include "eng/Director.h"
#include "host/HostBridge.h"

namespace {

using apptest::AppTest;
using apptest::ProbeDialog;
using apptest::ProbeScene;

class RDialogTest : public AppTest {
protected:
    /// A probe dialog on the running probe scene, recording the results its callback is told.
    ProbeDialog* makeDialog(ProbeScene* scene, std::vector<RDialog::D_EventType>& results) {
        ProbeDialog* dialog = ProbeDialog::create(scene);
        // The callback keeps a reference to the caller's vector, so that vector must live for as
        // long as the dialog can still close.
        dialog->setCloseCallback([&results](RDialog::D_EventType result) { results.push_back(result); });
        return dialog;
    }
    // Compares pointers without reading through `dialog`. Asking for the overlay creates it if the
    // scene has none yet.
    bool isOnOverlay(ProbeScene* scene, eng::Node* dialog) {
        const auto& children = scene->getOverlayLayer()->getChildren();
        return std::find(children.begin(), children.end(), dialog) != children.end();
    }
};

// The lower the visible height, the smaller the panel's scale, from 0.95 at 1736 down to 0.71 at
// 1064. The scale is already applied when the dialog is made, not while it slides in.
TEST_F(RDialogTest, APreparedPanelWaitsAboveTheScreen) {
    struct Case {
        float visibleHeight;
        float scale;
    };
    for (const Case& c : {Case{1736, 0.95f}, Case{1422, 0.88f}, Case{1280, 0.87f}, Case{1200, 0.8f},
                          Case{1064, 0.71f}}) {
        // With the frame 800 wide and the design width fixed at 800, one design unit is one frame
        // pixel, so the visible height equals the frame height given here, not 1280. It has to be
        // set before the scene and the dialog are made, as both are laid out from it.
        eng::Director::getInstance()->setFrameSize(eng::Size(800, c.visibleHeight));
        eng::Director::getInstance()->setDesignResolutionSize(800, 1280, eng::ResolutionPolicy::FIXED_WIDTH);
        ProbeScene* scene = runProbe();
        ProbeDialog* dialog = ProbeDialog::create(scene, 600, 400);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FLOAT_EQ(dialog->getShowScale(), c.scale);
        EXPECT_FLOAT_EQ(dialog->getScale(), c.scale);
        // The panel's centre sits half its scaled height above the top edge, so its lower edge
        // just touches the screen: at 1280 that is 1280 + 0.87 * 200 = 1454.
        EXPECT_EQ(dialog->getPosition(), eng::Vec2(400, c.visibleHeight + c.scale * 400 * 0.5f));
        EXPECT_EQ(dialog->getContentSize(), eng::Size(600, 400));
        EXPECT_EQ(dialog->getParent(), scene->getOverlayLayer());
        EXPECT_FALSE(dialog->getIsShown());
        EXPECT_EQ(dialog->getDialogAction(), RDialog::D_EVENT_NONE);
    }
}

TEST_F(RDialogTest, ThePanelIsTintedAndStretchedByTheme) {
    struct Case {
        GAME_THEME theme;
        eng::Rect centre;
    };
    for (const Case& c : {Case{GAME_THEME_WOOD, eng::Rect(0.45f, 0.6f, 0.1f, 0.1f)},
                          Case{GAME_THEME_DARK, eng::Rect(0.45f, 0.45f, 0.1f, 0.1f)}}) {
        // The dialog is checked straight after it is made, so the theme has to be in place first.
        useTheme(c.theme);
        ProbeDialog* dialog = ProbeDialog::create(runProbe());
        EXPECT_EQ(dialog->getColor(), game()->getSEL_ThemeProperty().color7);
        EXPECT_TRUE(dialog->isStretchEnabled());
        EXPECT_EQ(dialog->getCenterRectNormalized(), c.centre);
    }
}

// With the sprite frames gone, create returns null instead of a dialog without a background, so a
// caller has to be ready for a null result.
TEST_F(RDialogTest, WithoutItsPanelPictureNoDialogIsMade) {
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    ProbeScene* scene = runProbe();
    EXPECT_EQ(ProbeDialog::create(scene), nullptr);
}

// show disables the scene at once, while the darkening and the slide take time: the overlay has
// reached opacity 200 by 0.3 s and the panel is centred by 0.61 s. The callback stays silent, as
// it reports closing and not opening.
TEST_F(RDialogTest, ShowingSlidesInOnceAndDarkensTheScene) {
    ProbeScene* scene = runProbe();
    std::vector<RDialog::D_EventType> results;
    ProbeDialog* dialog = makeDialog(scene, results);
    dialog->show();
    dialog->show();
    EXPECT_EQ(dialog->getNumberOfRunningActions(), 1u) << "a second show does nothing";
    EXPECT_TRUE(dialog->getIsShown());
    EXPECT_FALSE(scene->isEnabled);
    stage->advance(0.3);
    EXPECT_EQ(scene->getOverlayLayer()->getOpacity(), 200);
    stage->advance(0.31);
    EXPECT_EQ(dialog->getPosition(), eng::Vec2(400, scene->visibleSize.height / 2));
    EXPECT_TRUE(results.empty());
}

// Hiding a dialog that was not shown must not report a result, count as a hide or take the dialog
// off the overlay, even after a full second.
TEST_F(RDialogTest, HidingAHiddenDialogDoesNothing) {
    ProbeScene* scene = runProbe();
    std::vector<RDialog::D_EventType> results;
    ProbeDialog* dialog = makeDialog(scene, results);
    dialog->hide();
    stage->advance(1.0);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(dialog->hides, 0);
    EXPECT_TRUE(isOnOverlay(scene, dialog));
}

TEST_F(RDialogTest, HidingSlidesAwayThenReportsAndGoes) {
    ProbeScene* scene = runProbe();
    std::vector<RDialog::D_EventType> results;
    ProbeDialog* dialog = makeDialog(scene, results);
    // The extra reference keeps the dialog alive after it leaves the overlay, so its members can
    // still be read below; the release at the end balances it.
    dialog->retain();
    dialog->show();
    stage->advance(0.7);
    // The action set before hide is the value the callback is given once the slide is over.
    dialog->setDialogAction(RDialog::D_EVENT_RESET);
    dialog->hide();
    dialog->hide();
    EXPECT_FALSE(dialog->getIsShown());
    EXPECT_FALSE(scene->isEnabled) << "the scene waits for the slide";
    stage->advance(0.3);
    EXPECT_EQ(scene->getOverlayLayer()->getOpacity(), 0);
    // Counted from hide, 0.45 s have now passed and nothing is reported; by 0.55 s the callback
    // has run once, despite the second hide, and the scene is enabled again.
    stage->advance(0.15);
    EXPECT_TRUE(results.empty());
    stage->advance(0.1);
    EXPECT_EQ(results, std::vector<RDialog::D_EventType>{RDialog::D_EVENT_RESET});
    EXPECT_EQ(dialog->hides, 1);
    EXPECT_TRUE(scene->isEnabled);
    EXPECT_FALSE(isOnOverlay(scene, dialog));
    EXPECT_EQ(dialog->getNumberOfRunningActions(), 0u);
    dialog->release();
}

// One dialog at a time on a scene.

TEST_F(RDialogTest, ADialogAskedForWhileAnotherIsOpenWaitsOutOfSightForItsTurn) {
    ProbeScene* scene = runProbe();
    std::vector<RDialog::D_EventType> first, second;
    ProbeDialog* bottom = makeDialog(scene, first);
    ProbeDialog* top = makeDialog(scene, second);
    const eng::Vec2 waitingAt = top->getPosition();
    bottom->show();
    top->show();
    // Asking twice must give the dialog a single turn; a second turn would take the last back
    // press of this test away from the scene.
    top->show();
    EXPECT_TRUE(top->getIsWaiting());
    EXPECT_FALSE(top->getIsShown());
    stage->advance(0.7);
    EXPECT_EQ(top->getPosition(), waitingAt) << "it waits where it was made, above the screen";

    stage->pressKey(eng::KeyCode::BACK);
    EXPECT_TRUE(bottom->getIsClosing());
    EXPECT_TRUE(top->getIsWaiting()) << "not while the first still slides away";
    // These 0.6 s cover the first dialog's slide and the start of the next one, which is why `top`
    // already counts as shown but needs another 0.7 s to reach the centre.
    stage->advance(0.6);
    EXPECT_EQ(first, std::vector<RDialog::D_EventType>{RDialog::D_EVENT_CLOSE});
    EXPECT_TRUE(second.empty()) << "the back key closed one dialog only";
    EXPECT_TRUE(top->getIsShown()) << "then the waiting one slides in";
    EXPECT_FALSE(scene->isEnabled) << "and the scene stays disabled under it";
    EXPECT_EQ(scene->backPresses, 0);
    stage->advance(0.7);
    EXPECT_EQ(top->getPosition(), eng::Vec2(400, scene->visibleSize.height / 2));

    stage->pressKey(eng::KeyCode::BACK);
    stage->advance(0.6);
    EXPECT_EQ(second, std::vector<RDialog::D_EventType>{RDialog::D_EVENT_CLOSE});
    EXPECT_TRUE(scene->isEnabled);
    EXPECT_EQ(scene->backPresses, 0);
    stage->pressKey(eng::KeyCode::BACK);
    EXPECT_EQ(scene->backPresses, 1) << "with no dialog left the scene has the key";
}

// The queue follows the order of the show calls, not of creation: the dialog made last asks before
// the one made earlier, so it is shown before it.
TEST_F(RDialogTest, WaitingDialogsComeInTheOrderTheyWereAskedFor) {
    ProbeScene* scene = runProbe();
    std::vector<std::string> order;
    std::vector<ProbeDialog*> dialogs;
    for (const char* name : {"open", "made first", "made last"}) {
        ProbeDialog* dialog = ProbeDialog::create(scene);
        // `order` is captured by reference because the callbacks add to it; `name` points to a
        // string literal, so the copied pointer stays valid after the loop.
        dialog->setCloseCallback([&order, name](RDialog::D_EventType) { order.push_back(name); });
        dialogs.push_back(dialog);
    }
    dialogs[0]->show();
    dialogs[2]->show();
    dialogs[1]->show();
    // Each round lets the current dialog settle, closes it with the back key and waits out its
    // slide, which brings in the next one.
    for (int round = 0; round < 3; ++round) {
        stage->advance(0.7);
        stage->pressKey(eng::KeyCode::BACK);
        stage->advance(0.6);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"open", "made last", "made first"}));
}

// Two dialogs compete once the menu has gone: the store its result asks for and the prompt that
// was already waiting. The store goes first, and the prompt gets its turn when the store closes.
TEST_F(RDialogTest, WhatAClosingDialogOpensComesBeforeTheWaitingOnes) {
    ProbeScene* scene = runProbe();
    std::vector<RDialog::D_EventType> results;
    ProbeDialog* menu = makeDialog(scene, results);
    ProbeDialog* prompt = ProbeDialog::create(scene);
    menu->show();
    prompt->show();
    stage->advance(0.7);
    menu->setDialogAction(RDialog::D_EVENT_STORE);
    menu->hide();
    stage->advance(0.6);
    // The cast gives null both when no such node exists and when the node is not a dialog, so the
    // assert covers both.
    auto* store = dynamic_cast<RDialog*>(stage->find("ShopDialog"));
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->getIsShown()) << "the store the player asked for opens at once";
    EXPECT_TRUE(prompt->getIsWaiting());
    stage->advance(0.7);
    stage->pressKey(eng::KeyCode::BACK);
    stage->advance(0.6);
    EXPECT_TRUE(prompt->getIsShown());
}

TEST_F(RDialogTest, TheBackKeyReachesNobodyWhileTheDialogSlidesAway) {
    ProbeScene* scene = runProbe();
    std::vector<RDialog::D_EventType> results;
    ProbeDialog* dialog = makeDialog(scene, results);
    dialog->show();
    stage->advance(0.7);
    dialog->hide();
    // Pressed while the panel is on its way out, the key is swallowed: the result stays
    // D_EVENT_NONE instead of becoming D_EVENT_CLOSE, and the scene hears nothing.
    stage->pressKey(eng::KeyCode::BACK);
    stage->advance(0.6);
    EXPECT_EQ(results, std::vector<RDialog::D_EventType>{RDialog::D_EVENT_NONE});
    EXPECT_EQ(scene->backPresses, 0);
}

// Sitting on the overlay is not enough to take the back key; the dialog has to be shown.
TEST_F(RDialogTest, ADialogMadeButNeverShownLeavesTheBackKeyToTheScene) {
    ProbeScene* scene = runProbe();
    ProbeDialog::create(scene);
    stage->pressKey(eng::KeyCode::BACK);
    EXPECT_EQ(scene->backPresses, 1);
}

TEST_F(RDialogTest, AWatchVideoResultAsksForTheFreeCoinsVideoAfterTheCallback) {
    ProbeScene* scene = runProbe();
    ProbeDialog* dialog = ProbeDialog::create(scene);
    std::vector<std::string> order;
    dialog->setCloseCallback([this, &order](RDialog::D_EventType result) {
        // Joins the result's number with the count of video requests made so far, so "callback 3
        // with 0" means that D_EVENT_WATCH_VIDEO arrived before the host was asked for a video.
        order.push_back("callback " + std::to_string(result) + " with " + std::to_string(host->countOf("showRewardVideo")));
    });
    // Starts from a different option, so that finding VIDEO_OPTION_FREE_COINS at the end proves
    // that closing the dialog set it.
    game()->setVideoOption(VIDEO_OPTION_LEVEL_UP_BONUS);
    dialog->show();
    stage->advance(0.7);
    // Drops the calls made up to here, so the list checked below holds those of the close alone.
    host->clearCalls();
    dialog->setDialogAction(RDialog::D_EVENT_WATCH_VIDEO);
    dialog->hide();
    stage->advance(0.6);
    EXPECT_EQ(order, std::vector<std::string>{"callback 3 with 0"});
    EXPECT_EQ(host->methodNames(), (std::vector<std::string>{"showRewardVideo", "trackEvent"}));
    EXPECT_EQ(game()->getVideoOption(), VIDEO_OPTION_FREE_COINS);
}

TEST_F(RDialogTest, AStoreResultReachesTheOwnersCallbackThenOpensTheStore) {
    ProbeScene* scene = runProbe();
    std::vector<RDialog::D_EventType> results;
    ProbeDialog* dialog = makeDialog(scene, results);
    dialog->show();
    stage->advance(0.7);
    host->clearCalls();
    dialog->setDialogAction(RDialog::D_EVENT_STORE);
    // A start value other than 0 makes the check below fail if the callback is not run.
    std::size_t storesWhenTold = 99;
    // Replaces the callback from makeDialog, which writes to the same vector; the single entry
    // expected below shows that the two do not both run.
    dialog->setCloseCallback([&](RDialog::D_EventType result) {
        results.push_back(result);
        storesWhenTold = stage->findAll("ShopDialog").size();
    });
    dialog->hide();
    stage->advance(0.6);
    EXPECT_EQ(results, std::vector<RDialog::D_EventType>{RDialog::D_EVENT_STORE});
    EXPECT_EQ(storesWhenTold, 0u) << "the owner hears first";
    ASSERT_NE(stage->find("ShopDialog"), nullptr) << "then the coins store opens on the same scene";
    EXPECT_EQ(stage->find("ShopDialog")->getParent(), scene->getOverlayLayer());
    EXPECT_TRUE(host->getCalls().empty());
}

// The dialog is made but not shown, and it still records the event by name, once.
TEST_F(RDialogTest, ChannelEventsReachOpenDialogs) {
    ProbeScene* scene = runProbe();
    ProbeDialog* dialog = ProbeDialog::create(scene);
    stage->step();
    game()->sendCustomEvent(kEventUpdateCoins, true);
    EXPECT_EQ(dialog->events, std::vector<std::string>{kEventUpdateCoins});
}

// The listener counts the taps that get through to the background layer. The first tap proves that
// the listener works; the second must leave the count at 1, because the overlay under the shown
// dialog takes it.
TEST_F(RDialogTest, TouchesBehindAnOpenDialogStopAtTheOverlay) {
    ProbeScene* scene = runProbe();
    int sceneTouches = 0;
    auto* behind = eng::EventListenerTouchOneByOne::create();
    behind->onTouchBegan = [&sceneTouches](eng::Touch*, eng::Event*) {
        ++sceneTouches;
        return true;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        behind, scene->backgroundLayer);
    ProbeDialog* dialog = ProbeDialog::create(scene);
    stage->tap({100, 100});
    EXPECT_EQ(sceneTouches, 1) << "a dialog not yet shown blocks nothing";
    dialog->show();
    stage->advance(0.7);
    stage->tap({100, 100});
    EXPECT_EQ(sceneTouches, 1);
}

// A press grows the button to 1.05 within 0.11 s. MOVED leaves no action running on it, and
// CANCELLED brings it back to 1.0, so a press that is broken off does not leave the button
// enlarged.
TEST_F(RDialogTest, PressFeedbackScalesTheButton) {
    ProbeScene* scene = runProbe();
    ProbeDialog* dialog = ProbeDialog::create(scene);
    eng::Node* button = eng::Node::create();
    dialog->addChild(button);
    stage->step();
    dialog->imageViewInteractionEvent(button, eng::Widget::TouchEventType::BEGAN);
    stage->advance(0.11);
    EXPECT_FLOAT_EQ(button->getScale(), 1.05f);
    dialog->imageViewInteractionEvent(button, eng::Widget::TouchEventType::MOVED);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
    dialog->imageViewInteractionEvent(button, eng::Widget::TouchEventType::CANCELLED);
    stage->advance(0.11);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
}

TEST_F(RDialogTest, ShowingAndHidingPlayTheClickSound) {
    ProbeScene* scene = runProbe();
    ProbeDialog* dialog = ProbeDialog::create(scene);
    dialog->show();
    EXPECT_EQ(eng::AudioEngine::getPlayingCount(), 1);
    // Clears the sound of show, so the count of 1 below belongs to hide.
    eng::AudioEngine::stopAll();
    stage->advance(0.7);
    dialog->hide();
    EXPECT_EQ(eng::AudioEngine::getPlayingCount(), 1);
}

}  // namespace
