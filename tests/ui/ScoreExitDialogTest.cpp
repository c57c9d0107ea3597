// The score dialog and the exit question on the headless stage: the ranks for 0, 3 and 5 stored
// scores, a wide score fitted to its box, the leaderboard button, and the way the exit question
// keeps the game or ends it only once it has slid away, with everything on disk.
#include <gtest/gtest.h>

#include <fstream>

#include "CaseName.h"
#include "DialogFixture.h"
#include "board/SavedGame.h"
#include "board/SavedGameFile.h"
#include "eng/Director.h"
#include "eng/Label.h"
#include "ui/ExitDialog.h"
#include "ui/ScoreDialog.h"

namespace {

using dialogtest::DialogTest;

// Stores scores through the game and checks how the score dialog ranks and lays them out, then
// follows the exit question through both of its answers. Scores have to be stored before the
// dialog is created, and a scene has to be running. The last test loads the close callback with
// unfinished saves, then steps the clock across the end of the slide to see that the end request
// comes only afterwards and finds everything written.
class ScoreExitDialogTest : public DialogTest {
protected:
    /// Records `scores` as finished games, the first of them as the best.
    void storeScores(const std::vector<int>& scores) {
        // The front score is taken as the best without comparing, so callers list the highest
        // first. An empty list leaves the high score untouched.
        if (!scores.empty()) game()->setGameHighScore(scores.front());
        for (int score : scores) game()->currentScoreReport(score, true, false);
    }
};

// `finished` runs from highest to lowest, an `inProgress` of 0 means no running game, and `shown`
// needs one entry per rank, blanks included, because the vectors are compared whole.
struct RanksCase {
    const char* what;
    std::vector<int> finished;
    int inProgress;
    std::vector<std::string> shown;
};

void PrintTo(const RanksCase& c, std::ostream* out) { *out << c.what; }

class ScoreRanks : public ScoreExitDialogTest, public ::testing::WithParamInterface<RanksCase> {};

TEST_P(ScoreRanks, TheRanksListTheBestScoresAndBlanksForTheRest) {
    const RanksCase& c = GetParam();
    storeScores(c.finished);
    // The middle argument is false here and true for finished games. With 900 and 450 finished, a
    // running 600 takes rank 2 and moves 450 to rank 3.
    if (c.inProgress > 0) game()->currentScoreReport(c.inProgress, false, false);
    runScene();
    ScoreDialog* dialog = ScoreDialog::createDialog(scene);
    ASSERT_NE(dialog, nullptr);
    std::vector<std::string> shown;
    for (int rank = 1; rank <= ScoreDialog::kRanks; ++rank) shown.push_back(dialog->getShownScore(rank));
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(textOf(dialog->getChildByName("score3"), "caption"), "3 : You");
}

// The third case stores six scores for five ranks, so 500 drops off the end.
INSTANTIATE_TEST_SUITE_P(
    StoredScores, ScoreRanks,
    ::testing::Values(RanksCase{"a fresh install", {}, 0, {"____", "____", "____", "____", "____"}},
                      RanksCase{"three games", {900, 450, 120}, 0, {"900", "450", "120", "____", "____"}},
                      RanksCase{"five games and more",
                                {5000, 4000, 3000, 2000, 1000, 500},
                                0,
                                {"5000", "4000", "3000", "2000", "1000"}},
                      RanksCase{"the game in progress", {900, 450}, 600, {"900", "600", "450", "____", "____"}}),
    casename::ByWhat());

TEST_F(ScoreExitDialogTest, TheScoreDialogsBarsFollowTheLayout) {
    runScene();
    ScoreDialog* dialog = ScoreDialog::createDialog(scene);
    EXPECT_EQ(dialog->getContentSize(), eng::Size(700, 850));
    for (int rank = 1; rank <= ScoreDialog::kRanks; ++rank) {
        eng::Node* bar = dialog->getChildByName("score" + std::to_string(rank));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getContentSize(), eng::Size(600, 80));
        // The first bar sits at 0.76 * 850 = 646 and each next one 106.25 lower, which puts the
        // fifth at 221.
        EXPECT_FLOAT_EQ(bar->getPositionY(), 0.76f * 850 - (rank - 1) * 0.125f * 850);
        eng::Node* box = bar->getChildByName("box");
        EXPECT_FLOAT_EQ(box->getBoundingBox().getMaxX(), 601) << "the box ends one unit past the bar";
        EXPECT_EQ(box->getColor(), eng::Color3B(26, 35, 48)) << "the dark theme's box";
    }
    eng::Node* leaderboard = dialog->getChildByName("leaderBoard");
    ASSERT_NE(leaderboard, nullptr);
    // 5.2 steps below the first bar: 646 - 552.5 = 93.5.
    EXPECT_FLOAT_EQ(leaderboard->getPositionY(), 0.76f * 850 - 5.2f * 0.125f * 850);
    EXPECT_EQ(textOf(leaderboard, "caption"), "LEADERBOARD");
    EXPECT_EQ(textOf(dialog, "title"), "Score");
    EXPECT_LT(dialog->getChildByName("titleIcon")->getPositionX(), dialog->getChildByName("title")->getPositionX());
}

TEST_F(ScoreExitDialogTest, AScoreTooWideForItsBoxIsShrunkTo240) {
    // Ten digits, and still within a 32-bit int.
    storeScores({2'000'000'000});
    runScene();
    ScoreDialog* dialog = ScoreDialog::createDialog(scene);
    eng::Node* text = dialog->getChildByName("score1")->getChildByName("box")->getChildByName("scoreText");
    // Guards the check below: a text that fitted unscaled would prove nothing about shrinking. The
    // content size ignores the scale, so the drawn width is the product; a width of 300 would need
    // a scale of 0.8.
    ASSERT_GT(text->getContentSize().width, 240);
    EXPECT_NEAR(text->getContentSize().width * text->getScale(), 240, 0.01);
}

TEST_F(ScoreExitDialogTest, TheLeaderboardButtonKeepsTheDialogOpenAndCloseClosesIt) {
    runScene();
    ScoreDialog* dialog = ScoreDialog::createDialog(scene);
    std::vector<RDialog::D_EventType> results;
    dialog->setCloseCallback([&results](RDialog::D_EventType result) { results.push_back(result); });
    showAndSettle(dialog);
    eng::AudioEngine::stopAll();
    // Called as a tap calls it: a silent effect is over by the next frame.
    dialog->handleClick(dialog->getChildByName("leaderBoard"));
    EXPECT_EQ(eng::AudioEngine::getPlayingCount(), 1) << "the click";
    press(dialog, "leaderBoard");
    stage->advance(1);
    // One call from the direct click and one from the press.
    EXPECT_EQ(host->countOf("showLeaderboard"), 2u);
    EXPECT_TRUE(dialog->getIsShown());
    press(dialog, "close");
    waitForClose();
    // A single entry, so neither leaderboard click reported a result.
    EXPECT_EQ(results, std::vector<RDialog::D_EventType>{RDialog::D_EVENT_CLOSE});
}

TEST_F(ScoreExitDialogTest, TheExitQuestionAndItsTwoAnswers) {
    runScene();
    ExitDialog* dialog = ExitDialog::createDialog(scene);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getContentSize(), eng::Size(661, 450));
    EXPECT_EQ(textOf(dialog, "question"), "Are you sure?");
    EXPECT_TRUE(static_cast<eng::Label*>(dialog->getChildByName("question"))->isShadowEnabled()) << "in the dark theme";
    EXPECT_EQ(textOf(dialog->getChildByName("keep_playing"), "caption"), "Keep Playing");
    EXPECT_EQ(textOf(dialog->getChildByName("exit"), "caption"), "Exit");
    EXPECT_NE(dialog->getChildByName("keep_playing")->getColor(), dialog->getChildByName("exit")->getColor());
}

TEST_F(ScoreExitDialogTest, KeepPlayingLeavesTheAppRunning) {
    runScene();
    ExitDialog* dialog = ExitDialog::createDialog(scene);
    std::vector<RDialog::D_EventType> results;
    dialog->setCloseCallback([&results](RDialog::D_EventType result) { results.push_back(result); });
    showAndSettle(dialog);
    press(dialog, "keep_playing");
    waitForClose();
    // Time for a delayed end request to show up; the exit answer makes its request about half a
    // second after the press.
    stage->advance(1);
    EXPECT_EQ(results, std::vector<RDialog::D_EventType>{RDialog::D_EVENT_NONE});
    EXPECT_FALSE(eng::Director::getInstance()->isEndRequested());
}

TEST_F(ScoreExitDialogTest, ExitEndsTheGameAfterTheSlideWithTheSettingsAndTheSavedGameOnDisk) {
    for (const char* how : {"the exit button", "the back key"}) {
        runScene();
        // Declared before the dialog because the close callback holds a reference to it.
        board::SavedGameFile saved;
        ExitDialog* dialog = ExitDialog::createDialog(scene);
        // The last move of the game and a setting, just before the end: one save in flight, the
        // newest waiting behind it, the setting not yet flushed.
        dialog->setCloseCallback([&saved, this](RDialog::D_EventType) {
            board::SavedGame older, newest;
            older.score = 10;
            newest.score = 20;
            saved.save(older);
            saved.save(newest);
            game()->setUserDataIntForKey("exit_test_marker", 42);
        });
        showAndSettle(dialog);
        // Compared as a std::string, since == on two char pointers would compare addresses.
        if (std::string(how) == "the exit button") {
            press(dialog, "exit");
        } else {
            stage->pressKey(eng::KeyCode::BACK);
        }
        stage->advance(0.45);
        EXPECT_FALSE(eng::Director::getInstance()->isEndRequested()) << how << ": not while it slides away";
        // Brings the total to 0.51 s, so the request must fall between the two checks.
        stage->advance(0.06);
        EXPECT_TRUE(eng::Director::getInstance()->isEndRequested()) << how;
        // Nothing in this test waits for the writer, so the pending saves must have been finished
        // on the way to the end request.
        EXPECT_FALSE(saved.hasPendingSave()) << how;
        const std::optional<board::SavedGame> onDisk = saved.read();
        ASSERT_TRUE(onDisk.has_value()) << how;
        // A 10 here would mean that only the save in flight was written and the waiting one lost.
        EXPECT_EQ(onDisk->score, 20) << how << ": the last save is on disk";
        // Reads the file itself, because asking UserDefault could return a value that is still
        // only in memory.
        std::ifstream stored(eng::UserDefault::getInstance().getFilePath());
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("exit_test_marker"), std::string::npos) << how << ": the settings are flushed";
        // Drops the end request, which would otherwise fail the "not while it slides away" check
        // in the back key's round.
        eng::Director::getInstance()->reset();
        stage = std::make_unique<eng::HeadlessStage>(frame);
    }
}

}  // namespace
