// The result panels of the endless board on the headless stage: the game-over panel with its
// keep-playing countdown and its offers, the level-up panel with its bonus or ranking, the level
// ring and number, the title's falling and hopping letters (which never outlive their panel), the
// level bonus, the rate prompt after a level-up, and what the panels tell the host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "CaseName.h"
#include "board/ResultPanel.h"
#include "board/SavedGameFile.h"
#include "board/ScoreRules.h"
#include "core/GameConstants.h"
#include "core/StoredKeys.h"
#include "eng/Director.h"
#include "host/HostBridge.h"
#include "ui/PopUpMessage.h"

namespace {

using board::ResultPanel;
using board_test::BoardFixture;

// Keys under which the title's timers are scheduled on the scene. They are compared as text, so
// the uneven capitals, LvUp in one and lvUp in the other, have to stay as they are. Each panel has
// its own pair, which lets a test ask about one panel's title without meeting the other's.
constexpr const char* kGameOverFalling = "GS_GO_Falling_Animation";
constexpr const char* kGameOverHopping = "GS_GO_Animation";
constexpr const char* kLevelUpFalling = "GS_LvUp_Falling_Animation";
constexpr const char* kLevelUpHopping = "GS_lvUp_Animation";

/// The experience at which `level` begins (level 1 at 0).
int levelXp(int level) { return level <= 1 ? 0 : 6 * level * (level + 1); }

// Drives a board up to a result panel and then reads the panel by time. reachLevel and endGame
// note in openedAt the moment just before the panel opens, and advanceTo counts from there, so
// times in the tests are seconds since the opening. The panel is fetched from scene at each use,
// which keeps it right after a new board but needs scene to be set.
class ResultPanelTest : public BoardFixture {
protected:
    explicit ResultPanelTest(GAME_THEME theme = GAME_THEME_DARK) : BoardFixture(theme) { usesFreshProfile = true; }

    RGame* game() const { return RGame::getInstance(); }
    const ResultPanel& panel() const { return scene->getResultPanel(); }
    eng::ImageView* button(int tag) const { return panel().getButton(tag); }
    // A node's position is given in its parent's coordinates, so the parent does the conversion;
    // the node must be attached to one.
    eng::Vec2 worldOf(const eng::Node* node) const { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    // Presses with a real tap on the stage, so anything covering or disabling the button counts.
    // The ASSERTs leave only this helper, not the calling test, which goes on after a hidden or
    // missing button has been reported.
    void press(int tag) {
        eng::ImageView* target = button(tag);
        ASSERT_NE(target, nullptr) << "no button " << tag;
        ASSERT_TRUE(target->isVisible()) << "button " << tag << " is hidden";
        stage->tap(worldOf(target));
    }
    bool isOnStage() const { return eng::Director::getInstance()->getRunningScene() == scene; }

    /// A new board for a player with exactly `xp` experience.
    void startAtXp(int xp) {
        // The old board goes before the experience changes, and the new one is built afterwards so
        // that it starts from the new value. The difference may be negative: from 336 to 335 it
        // adds -1, which lets one test come to the same level several times.
        scene = nullptr;
        stage.reset();
        game()->addPlayerXp(xp - game()->getPlayerXp());
        startBoard();
    }
    /// Places a six (which merges with nothing here) from the left tray on `cellIndex`.
    void placeSix(int cellIndex) {
        setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_SIX);
        dropOn(1, cellIndex);
        ASSERT_TRUE(cell(cellIndex).isAllocated);
    }
    /// A board one point below `level`: its next move reaches the level and its check announces it.
    /// `hasVideo`: whether the host has a rewarded video ready.
    void reachLevel(int level, bool hasVideo = false, std::initializer_list<int> emptyCells = {}) {
        // For level 7 the experience begins at 6 * 7 * 8 = 336, so the board starts at 335 and the
        // single point of the move below reaches the level.
        startAtXp(levelXp(level) - 1);
        // The answer must be in place before the move, because the panel asks the host about a
        // video when it opens.
        host->setAnswer("isAdAvailable", hasVideo);
        if (emptyCells.size() > 0) fillAllBut(emptyCells);
        ASSERT_EQ(game()->getCurrentLevel(), level - 1);
        ASSERT_EQ(scene->getShownLevel(), level - 1);
        // Forgets what building the board told the host, so that the calls and events read later
        // come from the move and its panel.
        host->clearCalls();
        scene->sounds.clear();
        setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_SIX);
        // The drop is made in its three parts instead of with dropOn, so that openedAt can be
        // taken right before the finger lifts, the step that opens the panel.
        pickUp(1);
        moveHeldTo(cellInWorld(15));
        openedAt = stage->now();
        stage->touchUp(finger);
    }
    /// Fills the board: the game-over panel opens.
    void endGame() {
        // An empty list of exceptions fills every cell. The dice are put there without a move, so
        // score and experience stay as they were, and the explicit check then finds the game over
        // and opens the panel.
        fillAllBut({});
        openedAt = stage->now();
        ASSERT_TRUE(scene->checkGameOverCondition());
    }
    std::vector<std::string> eventsSent() const {
        std::vector<std::string> names;
        for (const auto& call : host->callsTo("trackEvent")) names.push_back(std::get<std::string>(call.arguments.at(0)));
        return names;
    }
    /// The parameters of the last `event` sent, or "(not sent)".
    std::string paramsOf(const std::string& event) const {
        // Later calls overwrite earlier ones, so the last event wins. The start value keeps an
        // event that was never sent apart from one sent with empty parameters, which is what the
        // milestones carry.
        std::string params = "(not sent)";
        for (const auto& call : host->callsTo("trackEvent"))
            if (std::get<std::string>(call.arguments.at(0)) == event) params = std::get<std::string>(call.arguments.at(1));
        return params;
    }
    int ratePrompts() const {
        int count = 0;
        // Other children of the overlay, such as a panel's layer, give null in the cast and are
        // passed over.
        for (eng::Node* child : scene->getOverlayLayer()->getChildren())
            if (auto* prompt = dynamic_cast<PopUpMessage*>(child); prompt && prompt->getKind() == POPUP_RATE_APP) ++count;
        return count;
    }
    /// Runs the clock on to `seconds` after the panel opened.
    void advanceTo(double seconds) {
        // Works toward a moment and not by a duration, so frames already spent, for instance by a
        // tap, do not add up over several calls. A moment already past leaves the clock alone.
        const double rest = openedAt + seconds - stage->now();
        if (rest > 0) stage->advance(rest);
    }
public:
    // The lambdas of the Removal cases get the fixture from outside the class and cannot reach its
    // protected members; these public wrappers are their way in.
    void leaveBoard() { scene->exitAnimation(); }
    void continueAfterVideo() {
        // Stands in for a reward video watched to its end: it sends the event the board listens
        // for and gives it a quarter of a second to act.
        game()->sendCustomEvent(kEventVideoGameOver, true);
        stage->advance(0.25);
    }
    // Two ways to lose the panel: with clean-up the whole overlay is emptied, without it only the
    // panel's layer is detached and its own clean-up is not run.
    void clearOverlay(bool cleanup) {
        eng::LayerColor* overlay = scene->getOverlayLayer();
        if (cleanup)
            overlay->removeAllChildrenWithCleanup(true);
        else
            panel().getLayer()->removeFromParentAndCleanup(false);
    }
    void pressNow(int tag) { press(tag); }

protected:
    std::string cohort() const { return "cohort_" + std::to_string(game()->getCohort()); }
    /// How far the title's letters fall: 0.07 of the board's height plus the header, in panel units.
    float titleFall() const {
        return 0.07f * scene->getBoardLayout().boardHeight + scene->getBoardLayout().metrics.headerHeight;
    }

    /// When the panel opened, on the stage's clock.
    double openedAt = 0;
};

// The game-over panel.

TEST_F(ResultPanelTest, TheFirstGameOverOffersTheLastChanceAndTheSecondTheBonusCoins) {
    struct Offer {
        std::string text;
        float fontSize;
        VIDEO_OPTIONS option;
        bool skipsHomeAd;
    };
    // The order is the order of play. The first game over offers the continue, which must be used
    // up before the second one can offer the coins.
    const Offer offers[] = {{"LAST CHANCE!", 45, VIDEO_OPTION_KEEP_PLAYING, false},
                            {"400 BONUS COINS!", 40, VIDEO_OPTION_GAME_OVER_BONUS, true}};
    for (const Offer& offer : offers) {
        SCOPED_TRACE(offer.text);
        endGame();
        eng::Label* label = panel().getOfferLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), offer.text);
        EXPECT_FLOAT_EQ(label->getFontSize(), offer.fontSize);
        // At 1.5 s the button has been fading in since 1.08 s, and the countdown, which hides it
        // at about 5.08 s, is still running.
        stage->advance(1.5);
        host->clearCalls();
        press(ResultPanel::kKeepPlayingTag);
        EXPECT_EQ(game()->getVideoOption(), offer.option);
        EXPECT_EQ(scene->getSkipHomeAd(), offer.skipsHomeAd);
        EXPECT_EQ(host->countOf("showRewardVideo"), 1u);
        // Only the first offer leads on to another game over on this board, so the loop ends here
        // once the bonus has been checked.
        if (offer.option != VIDEO_OPTION_KEEP_PLAYING) break;
        // The video was watched: the board goes into tap-to-clear and the player clears seven dice.
        game()->sendCustomEvent(kEventVideoGameOver, true);
        stage->advance(0.3);
        ASSERT_TRUE(scene->getIsTapToClear());
        EXPECT_FALSE(panel().isShown());
        // Seven taps use up the clearing: the mode is on before the loop and off after it. Filling
        // the board again then brings the second game over.
        for (int index = 0; index < 7; ++index) stage->tap(cellInWorld(index));
        ASSERT_FALSE(scene->getIsTapToClear());
    }
}

TEST_F(ResultPanelTest, TheBonusVideoPaysOnceAndThePanelTakesNoSecondPress) {
    // The first game over's continue, then a second full grid: the bonus is on offer.
    endGame();
    stage->advance(1.5);
    press(ResultPanel::kKeepPlayingTag);
    handleRewardVideoCompleted("");
    stage->advance(0.3);
    ASSERT_TRUE(scene->getIsTapToClear());
    for (int index = 0; index < 7; ++index) stage->tap(cellInWorld(index));
    endGame();
    stage->advance(1.5);
    setCoins(0);
    host->clearCalls();
    // The place is remembered while the button is surely there. The second tap goes straight to
    // this point, because press would stop at a button that has been hidden or removed in the
    // meantime.
    const eng::Vec2 offer = worldOf(button(ResultPanel::kKeepPlayingTag));
    press(ResultPanel::kKeepPlayingTag);
    handleRewardVideoCompleted("");
    stage->advance(0.3);
    ASSERT_EQ(game()->getCoinsCount(), kGameOverBonusVideoReward);
    const eng::ValueMap stored = storedOnDisk();
    // A missing key becomes -1, which no coin count equals, so coins that were never written show
    // up as a clear failure.
    EXPECT_EQ(stored.count(keys::kCoins) ? stored.at(keys::kCoins).asInt() : -1, kGameOverBonusVideoReward)
        << "the coins are written with the reward";
    // The board is still there for a moment before it leaves: the offer takes no second press.
    ASSERT_TRUE(isOnStage());
    stage->tap(offer);
    EXPECT_EQ(host->countOf("showRewardVideo"), 1u);
    // Should the second press have started another video, it is completed here, so that a double
    // payment would also appear in the coin count below.
    if (host->countOf("showRewardVideo") > 1) handleRewardVideoCompleted("");
    EXPECT_EQ(game()->getCoinsCount(), kGameOverBonusVideoReward);
}

TEST_F(ResultPanelTest, AContinuedGameIsOneEntryOfTheBestScoresWithItsFinalScore) {
    // Puts 117 at the top of the list first, so the game's 15 points can only come second and the
    // two kinds of entry cannot be mixed up.
    game()->setGameHighScore(117);
    game()->currentScoreReport(117, true, false);
    // Three fives: 15 points.
    put(14, DICE_LEVEL_FIVE);
    put(16, DICE_LEVEL_FIVE);
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_FIVE);
    dropOn(1, 15);
    stage->advance(1);
    ASSERT_EQ(scene->getCurrentScore(), 15);
    endGame();
    EXPECT_EQ(game()->getScoreReportAt(1), 15);
    continueAfterVideo();
    ASSERT_TRUE(scene->getIsTapToClear());
    for (int index = 0; index < 7; ++index) stage->tap(cellInWorld(index));
    endGame();
    // The game has been over twice with 15 points. Were each game over reported as a game of its
    // own, the third place would hold another 15 and not 0.
    const std::vector<int> ranks{game()->getScoreReportAt(0), game()->getScoreReportAt(1), game()->getScoreReportAt(2)};
    EXPECT_EQ(ranks, (std::vector<int>{117, 15, 0}));
}

TEST_F(ResultPanelTest, TheGameOverPanelShowsTheGameAndPlaysItsSound) {
    setCoins(450);
    game()->setGameHighScore(1234);
    endGame();
    EXPECT_EQ(scene->getOverlayLayer()->getChildByName(ResultPanel::kGameOverName), panel().getLayer());
    ASSERT_NE(panel().getTitle(), nullptr);
    EXPECT_EQ(panel().getTitle()->getString(), "Game Over");
    EXPECT_EQ(panel().getLevelNumber()->getString(), std::to_string(scene->getShownLevel()));
    EXPECT_NE(panel().findLabel(":  " + std::to_string(game()->getPlayerXp())), nullptr);
    EXPECT_NE(panel().findLabel(":  " + std::to_string(scene->getCurrentScore())), nullptr);
    EXPECT_NE(panel().findLabel(":  1234"), nullptr);
    for (const char* caption : {"XP", "Score", "Best", "LEVEL", "Continue", "Ranking", "Watch Ad"})
        EXPECT_NE(panel().findLabel(caption), nullptr) << caption;
    EXPECT_TRUE(played("sounds/gameover.mp3"));
    EXPECT_TRUE(scene->getIsResultPanelShown());
    EXPECT_TRUE(scene->getIsGameFinished());
}

// The bar waits until 1.08 s, when its button starts to appear, and then drains for four seconds
// to about 5.08 s. The checks stand close on both sides of the two moments: 1.07, 5.07 and 5.07 +
// 0.03 = 5.10.
TEST_F(ResultPanelTest, TheCountdownRevealsRankingAndContinueAfterFourSecondsPressedOrNot) {
    endGame();
    eng::ProgressTimer* bar = panel().getCountdownBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getType(), eng::ProgressTimer::Type::BAR);
    EXPECT_EQ(bar->getMidpoint(), eng::Vec2(0, 0));
    EXPECT_EQ(bar->getBarChangeRate(), eng::Vec2(1, 0));
    auto shown = [this] {
        return std::vector<bool>{button(ResultPanel::kKeepPlayingTag)->isVisible(), button(ResultPanel::kRankingTag)->isVisible(),
                                 button(ResultPanel::kGameOverContinueTag)->isVisible()};
    };
    const std::vector<bool> during{true, false, false}, after{false, true, true};
    EXPECT_EQ(shown(), during);
    advanceTo(1.07);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    EXPECT_EQ(bar->getOpacity(), 0);
    advanceTo(2);
    // At 2 s the bar has run for 0.92 of its 4 seconds and should show 100 - 23 = 77 percent.
    EXPECT_NEAR(bar->getPercentage(), 100 - 100 * (2.0 - 1.08) / 4, 0.01);
    press(ResultPanel::kKeepPlayingTag);  // a video that never comes back does not stop the countdown
    advanceTo(5.07);
    EXPECT_EQ(shown(), during);
    EXPECT_GT(bar->getPercentage(), 0);
    stage->advance(0.03);
    EXPECT_EQ(shown(), after);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
}

TEST_F(ResultPanelTest, EveryPartFadesInOnItsMomentWithinHalfASecond) {
    // Three different numbers, so that each row's value is its own label.
    startAtXp(50);
    game()->setGameHighScore(1234);
    endGame();
    const board::ResultPanel& shown = panel();
    // The separators carry the same name, so only their order among the children tells them apart;
    // the table below gives the first one the earlier delay.
    std::vector<eng::Node*> separators;
    for (eng::Node* child : shown.getLayer()->getChildren())
        if (child->getName() == "separator") separators.push_back(child);
    ASSERT_EQ(separators.size(), 2u);
    const std::string xp = ":  " + std::to_string(game()->getPlayerXp());
    const std::string score = ":  " + std::to_string(scene->getCurrentScore());
    const std::string best = ":  " + std::to_string(game()->getGameHighScore());
    struct Part {
        const char* what;
        eng::Node* node;
        double delay, seconds;
        int opacity;
    };
    const std::vector<Part> parts = {
        {"backdrop", scene->getOverlayLayer(), 0, 0.3, 250},
        {"title", shown.getTitle(), 0.18, 0.5, 255},
        {"ring", shown.getLevelRing(), 0.36, 0.5, 255},
        {"fill", shown.getLevelFill(), 0.36, 0.5, 255},
        {"level number", shown.getLevelNumber(), 0.36, 0.5, 255},
        {"LEVEL", shown.findLabel("LEVEL"), 0.36, 0.5, 255},
        {"XP", shown.findLabel("XP"), 0.54, 0.5, 255},
        {"XP value", shown.findLabel(xp), 0.54, 0.5, 255},
        {"first separator", separators[0], 0.63, 0.5, 100},
        {"Score", shown.findLabel("Score"), 0.72, 0.5, 255},
        {"score value", shown.findLabel(score), 0.72, 0.5, 255},
        {"second separator", separators[1], 0.81, 0.5, 100},
        {"Best", shown.findLabel("Best"), 0.9, 0.5, 255},
        {"best value", shown.findLabel(best), 0.9, 0.5, 255},
        {"Ranking", button(ResultPanel::kRankingTag), 1.08, 0.5, 255},
        {"keep playing", button(ResultPanel::kKeepPlayingTag), 1.08, 0.5, 255},
        {"Continue", button(ResultPanel::kGameOverContinueTag), 1.26, 0.5, 255},
    };
    // The opacity of every part at every frame of the first two seconds.
    std::map<const char*, std::vector<std::pair<double, int>>> seen;
    // Collects first and judges afterwards, so each part is measured on the same run. Ranking and
    // Continue are still hidden by the countdown during these two seconds, but their opacity
    // changes all the same and can be read.
    while (stage->now() - openedAt < 2) {
        for (const Part& part : parts) {
            ASSERT_NE(part.node, nullptr) << part.what;
            // The map is keyed by the address of the name, not by its letters. That works because
            // both loops take the pointer from the same parts list.
            seen[part.what].emplace_back(stage->now() - openedAt, part.node->getOpacity());
        }
        stage->step();
    }
    // A fade starts and ends on a frame, not exactly on its moment. One frame on either side is
    // therefore left out of the check for values in between; the tiny extra absorbs rounding. For
    // the title, with a delay of 0.18 s and a length of 0.5 s, that check covers the time from
    // just after 0.18 to just before 0.68.
    constexpr double kFrame = eng::HeadlessStage::kFrame + 1e-6;
    for (const Part& part : parts) {
        SCOPED_TRACE(part.what);
        for (const auto& [time, opacity] : seen[part.what]) {
            if (time <= part.delay) {
                EXPECT_EQ(opacity, 0) << "at " << time;
            }
            if (time >= part.delay + part.seconds) {
                EXPECT_EQ(opacity, part.opacity) << "at " << time;
            }
            if (time > part.delay + kFrame && time < part.delay + part.seconds - kFrame) {
                EXPECT_GT(opacity, 0) << "at " << time;
                EXPECT_LT(opacity, part.opacity) << "at " << time;
            }
        }
    }
}

// The theme's own number picks the name, so the empty first entry only fills place 0. A further
// theme needs its entry here, and the names may hold only letters and digits, as GoogleTest builds
// test names from them.
std::string themeName(const ::testing::TestParamInfo<GAME_THEME>& info) {
    const char* const themes[] = {"", "Dark", "White", "Wood"};
    return themes[info.param];
}

// The theme has to reach the board fixture's constructor. GetParam can already be used there,
// since GoogleTest sets the parameter before it creates the test object.
class PanelThemes : public ::testing::WithParamInterface<GAME_THEME>, public ResultPanelTest {
protected:
    PanelThemes() : ResultPanelTest(GetParam()) {}
};

TEST_P(PanelThemes, TheBackdropAndTheSeparatorsTakeTheThemesOpacities) {
    const std::map<GAME_THEME, std::pair<int, int>> expected = {
        {GAME_THEME_DARK, {250, 100}}, {GAME_THEME_WHITE, {250, 255}}, {GAME_THEME_WOOD, {250, 0}}};
    const auto [backdrop, separator] = expected.at(GetParam());
    EXPECT_EQ(board::backdropOpacity(GetParam()), backdrop);
    EXPECT_EQ(board::separatorOpacity(GetParam()), separator);
    endGame();
    // After two seconds the fades checked here are over; the later separator ends at 0.81 + 0.5 =
    // 1.31 s.
    advanceTo(2);
    eng::LayerColor* overlay = scene->getOverlayLayer();
    EXPECT_EQ(overlay->getOpacity(), backdrop);
    EXPECT_EQ(overlay->getColor(), game()->getSEL_ThemeProperty().color0) << "the board's own background";
    for (eng::Node* child : panel().getLayer()->getChildren()) {
        if (child->getName() == "separator") {
            EXPECT_EQ(child->getOpacity(), separator);
        }
    }
    const bool isWood = GetParam() == GAME_THEME_WOOD;
    // White as a tint leaves an image's own colours unchanged, so a white ring is an untinted one.
    EXPECT_EQ(panel().getLevelRing()->getColor() == eng::Color3B::WHITE, isWood) << "the ring is tinted but in wood";

    game()->sendCustomEvent(kEventVideoGameOver, true);
    stage->advance(0.3);
    EXPECT_EQ(overlay->getOpacity(), 10);
    EXPECT_EQ(overlay->getColor(), eng::Color3B::BLACK) << "other dialogs darken the overlay in black";
}

INSTANTIATE_TEST_SUITE_P(Themes, PanelThemes, ::testing::Values(GAME_THEME_DARK, GAME_THEME_WHITE, GAME_THEME_WOOD),
                         themeName);

// The title.

TEST_F(ResultPanelTest, TheTitlesLettersFallInOneAfterAnotherThenHopEveryThreeSeconds) {
    // The first letter starts to fall at 0.5 s and each following one 0.15 s later, every fall
    // taking 0.5 s. The eighth thus starts at 0.5 + 7 * 0.15 = 1.55 s and lands at 2.05 s. Hops
    // begin at 3 s and again at 6 s: 0.3 s up by 20 and back down by 3.7 s.
    endGame();
    eng::Label* title = panel().getTitle();
    ASSERT_NE(title, nullptr);
    std::vector<eng::LabelLetter*> letters;
    for (std::size_t i = 0; i < title->getStringLength(); ++i)
        if (eng::LabelLetter* letter = title->getLetter(i)) letters.push_back(letter);
    ASSERT_EQ(letters.size(), 8u) << "the space has no letter and counts for no delay";
    // Noted before any time passes, since later positions are judged against the raised ones.
    std::vector<eng::Vec2> raised;
    for (eng::LabelLetter* letter : letters) raised.push_back(letter->getPosition());
    const float fall = titleFall();
    const eng::Vec2 layerPoint = panel().getLayer()->convertToNodeSpace(worldOf(title));
    // The label itself is placed higher by the length of the fall, and its letters come down from
    // there to 0.98 of the board's height; the label does not move.
    EXPECT_NEAR(layerPoint.y, 0.98f * scene->getBoardLayout().boardHeight + fall, 0.01f);

    EXPECT_TRUE(scene->isScheduled(kGameOverFalling));
    EXPECT_TRUE(scene->isScheduled(kGameOverHopping));
    advanceTo(0.49);
    EXPECT_EQ(letters[0]->getOpacity(), 0);
    EXPECT_EQ(letters[0]->getPosition(), raised[0]);
    advanceTo(0.5 + 0.5 + 0.01);
    EXPECT_FALSE(scene->isScheduled(kGameOverFalling)) << "the fall runs once";
    EXPECT_NEAR(letters[0]->getPositionY(), raised[0].y - fall, 0.01f);
    EXPECT_EQ(letters[0]->getOpacity(), 255);
    EXPECT_EQ(letters[7]->getPosition(), raised[7]) << "the eighth letter starts 1.05 s after the first";
    advanceTo(0.5 + 1.05 + 0.5 + 0.01);
    for (std::size_t k = 0; k < letters.size(); ++k) EXPECT_NEAR(letters[k]->getPositionY(), raised[k].y - fall, 0.01f) << k;

    // A hop starts on the frame its timer fires: within a frame of its moment, one frame's move.
    constexpr float kOneFrameOfHop = 20 / 0.3f / 60;
    advanceTo(3 + 0.3);
    EXPECT_NEAR(letters[0]->getPositionY(), raised[0].y - fall + 20, kOneFrameOfHop);
    EXPECT_NEAR(letters[0]->getPositionX(), raised[0].x + 1, 0.1f);
    EXPECT_NEAR(letters[7]->getPositionY(), raised[7].y - fall, 0.01f) << "not yet hopping";
    advanceTo(3 + 0.7 + 0.05);
    EXPECT_NEAR(letters[0]->getPositionY(), raised[0].y - fall, 0.01f);
    advanceTo(6 + 0.3);
    EXPECT_NEAR(letters[0]->getPositionY(), raised[0].y - fall + 20, kOneFrameOfHop) << "and again three seconds later";
}

// One way in which a panel goes away. at is in seconds after the panel opened and decides what the
// title is doing at that moment; remove acts through the fixture's public helpers.
struct Removal {
    const char* what;
    bool isLevelUp;
    double at;
    std::function<void(ResultPanelTest&)> remove;
    /// Whether the board is left behind (the scene replaced) afterwards.
    bool leaves = false;
};

// GoogleTest finds this by its name and argument type and prints the case's words in its reports
// instead of the raw bytes of the struct.
void PrintTo(const Removal& removal, std::ostream* out) { *out << removal.what; }

class LettersAndTheirPanel : public ResultPanelTest, public ::testing::WithParamInterface<Removal> {};

// Whatever takes the panel away, its title's timers go with it: a fall or hop after that would
// move letters that are gone (the address checker catches it).
TEST_P(LettersAndTheirPanel, NeverOutliveThePanel) {
    const Removal& removal = GetParam();
    if (removal.isLevelUp) {
        // A video is ready for each level-up case, because one of them presses Bonus, a button
        // that exists only then.
        reachLevel(12, true);
    } else {
        endGame();
    }
    ASSERT_TRUE(panel().isShown());
    const char* falling = removal.isLevelUp ? kLevelUpFalling : kGameOverFalling;
    const char* hopping = removal.isLevelUp ? kLevelUpHopping : kGameOverHopping;
    advanceTo(removal.at);
    removal.remove(*this);
    EXPECT_FALSE(panel().isShown());
    EXPECT_FALSE(scene->isScheduled(falling));
    EXPECT_FALSE(scene->isScheduled(hopping));
    // After half a second the board has been replaced. scene is cleared so that the check at the
    // end does not ask a board that is gone.
    if (removal.leaves) {
        stage->advance(0.5);
        scene = nullptr;
    }
    // Eight seconds span more than two of the three-second hop periods, so a timer left behind
    // would surely fire.
    stage->advance(8);
    if (scene) {
        EXPECT_FALSE(scene->isScheduled(hopping));
    }
}

// The times pick the phase of the title. On the game-over panel 0.2 lies before the first letter's
// start at 0.5, 0.6 and 1.2 lie within the falls, which last until 2.05, and 3.2 is in the first
// letter's hop between 3 and 3.7.
INSTANTIATE_TEST_SUITE_P(
    Removals, LettersAndTheirPanel,
    ::testing::Values(
        Removal{"the board left before the fall", false, 0.2, [](ResultPanelTest& t) { t.leaveBoard(); }, true},
        Removal{"the keep-playing continue while the letters fall", false, 0.6,
                [](ResultPanelTest& t) { t.continueAfterVideo(); }},
        Removal{"the overlay cleared in the middle of a hop", false, 3.2,
                [](ResultPanelTest& t) { t.clearOverlay(true); }},
        Removal{"the panel taken off without clean-up", false, 1.2, [](ResultPanelTest& t) { t.clearOverlay(false); }},
        Removal{"the level-up bonus before the fall", true, 0.3,
                [](ResultPanelTest& t) { t.pressNow(ResultPanel::kBonusTag); }},
        Removal{"the level-up continue while the letters fall", true, 0.8,
                [](ResultPanelTest& t) { t.pressNow(ResultPanel::kLevelUpContinueTag); }}),
    casename::ByWhat());

// The level group.

TEST_F(ResultPanelTest, TheLevelUpPanelFillsTheRingAndChangesTheNumberAfterTheFill) {
    // Level 20 is chosen by the checks below: going from 19 to 20 also moves the number, from the
    // place of the teens to the middle. The ring fills from about 1.44 to 2.44 s, the old number
    // shrinks away by about 2.85 s, and the new one has grown to full size by 3.3 s.
    reachLevel(20);
    EXPECT_EQ(scene->getOverlayLayer()->getChildByName(ResultPanel::kLevelUpName), panel().getLayer());
    EXPECT_EQ(panel().getTitle()->getString(), "Level Up");
    // The board's own level changes at once, while the number on the panel still reads 19 until
    // its animation swaps it.
    EXPECT_EQ(scene->getShownLevel(), 20) << "announced at once";
    EXPECT_TRUE(played("sounds/LevelUp.mp3"));
    for (int tag : {ResultPanel::kRankingTag, ResultPanel::kLevelUpContinueTag}) EXPECT_TRUE(button(tag)->isVisible()) << tag;
    EXPECT_EQ(panel().getCountdownBar(), nullptr) << "no countdown";
    eng::ProgressTimer* fill = panel().getLevelFill();
    eng::Label* number = panel().getLevelNumber();
    const float width = scene->getBoardLayout().metrics.visibleWidth;
    EXPECT_EQ(number->getString(), "19");
    EXPECT_FLOAT_EQ(number->getPositionX(), 0.4965f * width);
    advanceTo(1.43);
    EXPECT_FLOAT_EQ(fill->getPercentage(), 0);
    advanceTo(1.94);
    EXPECT_NEAR(fill->getPercentage(), 50, 0.01);
    advanceTo(2.45);
    EXPECT_FLOAT_EQ(fill->getPercentage(), 100);
    EXPECT_EQ(number->getString(), "19");
    advanceTo(2.84);
    EXPECT_LT(number->getScale(), 0.1f) << "shrunk away";
    advanceTo(2.86);
    EXPECT_EQ(number->getString(), "20");
    EXPECT_FLOAT_EQ(number->getPositionX(), 0.5f * width);
    advanceTo(3.3);
    EXPECT_FLOAT_EQ(number->getScale(), 1);
}

struct FillCase {
    const char* what;
    bool reachesLevel;
};

void PrintTo(const FillCase& c, std::ostream* out) { *out << c.what; }

class GameOverFill : public ResultPanelTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(GameOverFill, RunsToTheProgressOrToAFullRingAndTheNewLevel) {
    const FillCase& c = GetParam();
    // The move onto the last empty cell reaches the next level, or does not.
    startAtXp(c.reachesLevel ? levelXp(8) - 1 : levelXp(8) + 10);
    const int before = scene->getShownLevel();
    fillAllBut({15});
    // Worked out before the move, with its one point added, so that the expected fill does not
    // rest on what the board reports afterwards. It is used only when no level is reached;
    // otherwise the ring runs to 100.
    const float progress = game()->getLevelProgress(scene->getSessionXp() + 1);
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_SIX);
    pickUp(1);
    moveHeldTo(cellInWorld(15));
    openedAt = stage->now();
    stage->touchUp(finger);
    ASSERT_EQ(game()->getCurrentLevel() > before, c.reachesLevel);
    // The same move fills the board and may reach a level. The game over takes precedence, and the
    // level is then shown by that panel's ring and number.
    EXPECT_EQ(scene->getOverlayLayer()->getChildByName(ResultPanel::kLevelUpName), nullptr) << "only the game-over panel";
    ASSERT_EQ(scene->getOverlayLayer()->getChildByName(ResultPanel::kGameOverName), panel().getLayer());
    eng::Label* number = panel().getLevelNumber();
    EXPECT_EQ(number->getString(), std::to_string(before));
    advanceTo(2.45);
    EXPECT_FLOAT_EQ(panel().getLevelFill()->getPercentage(), c.reachesLevel ? 100 : progress);
    advanceTo(3.3);
    const int after = c.reachesLevel ? before + 1 : before;
    EXPECT_EQ(number->getString(), std::to_string(after));
    EXPECT_EQ(scene->getShownLevel(), after);
    EXPECT_FLOAT_EQ(number->getScale(), 1);
}

INSTANTIATE_TEST_SUITE_P(Moves, GameOverFill,
                         ::testing::Values(FillCase{"a plain filling move", false},
                                           FillCase{"a filling move at a new level", true}),
                         [](const ::testing::TestParamInfo<FillCase>& info) { return info.index ? "NewLevel" : "Plain"; });

TEST(LevelNumberPlace, IsALittleLeftForTheTeens) {
    // The rows at 10, 11, 19 and 20 mark both edges of the shifted range, and 111 shows that the
    // whole number counts, not its last two digits.
    const std::pair<int, float> cases[] = {{1, 0.5f}, {10, 0.5f}, {11, 0.4965f}, {19, 0.4965f}, {20, 0.5f}, {111, 0.5f}};
    for (const auto& [level, share] : cases) EXPECT_FLOAT_EQ(board::levelNumberShare(level), share) << level;
}

// The level bonus.

TEST(LevelUpBonus, GrowsByThreeALevelFromTenAndStopsAtSixty) {
    // Between the limits the bonus is 3 * (level - 9): 3 at level 10, 57 at 28 and 60 at 29, where
    // it stops. The last row is the largest 32-bit int; multiplying it by three would overflow an
    // int, so the limit has to take effect before such a product.
    const std::pair<int, int> cases[] = {{2, 0},   {9, 0},    {10, 3},   {11, 6},         {28, 57},
                                         {29, 60}, {30, 60}, {100000, 60}, {2147483647, 60}};
    for (const auto& [level, bonus] : cases) EXPECT_EQ(board::levelUpBonusXp(level), bonus) << level;
}

class LevelBonus : public ResultPanelTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(LevelBonus, IsAddedToTheSessionAndThePlayer) {
    const auto [level, bonus] = GetParam();
    reachLevel(level);
    ASSERT_TRUE(panel().isShown());
    // The move's point reached the level; the bonus comes on top of it.
    EXPECT_EQ(scene->getSessionXp(), levelXp(level) + bonus);
    EXPECT_EQ(game()->getPlayerXp(), levelXp(level) + bonus);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelBonus,
                         ::testing::Values(std::pair{9, 0}, std::pair{10, 3}, std::pair{11, 6}, std::pair{29, 60}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.first) + "Bonus" + std::to_string(info.param.second);
                         });

// Bonus or Ranking.

TEST_F(ResultPanelTest, TheLevelUpPanelOffersTheBonusOnlyWhenAVideoIsReady) {
    // Starting level 7 twice works because reachLevel sets the experience back to one point below
    // it each time.
    for (bool hasVideo : {true, false}) {
        SCOPED_TRACE(hasVideo ? "a video is ready" : "no video");
        reachLevel(7, hasVideo);
        ASSERT_EQ(host->countOf("isAdAvailable"), 1u);
        EXPECT_EQ(std::get<int>(host->callsTo("isAdAvailable")[0].arguments.at(0)), 2) << "a rewarded video";
        eng::ImageView* bonus = button(ResultPanel::kBonusTag);
        eng::ImageView* ranking = button(ResultPanel::kRankingTag);
        EXPECT_EQ(bonus != nullptr, hasVideo);
        EXPECT_EQ(ranking != nullptr, !hasVideo);
        // Exactly one of the two buttons exists, and either way it stands at the same height, 0.23
        // of the board's.
        eng::ImageView* middle = hasVideo ? bonus : ranking;
        ASSERT_NE(middle, nullptr);
        EXPECT_EQ(middle->getName(), hasVideo ? "level_up_bonus" : "level_up_Leader");
        EXPECT_NEAR(panel().getLayer()->convertToNodeSpace(worldOf(middle)).y, 0.23f * scene->getBoardLayout().boardHeight,
                    0.01f);
        EXPECT_NE(panel().findLabel(hasVideo ? "Bonus" : "Ranking"), nullptr);
    }
}

TEST_F(ResultPanelTest, BonusClosesTheLevelUpPanelAndAsksForTheLevelUpVideo) {
    reachLevel(7, true);
    advanceTo(2);
    press(ResultPanel::kBonusTag);
    EXPECT_EQ(game()->getVideoOption(), VIDEO_OPTION_LEVEL_UP_BONUS);
    EXPECT_EQ(host->countOf("showRewardVideo"), 1u);
    EXPECT_FALSE(panel().isShown());
    EXPECT_FALSE(scene->getIsResultPanelShown());
    EXPECT_EQ(scene->getOverlayLayer()->getOpacity(), 0);
}

// Ranking shows the leaderboard from either panel. The level-up panel closes; on the game-over
// panel the board behind is full, so that panel stays (with its title's animations) and its
// "Continue" still leads on when the player comes back.
TEST_F(ResultPanelTest, RankingShowsTheLeaderboardAndOnlyTheGameOverPanelStays) {
    // The game over has to come last: its panel stays open, and the part after the loop presses
    // Continue on it.
    for (bool isGameOver : {false, true}) {
        SCOPED_TRACE(isGameOver ? "game over" : "level up");
        if (isGameOver) {
            startAtXp(0);
            endGame();
        } else {
            reachLevel(8, false);
        }
        // On the game-over panel Ranking stays hidden until the countdown ends at about 5.08 s, so
        // 5.2 s suits both panels.
        advanceTo(5.2);
        host->clearCalls();
        press(ResultPanel::kRankingTag);
        EXPECT_EQ(host->countOf("showLeaderboard"), 1u);
        EXPECT_THAT(eventsSent(), ::testing::Contains("levelup_leaderboard"));
        EXPECT_EQ(panel().isShown(), isGameOver);
        EXPECT_EQ(scene->getIsResultPanelShown(), isGameOver);
        EXPECT_EQ(scene->isScheduled(isGameOver ? kGameOverHopping : kLevelUpHopping), isGameOver);
        // A rate prompt would come about half a second after its button, so after a full second
        // its absence is certain.
        stage->advance(1);
        EXPECT_EQ(ratePrompts(), 0);
    }
    press(ResultPanel::kGameOverContinueTag);
    EXPECT_FALSE(scene->isScheduled(kGameOverHopping));
    EXPECT_TRUE(scene->getSkipHomeAd());
    stage->advance(0.5);
    EXPECT_FALSE(isOnStage()) << "Continue leaves for the home screen";
    scene = nullptr;
}

TEST_F(ResultPanelTest, RankingSendsANewBestBeforeItShowsTheLeaderboard) {
    // Three fives: 15 points, a new best on a fresh profile.
    put(14, DICE_LEVEL_FIVE);
    put(16, DICE_LEVEL_FIVE);
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_FIVE);
    dropOn(1, 15);
    stage->advance(1);
    ASSERT_EQ(game()->getGameHighScore(), 15);
    endGame();
    advanceTo(5.2);
    // The new best may already have been sent during the game. Clearing the list makes the order
    // below speak only of what the Ranking press itself does.
    host->clearCalls();
    press(ResultPanel::kRankingTag);
    const std::vector<std::string> calls = host->methodNames();
    const auto sent = std::find(calls.begin(), calls.end(), "setUserScore");
    const auto shown = std::find(calls.begin(), calls.end(), "showLeaderboard");
    ASSERT_NE(sent, calls.end()) << "the best score is sent";
    EXPECT_LT(sent - calls.begin(), shown - calls.begin()) << "before the leaderboard shows";
    EXPECT_EQ(std::get<int>(host->callsTo("setUserScore").front().arguments.at(0)), 15);
}

// The rate prompt after a level-up.

struct RateStep {
    int level;
    int tag;
    int prompts;
};

// The steps of a case run one after another on the same profile, so that the memory of an earlier
// prompt carries over; each step gets a new board.
struct RateCase {
    const char* what;
    std::vector<RateStep> steps;
};

void PrintTo(const RateCase& c, std::ostream* out) { *out << c.what; }

class RatePrompt : public ResultPanelTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RatePrompt, FollowsOnlyTheLevelUpContinue) {
    for (const RateStep& step : GetParam().steps) {
        SCOPED_TRACE("level " + std::to_string(step.level) + ", button " + std::to_string(step.tag));
        // Bonus exists only with a video ready and Ranking only without one, so the button to be
        // pressed decides what the host answers.
        reachLevel(step.level, step.tag == ResultPanel::kBonusTag);
        advanceTo(2);
        press(step.tag);
        // Looks at 0.45 s and then at 0.55 s, on either side of the half second after which the
        // prompt appears.
        stage->advance(0.45);
        EXPECT_EQ(ratePrompts(), 0) << "not before half a second";
        stage->advance(0.1);
        EXPECT_EQ(ratePrompts(), step.prompts);
    }
}

// The order of the steps matters. In the first case the prompt at 15 uses up the single chance and
// 16 brings none; in the last case 15 is left through Bonus, which asks nothing and uses nothing
// up, so Continue at 16 still prompts.
INSTANTIATE_TEST_SUITE_P(
    Levels, RatePrompt,
    ::testing::Values(RateCase{"fifteen once, not again at sixteen",
                               {{15, ResultPanel::kLevelUpContinueTag, 1}, {16, ResultPanel::kLevelUpContinueTag, 0}}},
                      RateCase{"six every time",
                               {{6, ResultPanel::kLevelUpContinueTag, 1}, {6, ResultPanel::kLevelUpContinueTag, 1}}},
                      RateCase{"below fifteen and not six", {{14, ResultPanel::kLevelUpContinueTag, 0}}},
                      RateCase{"never through Ranking",
                               {{15, ResultPanel::kRankingTag, 0}, {6, ResultPanel::kRankingTag, 0}}},
                      RateCase{"never through Bonus",
                               {{15, ResultPanel::kBonusTag, 0}, {6, ResultPanel::kBonusTag, 0},
                                {16, ResultPanel::kLevelUpContinueTag, 1}}}),
    casename::ByWhat());

TEST_F(ResultPanelTest, TheLevelUpContinueClosesThePanelAndAsksForThePacedAd) {
    reachLevel(15);
    advanceTo(2);
    press(ResultPanel::kLevelUpContinueTag);
    EXPECT_FALSE(panel().isShown());
    EXPECT_FALSE(scene->getIsResultPanelShown());
    EXPECT_FALSE(scene->isScheduled(kLevelUpHopping));
    EXPECT_TRUE(scene->isScheduled(GameScene::kRateAppKey));
    stage->advance(0.6);
    // Half a second after Continue the prompt has appeared and the mark is stored that keeps later
    // levels from asking again.
    EXPECT_TRUE(game()->getUserDataBoolForKey(keys::kRateOption1, false));
}

// What the host hears.

TEST_F(ResultPanelTest, TheGameStartAndGameOverEventsCarryTheirParameters) {
    startAtXp(55);
    // A board made now, with no unfinished game kept, announces a new game.
    board::SavedGameFile().remove();
    host->clearCalls();
    eng::RefPtr<GameScene> another = GameScene::createScene();
    EXPECT_EQ(paramsOf("game_start"), "{\"cohort\": \"" + cohort() + "\",\"theme\": \"dark\",\"xp\": 55}");
    another = nullptr;

    struct Case {
        int coins;
        bool trashUsed, grenadeUsed;
        const char* enough;
        const char* trash;
        const char* grenade;
    };
    // Coins of 199 and 200 stand on both sides of the grenade's price. Both used marks are written
    // for every row, because they live in the player's data and outlast the board of the row
    // before.
    const Case cases[] = {{199, false, false, "no", "not_used", "not_used"}, {200, true, false, "yes", "used", "not_used"},
                          {5000, false, true, "yes", "not_used", "used"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        startAtXp(55);
        setCoins(c.coins);
        game()->setUserDataBoolForKey(keys::kTrashUsed, c.trashUsed);
        game()->setUserDataBoolForKey(keys::kGrenadeUsed, c.grenadeUsed);
        host->clearCalls();
        endGame();
        // The parameters are compared as one text, so their order, alphabetical by key, is part of
        // the check. The score is 0 since the filled-in dice earn nothing.
        const std::string expected = std::string("{\"cohort\": \"") + cohort() + "\",\"enough_coins\": \"" + c.enough +
                                     "\",\"grenade\": \"" + c.grenade + "\",\"level\": \"level_" +
                                     std::to_string(scene->getShownLevel()) + "\",\"score\": 0,\"trash\": \"" + c.trash +
                                     "\",\"xp\": 55}";
        EXPECT_EQ(paramsOf("game_over"), expected);
    }
}

TEST_F(ResultPanelTest, TheLevelUpEventsNameTheNewLevelAndTheMilestones) {
    const std::pair<int, const char*> cases[] = {{2, "level_up_2"}, {3, nullptr},  {5, "level_up_5"},
                                                 {10, "level_up_10"}, {15, "level_up_15"}, {16, nullptr}};
    for (const auto& [level, milestone] : cases) {
        SCOPED_TRACE(level);
        reachLevel(level);
        // For level 10 the event must carry 660, although the player has 663 once the bonus is
        // added.
        const int xp = levelXp(level);  // the event goes before the bonus and the second move's point
        EXPECT_EQ(paramsOf("level_up"), "{\"cohort\": \"" + cohort() + "\",\"level\": \"level_" + std::to_string(level) +
                                            "\",\"theme\": \"dark\",\"xp\": " + std::to_string(xp) + "}");
        std::vector<std::string> milestones;
        // Keeps names that begin with level_up_ and so leaves out the plain level_up event, which
        // has no closing underscore.
        for (const std::string& name : eventsSent())
            if (name.rfind("level_up_", 0) == 0) milestones.push_back(name);
        EXPECT_EQ(milestones, milestone ? std::vector<std::string>{milestone} : std::vector<std::string>{});
        if (milestone) {
            EXPECT_EQ(paramsOf(milestone), "");
        }
    }
}

}  // namespace
