// The credits page on the headless stage: its falling title and fading lines, the back button's
// way in and out, the wood theme's header on every screen shape, and the way home.
#include <gtest/gtest.h>

#include <algorithm>

#include "HomeFixture.h"
#include "app/Screens.h"
#include "eng/Button.h"
#include "eng/Director.h"
#include "eng/Label.h"
#include "ui/CreditScene.h"

namespace {

using hometest::HomeTest;

// Seconds kept on either side of a moment under test, so that a check falls clearly before or
// after it.
constexpr float kAt = 0.01f;

class CreditSceneTest : public HomeTest {
protected:
    // Opens the page over a running scene, starting a blank one first if there is none. The host's
    // calls are cleared before createScene, so requests made while the page is being built are
    // still counted.
    CreditScene* openCredits(GAME_THEME theme = GAME_THEME_DARK) {
        storeTheme(theme);
        if (!eng::Director::getInstance()->getRunningScene()) stage->run(eng::Scene::create());
        screens::prepareWithoutSplash();
        host->clearCalls();
        CreditScene* credits = CreditScene::createScene();
        EXPECT_NE(credits, nullptr);
        stage->run(credits);
        return credits;
    }
    // Null once another scene has taken over, which is how the tests tell that the page was left.
    CreditScene* running() const { return dynamic_cast<CreditScene*>(eng::Director::getInstance()->getRunningScene()); }
};

TEST_F(CreditSceneTest, TheTitleFallsLetterByLetterAndTheLinesFadeInOneAfterAnother) {
    CreditScene* credits = openCredits();
    EXPECT_EQ(host->countOf("loadInterstitialAd"), 1u) << "an ad is fetched for the way out";
    auto* title = static_cast<eng::Label*>(node("creditsTitle"));
    eng::Node* first = title->getLetter(0);
    eng::Node* last = title->getLetter(6);
    // Each letter falls 7% of the box height plus 120: a box of 1000 gives 70 + 120 = 190.
    const float drop = 0.07f * credits->getLayout().boxHeight + 120;
    const float firstStart = first->getPositionY(), lastStart = last->getPositionY();
    EXPECT_EQ(first->getOpacity(), 0);
    stage->advance(0.2 - kAt);
    EXPECT_FLOAT_EQ(first->getPositionY(), firstStart) << "nothing falls before 0.2 s";
    // This brings the clock to 0.19 + 0.22 = 0.41 s. The first letter, which started at 0.2 s, is
    // fully opaque by then, while the seventh waits until 0.2 + 0.9 = 1.1 s.
    stage->advance(0.2 + 2 * kAt);
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_EQ(last->getOpacity(), 0) << "the seventh letter starts 0.9 s after the first";
    stage->advance(1.4);  // 1.81 s
    EXPECT_NEAR(first->getPositionY(), firstStart - drop, 0.01f);
    EXPECT_NEAR(last->getPositionY(), lastStart - drop, 0.01f);
    EXPECT_EQ(last->getOpacity(), 255);
}

TEST_F(CreditSceneTest, TheLinesFadeInTopFirstEachOnItsOwnTime) {
    openCredits();
    // The looks below are timed from this moment, not from one another.
    const double opened = stage->now();
    std::vector<eng::Node*> lines = stage->findAll("creditLine");
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(CreditScene::kLineCount));
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_LT(lines[i]->getPositionY(), lines[i - 1]->getPositionY()) << "top first";
    // Line i fades in from 0.54 + 0.09 i s for 0.5 s: look just before it starts and just after it ends.
    struct Look {
        double time;
        std::size_t line;
        bool isIn;
    };
    std::vector<Look> looks;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double start = 0.54 + 0.09 * static_cast<double>(i);
        looks.push_back({start - kAt, i, false});
        looks.push_back({start + 0.5 + kAt, i, true});
    }
    std::sort(looks.begin(), looks.end(), [](const Look& a, const Look& b) { return a.time < b.time; });
    for (const Look& look : looks) {
        // Advancing by what is left to an absolute time keeps rounding to whole frames from adding
        // up over the looks.
        stage->advance(opened + look.time - stage->now());
        EXPECT_EQ(lines[look.line]->getOpacity(), look.isIn ? 255 : 0) << "line " << look.line << " at " << look.time;
    }
}

TEST_F(CreditSceneTest, TheBackButtonComesDownToItsLineAndTheTitleHopsEveryThreeSeconds) {
    CreditScene* credits = openCredits();
    eng::Node* back = node("backButton");
    const float top = credits->getContentSize().height;
    EXPECT_FLOAT_EQ(back->getPositionY(), top);
    EXPECT_FLOAT_EQ(back->getPositionX(), 50);
    EXPECT_EQ(back->getOpacity(), 0);
    stage->advance(0.3 + kAt);
    EXPECT_FLOAT_EQ(back->getPositionY(), credits->getBackButtonLine());
    EXPECT_EQ(back->getOpacity(), 255);
    EXPECT_EQ(back->getColor(), colours().color6);

    auto* title = static_cast<eng::Label*>(node("creditsTitle"));
    eng::Node* first = title->getLetter(0);
    // Works back to the opening time from the 0.31 s already spent, so that the later times can be
    // given from the start of the page.
    const double opened = stage->now() - 0.3 - kAt;
    stage->advance(opened + 3.1 - stage->now());
    // At 3.1 s the letter has finished its fall and the hop, due at 0.2 + 3 = 3.2 s, has not
    // begun, so this is its resting height.
    const float rest = first->getPositionY();
    float highest = rest;
    // The peak can come in any frame, so each one is sampled; it may also fall between two frames,
    // which is why the height is allowed to be off by 0.5.
    while (stage->now() < opened + 4.5) {
        stage->step();
        highest = std::max(highest, first->getPositionY());
    }
    EXPECT_NEAR(highest, rest + 20, 0.5f) << "a hop 3 s after the fall began";
    EXPECT_NEAR(first->getPositionY(), rest, 0.01f) << "and back";
}

TEST_F(CreditSceneTest, TheWoodThemesHeaderOnEveryScreenShape) {
    struct Case {
        int type;
        // -1 stands for 0.13 of the visible height. On type 5 that height is 800 * 2340 / 1080 =
        // 1733.33, so the header is 225.33 and the back button lies 0.7 of it, 157.73, below the
        // top.
        float header;
        float footer;
        float backDepth;  // below the top edge; -1: 0.7 of the header
        float garlandAbove;
    };
    const Case cases[] = {{1, 125, 90, 68.75f, 64}, {2, 150, 105, 78, 55}, {3, 150, 105, 78, 55},
                          {4, 170, 120, 119, 20}, {5, -1, 180, -1, -10}};
    for (const Case& c : cases) {
        const eng::Size device = hometest::frameOfType(c.type);
        eng::Director::getInstance()->setFrameSize(device);
        // Set again after each change of frame: FIXED_WIDTH keeps 800 units across and derives the
        // visible height from the frame's shape, for example 1066.67 for type 1.
        eng::Director::getInstance()->setDesignResolutionSize(800, 1280, eng::ResolutionPolicy::FIXED_WIDTH);
        CreditScene* credits = openCredits(GAME_THEME_WOOD);
        ASSERT_EQ(game()->getScreenHeightType(), c.type);
        const float height = credits->getContentSize().height;
        const float header = c.header > 0 ? c.header : 0.13f * height;
        const float back = c.backDepth > 0 ? height - c.backDepth : height - 0.7f * header;
        EXPECT_FLOAT_EQ(credits->getBackButtonLine(), back) << c.type;
        EXPECT_FLOAT_EQ(node("topLeafLayer")->getPositionY(), height + c.garlandAbove) << c.type;
        // The box is centred in what the header and footer leave free. On type 1 that is 1066.67 -
        // 125 - 90 = 851.67, which puts the centre at 90 + 425.83 = 515.83.
        const float room = height - header - c.footer;
        const home::HomeLayout& layout = credits->getLayout();
        EXPECT_NEAR(layout.boxCentre.y, c.footer + room / 2, 0.01f) << c.type;
        EXPECT_EQ(node("backButton")->getColor(), eng::Color3B::WHITE) << "the wood button keeps its own colours";
    }
}

TEST_F(CreditSceneTest, OnlyTheBackButtonLeadsHomeAndAnAdAlwaysFollows) {
    openCredits();
    stage->advance(2);
    stage->pressKey(eng::KeyCode::BACK);
    stage->advance(1);
    ASSERT_NE(running(), nullptr) << "the back key does nothing here";
    // The session timer is reset and the host reports no ad available, so the one request expected
    // at the end shows that this way out does not wait for the pacing.
    game()->setSessionAdTimer(0);
    host->setAnswer("isAdAvailable", false);
    eng::Node* back = node("backButton");
    stage->touchDown(onScreen(back));
    stage->advance(0.1 + kAt);
    EXPECT_FLOAT_EQ(back->getScale(), 1.1f);
    stage->touchUp(onScreen(back));
    EXPECT_TRUE(running()->getIsLeaving());
    // At 0.31 s after the release everything has faded, but the page is still the running scene,
    // so its nodes can be read. After the next 0.1 s home has replaced it, and back and running()
    // must no longer be used.
    stage->advance(0.3 + kAt);
    EXPECT_EQ(static_cast<eng::Label*>(node("creditsTitle"))->getLetter(0)->getOpacity(), 0);
    EXPECT_EQ(stage->findAll("creditLine").front()->getOpacity(), 0);
    EXPECT_EQ(back->getOpacity(), 0);
    EXPECT_FLOAT_EQ(back->getPositionY(), running()->getContentSize().height) << "the button went back up";
    EXPECT_EQ(host->countOf("showInterstitialAd"), 0u);
    stage->advance(0.1);
    EXPECT_NE(runningHome(), nullptr) << "home 0.4 s after the release";
    EXPECT_EQ(host->countOf("showInterstitialAd"), 1u) << "whatever the pacing says";
}

TEST_F(CreditSceneTest, APressCarriedOffTheButtonStays) {
    openCredits();
    stage->advance(2);
    eng::Node* back = node("backButton");
    stage->touchDown(onScreen(back));
    stage->touchMove({400, 400});
    stage->touchUp({400, 400});
    // Longer than the 0.4 s that leaving takes, so a page that had started to leave would be gone
    // by now.
    stage->advance(0.5);
    EXPECT_FLOAT_EQ(back->getScale(), 1);
    ASSERT_NE(running(), nullptr);
    EXPECT_FALSE(running()->getIsLeaving());
}

}  // namespace
