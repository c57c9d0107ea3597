// The challenge list: its rows for challenges to play, to claim and already claimed, claiming a
// reward, the way into a challenge and back home, the empty list's message, and a player's round
// from the home screen through two challenges and back to an updated list.
#include <gtest/gtest.h>

#include <algorithm>

#include "HomeFixture.h"
#include "app/Screens.h"
#include "challenges/ChallengeCatalogue.h"
#include "challenges/ChallengeGameScene.h"
#include "challenges/ChallengeManager.h"
#include "challenges/QuestListScene.h"
#include "core/StoredKeys.h"
#include "eng/Director.h"
#include "eng/TextureCache.h"
#include "ui/HomeScene.h"
#include "ui/CreditScene.h"
#include "ui/MenuDialog.h"

namespace {

// Plays the challenge list on a simulated stage: taps and keys go in, and the running scene, the
// coins and the manager's marks are read back. The order matters, since the catalogue is written
// and the manager destroyed first, then challenges are marked completed or redeemed, and only then
// is the list opened, because its rows are built from that state. QuestListTest covers the list
// alone, while PlayerRoundTest adds dragging dice and pressing panel buttons to go through whole
// challenges. kLeaveSeconds, about 0.47, is the wait for an exit animation of 10/24 seconds with a
// small margin.
constexpr double kLeaveSeconds = 10.0 / 24.0 + 0.05;

class QuestListTest : public hometest::HomeTest {
protected:
    // The base class goes first because the lines after it already use the stage. An empty scene
    // is running before the screens are prepared, so each test opens its own first real scene.
    void SetUp() override {
        HomeTest::SetUp();
        stage->run(eng::Scene::create());
        screens::prepareWithoutSplash();
    }

    /// A catalogue of `count` challenges with idx 1 to count, each moves-limited; `extra` adds
    /// members to every challenge but the one whose idx is `bare`, which has no "rewards".
    void writeListCatalogue(int count, const std::string& extra = R"("moves": 1, "param1": 6)", int bare = -1) {
        // With a count of 1 and the default extra the text is [{"idx": 1, "title": "Challenge 1",
        // "rewards": 10, "moves": 1, "param1": 6}].
        std::string text = "[";
        for (int idx = 1; idx <= count; ++idx) {
            text += idx > 1 ? "," : "";
            text += R"({"idx": )" + std::to_string(idx) + R"(, "title": "Challenge )" + std::to_string(idx) + "\"";
            // The reward is ten times the idx, so a paid amount tells which challenge paid it. The
            // bare challenge lacks only this member; extra is still added to it.
            if (idx != bare) text += R"(, "rewards": )" + std::to_string(10 * idx);
            text += ", " + extra + "}";
        }
        writeCatalogue(text + "]");
        // Dropping the manager makes the next getInstance() start from the catalogue just written.
        // Marks must therefore be set after this call.
        ChallengeManager::destroyInstance();
    }
    QuestListScene* openList() {
        QuestListScene* list = QuestListScene::createScene();
        EXPECT_NE(list, nullptr);
        if (list) stage->run(list);
        // The second gives the rows and the message time to fade in, which the opacity checks rely
        // on.
        stage->advance(1);
        return list;
    }
    eng::Scene* running() const { return eng::Director::getInstance()->getRunningScene(); }
    ChallengeManager* manager() const { return ChallengeManager::getInstance(); }
    // Half the content size is a point in the node's own coordinates; it is converted because the
    // stage taps in world coordinates.
    static eng::Vec2 centreOf(const eng::Node* n) {
        return n->convertToWorldSpace(eng::Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2));
    }
    /// The row button of challenge `idx` in the running list, or null.
    eng::ImageView* buttonOf(int idx) const {
        // The button is looked up afresh in whatever scene is running, so no pointer from an
        // earlier list is used. On another screen the cast fails and the result is null.
        auto* list = dynamic_cast<QuestListScene*>(running());
        if (!list) return nullptr;
        for (const auto& button : list->getRowButtons())
            if (button->getTag() == idx) return button.get();
        return nullptr;
    }
    void tapRow(int idx) {
        eng::ImageView* button = buttonOf(idx);
        // An ASSERT in a helper leaves only the helper; the test that called it goes on with its
        // next line.
        ASSERT_NE(button, nullptr) << idx;
        stage->tap(centreOf(button));
    }
    static std::string textOf(eng::Node* node) {
        // A missing child and a node that is not a label both give an empty text, so the result of
        // getChildByTag() can be passed in without a check.
        auto* label = dynamic_cast<eng::Label*>(node);
        return label ? label->getString() : "";
    }
    // Level n starts at kXpUnit * n * (n + 1), so level 3 takes 12 units; levels below 2 need no
    // points.
    void reachLevel(int level) { game()->setPlayerXp(level < 2 ? 0 : RGame::kXpUnit * level * (level + 1)); }
};

TEST_F(QuestListTest, RowsOfferPlayOrClaimAndLeaveOutWhatIsClaimedOrLocked) {
    writeListCatalogue(12, R"("moves": 5)", 5);
    // Challenge 2 is completed but not redeemed, so its row offers the claim. Challenge 3 is both,
    // so it has no row.
    manager()->setCompletedChallengeAt(2);
    manager()->setCompletedChallengeAt(3);
    manager()->setRedeemChallengeAt(3);
    QuestListScene* list = openList();
    ASSERT_NE(list, nullptr);
    std::vector<int> shown;
    for (const auto& row : list->getRows()) shown.push_back(row->getTag());
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9, 10})) << "claimed 3 and locked 11, 12 are left out";

    struct Case {
        int idx;
        bool isClaim;
        const char* reward;
    };
    // The three cases are a play button, a claim button and a play button whose challenge has no
    // rewards member, which shows 0.
    for (const Case c : {Case{1, false, "10"}, Case{2, true, "20"}, Case{5, false, "0"}}) {
        SCOPED_TRACE(c.idx);
        eng::ImageView* button = buttonOf(c.idx);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getChildByTag(QuestListScene::kClaimTitleTag) != nullptr, c.isClaim);
        if (c.isClaim) {
            EXPECT_EQ(textOf(button->getChildByTag(QuestListScene::kClaimTitleTag)), "CLAIM");
            EXPECT_EQ(textOf(button->getChildByTag(QuestListScene::kClaimRewardTag)), c.reward);
            EXPECT_NE(button->getChildByTag(QuestListScene::kClaimCoinTag), nullptr);
        } else {
            bool hasReward = false;
            // The reward on a play button is found by its text among the button's children.
            // Children that are not labels read as empty and cannot match.
            for (eng::Node* child : button->getChildren()) hasReward = hasReward || textOf(child) == c.reward;
            EXPECT_TRUE(hasReward) << "the reward on the play button";
        }
    }
    for (const auto& row : list->getRows()) EXPECT_GT(row->getOpacity(), 250) << "faded in";
    EXPECT_EQ(list->getMessage(), nullptr);
}

TEST_F(QuestListTest, AClaimPaysOnceAndDimsItsButton) {
    // Challenge 3 is the bare one, completed but without a reward, to show that claiming nothing
    // still marks it redeemed.
    writeListCatalogue(3, R"("moves": 5)", 3);
    manager()->setCompletedChallengeAt(2);
    manager()->setCompletedChallengeAt(3);
    QuestListScene* list = openList();
    const int before = game()->getCoinsCount();
    tapRow(2);
    EXPECT_EQ(game()->getCoinsCount(), before + 20);
    EXPECT_TRUE(manager()->isChallengeRedeemed(2));
    EXPECT_EQ(buttonOf(2)->getOpacity(), QuestListScene::kClaimedOpacity);
    EXPECT_NE(stage->find("claimLabel"), nullptr);
    // The short wait puts the second tap clearly after the first, while the dimmed button is still
    // in the list.
    stage->advance(0.3);
    tapRow(2);
    EXPECT_EQ(game()->getCoinsCount(), before + 20) << "a second tap does nothing";
    EXPECT_EQ(list->getRows().size(), 3u) << "the row stays until the list is built again";
    tapRow(3);
    EXPECT_EQ(game()->getCoinsCount(), before + 20) << "no rewards: nothing paid";
    EXPECT_TRUE(manager()->isChallengeRedeemed(3));
    EXPECT_EQ(running(), list) << "claiming stays on the list";
}

TEST_F(QuestListTest, APlayButtonOpensItsChallengeAfterTheExitAnimation) {
    writeListCatalogue(4);
    openList();
    tapRow(3);
    // The tap only starts the exit animation; the board becomes the running scene after it.
    stage->advance(kLeaveSeconds);
    auto* board = dynamic_cast<ChallengeGameScene*>(running());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getChallengeIdx(), 3);
    // The 30 is the catalogue's 10 * 3, so the reward has travelled from the record to the board.
    EXPECT_EQ(board->getRewardCoins(), 30);
}

// The wood theme's challenge board draws the grid picture, which the home screen let go of: a
// Play starts decoding it while the list fades out, and the board draws that texture.
TEST_F(QuestListTest, APlayButtonLoadsTheGridWhileTheListFadesOut) {
    writeListCatalogue(4);
    game()->setThemeId(GAME_THEME_WOOD);
    openList();
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    textures->removeTextureForKey("grid.webp");
    ASSERT_EQ(textures->getPendingLoadCount(), 0u);
    tapRow(3);
    EXPECT_EQ(textures->getPendingLoadCount(), 1u);
    stage->advance(kLeaveSeconds);
    ASSERT_NE(dynamic_cast<ChallengeGameScene*>(running()), nullptr);
    EXPECT_NE(textures->getTextureForKey("grid.webp"), nullptr);
    eng::Director::getInstance()->finishBackgroundWork();
    EXPECT_EQ(textures->getPendingLoadCount(), 0u);
}

TEST_F(QuestListTest, TheEmptyListSaysWhetherMoreChallengesCome) {
    struct Case {
        int challenges;
        const char* message;
    };
    // Both catalogues are tried at level 3 with the same ten challenges redeemed, so their size
    // alone decides the message. The line breaks and spaces are part of the expected text.
    for (const Case c : {Case{25, "Congratulations! \n\n\n You have completed \nall Challenges!"},
                         Case{60, "Reach level 5 to unlock\n more challenges "}}) {
        SCOPED_TRACE(c.challenges);
        writeListCatalogue(c.challenges);
        reachLevel(3);
        // The marks are set again for each catalogue, because writing it has destroyed the
        // manager.
        for (int idx = 1; idx <= 10; ++idx) manager()->setRedeemChallengeAt(idx);
        QuestListScene* list = openList();
        ASSERT_NE(list->getMessage(), nullptr);
        EXPECT_EQ(list->getMessage()->getString(), c.message);
        EXPECT_GT(list->getMessage()->getOpacity(), 250);
        EXPECT_TRUE(list->getRows().empty());
    }
}

TEST_F(QuestListTest, ALongListScrollsAndAShortOneStartsAtTheTop) {
    struct Case {
        int challenges;
        bool scrolls;
    };
    for (const Case c : {Case{10, true}, Case{2, false}}) {
        SCOPED_TRACE(c.challenges);
        writeListCatalogue(c.challenges);
        QuestListScene* list = openList();
        eng::ScrollView* scroll = list->getScrollView();
        const float view = scroll->getContentSize().height;
        const float inner = scroll->getInnerContainerSize().height;
        EXPECT_EQ(inner > view, c.scrolls);
        // The inner container is at least as tall as the view. Rows are placed down from its top,
        // so a shorter container would leave two rows hanging at the wrong height.
        EXPECT_GE(inner, view);
        EXPECT_TRUE(scroll->isBounceEnabled());
        // The first row hangs 90 below the top of the list, and the list shows its top.
        const eng::Rect first = list->getRows().front()->getBoundingBox();
        EXPECT_FLOAT_EQ(first.getMidY(), inner - 90);
        EXPECT_NEAR(scroll->getScrolledPercentVertical(), 0, 0.01);
    }
}

TEST_F(QuestListTest, TheBackKeyGoesHomeAtOnceAndTheBackButtonAfterTheAnimation) {
    writeListCatalogue(3);
    openList();
    stage->pressKey(eng::KeyCode::BACK);
    // One step is enough, as the key skips the exit animation.
    stage->step();
    EXPECT_NE(dynamic_cast<HomeScene*>(running()), nullptr);

    QuestListScene* list = openList();
    eng::Node* back = stage->find("backButton");
    ASSERT_NE(back, nullptr);
    stage->tap(centreOf(back));
    EXPECT_TRUE(list->getIsLeaving());
    // 0.2 seconds is less than the 10/24 of the animation, so the list must still be running
    // although it is already marked as leaving.
    stage->advance(0.2);
    EXPECT_EQ(running(), list);
    stage->advance(kLeaveSeconds);
    EXPECT_NE(dynamic_cast<HomeScene*>(running()), nullptr);
}

TEST_F(QuestListTest, TheMenuLeadsToTheCredits) {
    writeListCatalogue(3);
    QuestListScene* list = openList();
    stage->tap(centreOf(stage->find("menuButton")));
    stage->advance(0.7);
    MenuDialog* menu = nullptr;
    for (eng::Node* child : list->getOverlayLayer()->getChildren())
        if (auto* m = dynamic_cast<MenuDialog*>(child)) menu = m;
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->getFromBoard());
    // The menu's answer is given to the list directly instead of tapping an entry, so this checks
    // what the list does with the event and not the menu's own buttons.
    list->dialogCloseEvent(RDialog::D_EVENT_CREDITS);
    stage->advance(kLeaveSeconds);
    EXPECT_NE(dynamic_cast<CreditScene*>(running()), nullptr) << "the credits";
}

/// A player's round: from the home screen into the list, a move-limited and a time-limited
/// challenge each lost and won, a reward claimed on the board and one in the list.
class PlayerRoundTest : public QuestListTest {
protected:
    // Looked up on each call, because the running scene changes during a round; it is null while
    // the list or home is showing.
    ChallengeGameScene* board() const { return dynamic_cast<ChallengeGameScene*>(running()); }
    /// Drags tray die `box` of the running board onto cell `cellIndex`.
    void dropOn(int box, int cellIndex) {
        ChallengeGameScene* b = board();
        ASSERT_NE(b, nullptr);
        DiceElement* dice = b->getTrayDice(box);
        eng::Vec2 finger = b->getBoardLayer()->convertToWorldSpace(dice->getPosition());
        stage->touchDown(finger);
        // The wait lets the die be picked up before getHeldDice() is asked for its position.
        stage->advance(0.25);
        const eng::Vec2 target = b->getGridLayer()->convertToWorldSpace(b->getGridCells().at(cellIndex).midPoint);
        const eng::Vec2 at = b->getBoardLayer()->convertToWorldSpace(b->getHeldDice()->getPosition());
        // The shift is measured from the held die, which need not be under the finger. It is
        // divided by 1.01 because the die moves that much further than the finger: a gap of 101
        // units takes a finger move of 100.
        finger = finger + (target - at) / 1.01f;
        stage->touchMove(finger);
        stage->touchUp(finger);
    }
    /// Sets up the running board so that tray die 1 dropped on cell 16 merges three twos (6 points).
    void prepareMerge() {
        ChallengeGameScene* b = board();
        ASSERT_NE(b, nullptr);
        b->putDiceOnCell(15, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
        b->putDiceOnCell(17, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
        // The tray die is set by hand so that the merge does not depend on which die the tray
        // happens to offer.
        b->getTrayDice(1)->setDiceType(DICE_TYPE_COLORED);
        b->getTrayDice(1)->setDiceLevel(DICE_LEVEL_TWO);
    }
    void pressOnPanel(const std::string& title) {
        ASSERT_NE(board(), nullptr);
        ASSERT_NE(board()->getPanel(), nullptr);
        ASSERT_TRUE(board()->getPanel()->press(title)) << title;
    }
    /// Opens the challenge `idx` from the running list.
    void play(int idx) {
        tapRow(idx);
        // The first part covers the list's exit, the rest the board's entrance. A challenge's
        // clock can already run during this wait, which the timed steps below have to count in.
        stage->advance(kLeaveSeconds + 1.5);
        ASSERT_NE(board(), nullptr);
        ASSERT_EQ(board()->getChallengeIdx(), idx);
    }
    void backToTheList() {
        // About 1.16 seconds for the panel and the board to go; the further second below lets the
        // new list's rows appear before they are tapped.
        stage->advance(0.5 + 11.0 / 24.0 + 0.2);
        ASSERT_NE(dynamic_cast<QuestListScene*>(running()), nullptr);
        stage->advance(1);
    }
};

TEST_F(PlayerRoundTest, FromHomeThroughAMoveAndATimeChallengeToAnUpdatedList) {
    // Challenge 1: a merge worth 6 in one move; challenge 2: 6 points in 3 seconds.
    writeCatalogue(R"([
        {"idx": 1, "title": "Six in a move", "rewards": 40, "moves": 1, "param1": 6},
        {"idx": 2, "title": "Six in three seconds", "rewards": 70, "time": 3, "param1": 6}])");
    // Done before the home scene is created, since that scene already counts the unlocked
    // challenges.
    ChallengeManager::destroyInstance();
    HomeScene* home = HomeScene::createScene();
    ASSERT_NE(home, nullptr);
    stage->run(home);
    stage->advance(3);
    eng::Node* tab = stage->find("challengesTab");
    ASSERT_NE(tab, nullptr);
    stage->tap(centreOf(tab));
    stage->advance(1.5);
    ASSERT_NE(dynamic_cast<QuestListScene*>(running()), nullptr);
    EXPECT_EQ(game()->getUserDataIntForKey(keys::kUnlockedChallengesOld, 0), 2) << "the home badge's count is stored";
    const int coinsAtStart = game()->getCoinsCount();

    // The move-limited challenge, lost: the one move merges nothing.
    play(1);
    // Cell 0 is on an otherwise empty board, so the only move is spent with no merge and no
    // points.
    dropOn(1, 0);
    stage->advance(1.5);
    ASSERT_EQ(board()->getOpenDialog(), ChallengeGameScene::Dialog::FAILED);
    // The failed panel first counts down its offer of a last chance; the exit is pressed once that
    // has ended.
    stage->advance(6);
    pressOnPanel("Exit");
    backToTheList();
    EXPECT_EQ(buttonOf(1)->getChildByTag(QuestListScene::kClaimTitleTag), nullptr) << "still to play";

    // Won, and claimed on the board.
    play(1);
    prepareMerge();
    dropOn(1, 16);
    stage->advance(1.5);
    ASSERT_EQ(board()->getOpenDialog(), ChallengeGameScene::Dialog::COMPLETED);
    // Pressed twice on purpose: both presses must be accepted by the panel, yet the reward of 40
    // may be paid once. No exit is pressed, as claiming leaves the board by itself.
    pressOnPanel("Claim");
    pressOnPanel("Claim");
    stage->advance(1.2);
    backToTheList();
    EXPECT_EQ(game()->getCoinsCount(), coinsAtStart + 40);
    EXPECT_EQ(buttonOf(1), nullptr) << "a claimed challenge leaves the list";

    // The time-limited challenge, lost: the time runs out.
    play(2);
    // play() has already spent about 1.55 seconds on the board, so 2 more make about 3.55 and
    // exceed the limit of 3.
    stage->advance(2);
    ASSERT_EQ(board()->getOpenDialog(), ChallengeGameScene::Dialog::FAILED);
    stage->advance(6);
    pressOnPanel("Exit");
    backToTheList();

    // Won in time, and left without claiming: the list offers the claim, which pays once.
    play(2);
    prepareMerge();
    // The drag takes 0.25 seconds, so the merge begins about 1.8 seconds after the board opened,
    // inside the limit of 3.
    dropOn(1, 16);
    stage->advance(1);
    ASSERT_EQ(board()->getOpenDialog(), ChallengeGameScene::Dialog::COMPLETED);
    // Winning is what marks the challenge completed, so leaving without a claim loses nothing and
    // the list can still pay.
    pressOnPanel("Exit");
    backToTheList();
    ASSERT_NE(buttonOf(2), nullptr);
    EXPECT_EQ(textOf(buttonOf(2)->getChildByTag(QuestListScene::kClaimTitleTag)), "CLAIM");
    tapRow(2);
    tapRow(2);
    // 40 came from the board and 70 from the list; the second tap on the row added nothing.
    EXPECT_EQ(game()->getCoinsCount(), coinsAtStart + 40 + 70);
    EXPECT_TRUE(manager()->isChallengeRedeemed(2));

    // Back home: with nothing left to play, the challenges' badge stays away.
    stage->pressKey(eng::KeyCode::BACK);
    stage->advance(3);
    ASSERT_NE(dynamic_cast<HomeScene*>(running()), nullptr);
    EXPECT_EQ(manager()->getActiveChallengesCount(), 0);
}

}  // namespace
