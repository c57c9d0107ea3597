// The out-of-coins dialog and the coins store on the headless stage: their widgets, what each
// button does, the store opened only after the out-of-coins dialog has gone, and the balance
// refreshed when a video pays.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "CaseName.h"
#include "DialogFixture.h"
#include "app/RLabel.h"
#include "eng/Label.h"
#include "host/HostBridge.h"
#include "ui/OutOfCoinDialog.h"
#include "ui/ShopDialog.h"

namespace {

using dialogtest::DialogTest;

class CoinDialogsTest : public DialogTest {};

TEST_F(CoinDialogsTest, TheOutOfCoinsDialogOffersTheStoreOrAVideo) {
    runScene();
    OutOfCoinDialog* dialog = OutOfCoinDialog::createDialog(scene);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getContentSize(), eng::Size(740, 760));
    EXPECT_EQ(textOf(dialog, "title"), "You don't have\nenough coins!");
    EXPECT_EQ(textOf(dialog, "or"), "OR");
    EXPECT_EQ(dialog->getChildByName("or")->getOpacity(), 100);
    EXPECT_EQ(textOf(dialog, "offer"), "Watch a video ad\nto get 250 coins!");
    // heightShare is the button centre's height as a share of the dialog's 760 units: 0.56 puts
    // the store button at 425.6 and 0.16 puts the video button at 121.6. Both are centred across
    // the 740 width, at 370.
    struct Button {
        const char* name;
        const char* caption;
        float heightShare;
    };
    for (const Button& b : {Button{"store", "Store", 0.56f}, Button{"watch", "Watch Ad", 0.16f}}) {
        eng::Node* button = dialog->getChildByName(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->getContentSize(), eng::Size(330, 90));
        EXPECT_EQ(button->getPosition(), eng::Vec2(370, 760 * b.heightShare));
        EXPECT_EQ(textOf(button, "caption"), b.caption);
    }
    // The close button is placed from the top right corner, 70 units in on both axes, at (670,
    // 690).
    EXPECT_EQ(dialog->getChildByName("close")->getPosition(), eng::Vec2(740 - 70, 760 - 70));
}

// One button of one dialog and what pressing it should lead to. The dialog is built through make
// because the scene it needs exists only once the test is running.
struct ButtonCase {
    const char* what;
    std::function<RDialog*(RScene*)> make;
    const char* button;
    RDialog::D_EventType result;
    std::size_t ads;
    std::size_t videos;
    bool opensTheStore;
};

class CoinDialogButtons : public CoinDialogsTest, public ::testing::WithParamInterface<ButtonCase> {};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ButtonCase. A failing case is then printed by its description and not as raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.what; }

TEST_P(CoinDialogButtons, EachButtonClosesWithItsResult) {
    const ButtonCase& c = GetParam();
    runScene();
    allowPacedAds();
    // Starts from a different option, so that finding VIDEO_OPTION_FREE_COINS later proves the
    // button set it.
    game()->setVideoOption(VIDEO_OPTION_LEVEL_UP_BONUS);
    RDialog* dialog = c.make(scene);
    // Collects results in a list, so a close callback that ran twice would show up as an extra
    // entry.
    std::vector<RDialog::D_EventType> results;
    dialog->setCloseCallback([&results](RDialog::D_EventType result) { results.push_back(result); });
    showAndSettle(dialog);
    // Drops the host calls made while the dialog was set up and shown; the counts below then
    // belong to the presses.
    host->clearCalls();
    press(dialog, c.button);
    // The second press lands while the dialog is already closing and must add no further result,
    // ad or video.
    press(dialog, c.button);
    waitForClose();
    EXPECT_EQ(results, std::vector<RDialog::D_EventType>{c.result});
    EXPECT_EQ(adsShown(), c.ads) << "a paced ad follows the close buttons only";
    EXPECT_EQ(host->countOf("showRewardVideo"), c.videos);
    if (c.videos > 0) {
        EXPECT_EQ(game()->getVideoOption(), VIDEO_OPTION_FREE_COINS) << "whatever video was asked for before";
    }
    auto* store = dynamic_cast<ShopDialog*>(stage->find("ShopDialog"));
    // In the cases that test the store itself, the lookup could return the dialog under test, so
    // only a different ShopDialog counts as opened.
    EXPECT_EQ(store != nullptr && store != dialog, c.opensTheStore);
}

RDialog* outOfCoins(RScene* scene) { return OutOfCoinDialog::createDialog(scene); }
RDialog* store(RScene* scene) { return ShopDialog::createDialog(scene); }

// The two close buttons are the only cases that expect an ad. Both video buttons ask for one video
// but report different results: D_EVENT_NONE from the out-of-coins dialog and D_EVENT_WATCH_VIDEO
// from the store. The result alone therefore does not tell whether a video follows.
INSTANTIATE_TEST_SUITE_P(
    Buttons, CoinDialogButtons,
    ::testing::Values(ButtonCase{"out of coins, close", outOfCoins, "close", RDialog::D_EVENT_CLOSE, 1, 0, false},
                      ButtonCase{"out of coins, store", outOfCoins, "store", RDialog::D_EVENT_STORE, 0, 0, true},
                      ButtonCase{"out of coins, watch", outOfCoins, "watch", RDialog::D_EVENT_NONE, 0, 1, false},
                      ButtonCase{"store, close", store, "close", RDialog::D_EVENT_CLOSE, 1, 0, false},
                      ButtonCase{"store, video row", store, "store5", RDialog::D_EVENT_WATCH_VIDEO, 0, 1, false}),
    casename::ByWhat());

TEST_F(CoinDialogsTest, TheStoreOpensOnlyOnceTheOutOfCoinsDialogHasGone) {
    runScene();
    OutOfCoinDialog* dialog = OutOfCoinDialog::createDialog(scene);
    showAndSettle(dialog);
    press(dialog, "store");
    // Brackets the hand-over: no store 0.45 s after the press, and the store open at 0.51 s. A
    // change to the length of the closing animation may need both steps adjusted.
    stage->advance(0.45);
    EXPECT_EQ(stage->find("ShopDialog"), nullptr);
    stage->advance(0.06);
    // Comparing the whole list also proves that the out-of-coins dialog is no longer open.
    EXPECT_EQ(openDialogs(), std::vector<std::string>{"ShopDialog"});
    EXPECT_TRUE(static_cast<RDialog*>(stage->find("ShopDialog"))->getIsShown());
}

TEST_F(CoinDialogsTest, TheStoreShowsTheBalanceAndTheVideoRowInTheThemesColours) {
    // The four numbers are palette indices passed to colorAt, not colours. They differ between
    // themes, so each theme lists its own.
    struct Case {
        GAME_THEME theme;
        int row, rowText, tag, tagText;
    };
    for (const Case& c : {Case{GAME_THEME_DARK, 8, 10, 12, 9}, Case{GAME_THEME_WHITE, 12, 9, 8, 10},
                          Case{GAME_THEME_WOOD, 12, 11, 8, 10}}) {
        // Starts a new scene for each theme; the palette and the dialog are fetched after it, so
        // neither is left over from the previous pass.
        runScene(c.theme);
        const ThemeProperty theme = colours();
        ShopDialog* shop = ShopDialog::createDialog(scene);
        ASSERT_NE(shop, nullptr);
        const char* what = hometest::themeName(c.theme);
        EXPECT_EQ(shop->getContentSize(), eng::Size(740, 520));
        EXPECT_EQ(textOf(shop, "title"), "Store");
        EXPECT_EQ(static_cast<eng::Label*>(shop->getChildByName("title"))->getTextColor(), eng::Color4B(theme.color6, 255))
            << what;
        eng::Node* row = shop->getChildByName("store5");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getContentSize(), eng::Size(640, 105));
        EXPECT_EQ(row->getColor(), theme.colorAt(c.row)) << what;
        EXPECT_EQ(textOf(row, "caption"), "250 Coins");
        EXPECT_FLOAT_EQ(row->getChildByName("caption")->getPositionX(), 100) << "left-aligned at 100";
        eng::Node* tag = row->getChildByName("tag");
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->getContentSize(), eng::Size(330, 106));
        EXPECT_EQ(tag->getColor(), theme.colorAt(c.tag)) << what;
        // The box is in the row's coordinates. The row is 640 wide, so the unscaled 330-unit tag
        // runs from 311 to 641; it is also one unit taller than the row, 106 against 105.
        EXPECT_FLOAT_EQ(tag->getBoundingBox().getMaxX(), 641) << "one unit past the row's end";
        EXPECT_EQ(textOf(tag, "tagCaption"), "Watch Ad");
        auto* tagCaption = static_cast<eng::Label*>(tag->getChildByName("tagCaption"));
        EXPECT_EQ(tagCaption->getTextColor(), eng::Color4B(theme.colorAt(c.tagText), 255)) << what;
        EXPECT_EQ(shop->getBalanceLabel()->getString(), std::to_string(game()->getCoinsCount()));
        EXPECT_EQ(shop->getBalanceLabel()->getTextColor(), eng::Color4B(theme.color6, 255)) << what;

        // The panel fits its rows: the title on top, the balance under it, bag and amount centred
        // together, then the video row, with no empty room left over.
        const eng::Rect title = shop->getChildByName("title")->getBoundingBox();
        const eng::Rect bag = shop->getChildByName("balanceIcon")->getBoundingBox();
        const eng::Rect amount = shop->getBalanceLabel()->getBoundingBox();
        const eng::Rect video = row->getBoundingBox();
        // Y grows upwards, so a top edge lower than the title's bottom edge means the amount
        // stands wholly under the title.
        EXPECT_LT(amount.getMaxY(), title.getMinY()) << what;
        EXPECT_GT(amount.getMinY(), video.getMaxY()) << what;
        // Measures the bag and the amount as one group, from the bag's left edge to the amount's
        // right edge, and expects its middle at 370, give or take one unit.
        EXPECT_NEAR((bag.getMinX() + amount.getMaxX()) / 2, 740 / 2.0f, 1) << what;
        EXPECT_LT(video.getMinY(), 120) << "the row stands near the panel's foot";
    }
}

TEST_F(CoinDialogsTest, AVideoWatchedWhileTheStoreIsOpenPopsTheNewBalanceWithinItsRoom) {
    struct Case {
        int coinsBefore;
        bool isShrunk;
    };
    // The second case ends at exactly 2,000,000,000 coins: ten digits, too wide for the label's
    // room at full size, yet still within a 32-bit int.
    for (const Case& c : {Case{100, false}, Case{2'000'000'000 - 250, true}}) {
        runScene();
        // Adds the difference, because the balance carries over from one pass to the next and each
        // case needs an exact starting amount.
        game()->addCoinsCount(c.coinsBefore - game()->getCoinsCount());
        ShopDialog* shop = ShopDialog::createDialog(scene);
        showAndSettle(shop);
        RLabel* balance = shop->getBalanceLabel();
        // Set by hand because no button is pressed here; the completion below then pays the free
        // coins.
        game()->setVideoOption(VIDEO_OPTION_FREE_COINS);
        handleRewardVideoCompleted("");
        // Stops at the first frame that shows a new text, so the sampling below starts together
        // with the pop. The limit of 30 frames keeps a missing refresh from looping for ever and
        // leaves it to the next check to fail.
        for (int frame = 0; frame < 30 && balance->getString() == std::to_string(c.coinsBefore); ++frame) stage->step();
        EXPECT_EQ(balance->getString(), std::to_string(c.coinsBefore + 250)) << "refreshed by the coins' event";
        // The content width is the unscaled one. A text 250 units wide in 200 units of room would
        // get a scale of 0.8 and pop to 1.0, while a text that fits keeps 1 and pops to 1.25.
        const float fitted = std::min(1.0f, ShopDialog::kWidestBalance / balance->getContentSize().width);
        EXPECT_EQ(fitted < 1, c.isShrunk);
        float largest = 0;
        // Keeps the largest scale over six frames, since the frame in which the pop peaks is not
        // fixed; by the sixth the label must be back at its fitted scale.
        for (int frame = 0; frame < 6; ++frame) {
            stage->step();
            largest = std::max(largest, balance->getScale());
        }
        EXPECT_NEAR(largest, fitted * 1.25f, 0.01f) << "popped";
        EXPECT_FLOAT_EQ(balance->getScale(), fitted) << "and back within its 200 units";
        EXPECT_LE(balance->getContentSize().width * balance->getScale(), ShopDialog::kWidestBalance + 0.01f);
    }
}

TEST_F(CoinDialogsTest, TheStoresVideoRowPaysTheFreeCoinsAfterTheStoreHasGone) {
    runScene();
    ShopDialog* shop = ShopDialog::createDialog(scene);
    showAndSettle(shop);
    press(shop, "store5");
    // The press alone only starts the closing; the request reaches the host once the dialog has
    // gone.
    EXPECT_EQ(host->countOf("showRewardVideo"), 0u) << "not before the store has slid away";
    waitForClose();
    ASSERT_EQ(host->countOf("showRewardVideo"), 1u);
    // Read after the video was requested and before it completes, so the 250 coins can only come
    // from the completion. The test sets no video option itself, so the row has to have chosen the
    // free coins.
    const int coins = game()->getCoinsCount();
    handleRewardVideoCompleted("");
    EXPECT_EQ(game()->getCoinsCount(), coins + 250);
}

}  // namespace
