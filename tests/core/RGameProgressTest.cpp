/*
 * Checks how the game keeps a player's progress: experience and the levels drawn from it, coins,
 * the best score and the ranked score list. The tests drive an RGame, then compare its answers
 * with the settings store, the plain store and, for scores, the plist on disk. The list is written
 * in the background, so the file is read through a helper that first waits for the writer. Several
 * tests destroy the game, plant a prepared file or setting and start it again, because stored
 * progress is loaded and repaired when a new instance is built.
 */
#include <gtest/gtest.h>

#include <climits>

#include "GameTestFixture.h"
#include "core/RUserDefault.h"
#include "core/StoredKeys.h"

namespace {

using gametest::ChannelRecorder;
using gametest::GameTest;

RUserDefault& settings() { return *RUserDefault::getInstance(); }
eng::UserDefault& plain() { return eng::UserDefault::getInstance(); }

class ProgressTest : public GameTest {
protected:
    /// The score list as the file holds it, once the writer is done.
    eng::ValueMap scoreFile() {
        // Without this wait the read could find the file as it was before the latest report.
        settleFiles();
        return eng::FileUtils::getInstance().getValueMapFromFile(scorePath());
    }
    static std::map<std::string, int> asInts(const eng::ValueMap& map) {
        std::map<std::string, int> out;
        // asInt drops the value's type, so two lists compare equal when their numbers do.
        for (const auto& [key, value] : map) out[key] = value.asInt();
        return out;
    }
    /// Keys "0" … "n-1" with the given leading scores and zeros after them.
    static std::map<std::string, int> ranks(std::initializer_list<int> leading, int count) {
        // ranks({120, 80}, 12) gives "0" = 120, "1" = 80 and "2" to "11" = 0, which also pins the
        // number of entries.
        std::map<std::string, int> out;
        std::vector<int> values(leading);
        for (int i = 0; i < count; ++i) out[std::to_string(i)] = i < static_cast<int>(values.size()) ? values[i] : 0;
        return out;
    }
};

TEST_F(ProgressTest, LevelThresholds) {
    struct Case {
        int xp;
        int level;
    };
    // From level 2 on, level n starts at 6 * n * (n + 1) points: 6 * 2 * 3 = 36, 6 * 3 * 4 = 72, 6
    // * 10 * 11 = 660. Level 1 takes everything below 36, negative values included. The cases sit
    // on both sides of a threshold, as 251 and 252 do for level 6.
    const Case cases[] = {{-5, 1},  {0, 1},    {11, 1},   {35, 1},   {36, 2},   {71, 2},   {72, 3},
                          {119, 3}, {120, 4},  {180, 5},  {251, 5},  {252, 6},  {336, 7},  {432, 8},
                          {540, 9}, {659, 9},  {660, 10}, {792, 11}, {6 * 50 * 51, 50}, {6 * 50 * 51 - 1, 49}};
    for (const Case& c : cases) EXPECT_EQ(game()->getLevelFromXp(c.xp), c.level) << c.xp;
}

TEST_F(ProgressTest, LevelBoundsOfThePlayer) {
    struct Case {
        int xp;
        int level, minXp, maxXp;
    };
    // The minimum is the level's own start and the maximum the start of the next, except that
    // level 1 starts at 0. The cases must go up: experience is stored across restarts and
    // setPlayerXp ignores a lower value.
    const Case cases[] = {{0, 1, 0, 36}, {20, 1, 0, 36}, {36, 2, 36, 72}, {40, 2, 36, 72}, {72, 3, 72, 120},
                          {700, 10, 660, 792}};
    for (const Case& c : cases) {
        RGame* g = restartApp();
        g->setPlayerXp(c.xp);
        EXPECT_EQ(g->getCurrentLevel(), c.level) << c.xp;
        EXPECT_EQ(g->getCurrentMinXP(), c.minXp) << c.xp;
        EXPECT_EQ(g->getCurrentMaxXP(), c.maxXp) << c.xp;
    }
}

// The highest level int's experience reaches is 18918; its end lies past the top of the range.
TEST_F(ProgressTest, LevelBoundsAtTheTopOfTheRange) {
    RGame* g = game();
    g->setPlayerXp(INT_MAX);
    EXPECT_EQ(g->getCurrentLevel(), 18918);
    EXPECT_EQ(g->getCurrentMinXP(), 6 * 18918 * 18919);
    EXPECT_EQ(g->getCurrentMaxXP(), INT_MAX) << "6 * 18919 * 18920 does not fit";
    // 25795 of the level's 227028 points.
    EXPECT_EQ(g->getLevelProgress(INT_MAX), 11);
    // Exactly on the threshold the level has only begun, so its progress is 0.
    EXPECT_EQ(g->getLevelProgress(6 * 18918 * 18919), 0);
}

TEST_F(ProgressTest, CountsStopAtTheEndsOfTheirRange) {
    RGame* g = game();
    // A fresh profile already holds 500 coins, so this sum would overflow int; it stops at INT_MAX
    // instead.
    g->addCoinsCount(INT_MAX);
    EXPECT_EQ(g->getCoinsCount(), INT_MAX);
    EXPECT_EQ(settings().getIntegerForKey(keys::kCoins, 0), INT_MAX);
    g->addCoinsCount(1);
    EXPECT_EQ(g->getCoinsCount(), INT_MAX);
    g->deductCoinsCount(INT_MAX);
    EXPECT_EQ(g->getCoinsCount(), 0);
    // The first deduction goes from 0 to -INT_MAX, which still fits; the second would pass INT_MIN
    // and is held there.
    g->deductCoinsCount(INT_MAX);
    g->deductCoinsCount(INT_MAX);
    EXPECT_EQ(g->getCoinsCount(), INT_MIN);
    // A negative amount passes through the same limits, so adding it at the bottom changes
    // nothing.
    g->addCoinsCount(-5);
    EXPECT_EQ(g->getCoinsCount(), INT_MIN);

    g->addPlayerXp(INT_MAX);
    g->addPlayerXp(INT_MAX);
    EXPECT_EQ(g->getPlayerXp(), INT_MAX);
    EXPECT_EQ(settings().getIntegerForKey(keys::kPlayerXp, 0), INT_MAX);
}

TEST_F(ProgressTest, LevelProgressInWholePercent) {
    struct Case {
        int xp;
        float percent;
    };
    // The percentage counts from the start of the current level and is rounded to the nearest
    // whole number. 119 lies 47 points into the 48 of level 3, which is 97.9 and gives 98; 53 lies
    // 17 into the 36 of level 2, which is 47.2 and gives 47.
    const Case cases[] = {{0, 0}, {18, 50}, {35, 97}, {36, 0}, {53, 47}, {54, 50}, {71, 97}, {96, 50}, {119, 98}};
    for (const Case& c : cases) EXPECT_EQ(game()->getLevelProgress(c.xp), c.percent) << c.xp;
}

TEST_F(ProgressTest, CoinsAreStoredAndAnnounced) {
    // The sound has to exist before coins are added, or there would be nothing to play and count.
    addSoundFiles({"sounds/coins_earned.mp3"});
    RGame* g = game();
    ChannelRecorder channel(*stage);
    g->addCoinsCount(250);
    EXPECT_EQ(g->getCoinsCount(), 750);
    EXPECT_EQ(settings().getIntegerForKey(keys::kCoins, 0), 750);
    EXPECT_EQ(plain().getIntegerForKey(keys::kCoins, 0), 750);
    EXPECT_EQ(eng::AudioEngine::getPlayingCount(), 1) << "the coin sound";
    EXPECT_TRUE(channel.names().empty()) << "UPDATE_COINS is deferred";
    // The extra 0.02 seconds carries the stage just past the moment the deferred event is due.
    stage->advance(RGame::kCustomEventDelay + 0.02);
    EXPECT_EQ(channel.count(kEventUpdateCoins), 1u);

    // Ends the coin sound and forgets the first event, so that the counts below belong to the
    // deduction alone.
    eng::AudioEngine::stopAll();
    channel.clear();
    g->deductCoinsCount(1000);
    EXPECT_EQ(g->getCoinsCount(), -250) << "callers check the balance, the book-keeping does not";
    EXPECT_EQ(settings().getIntegerForKey(keys::kCoins, 0), -250);
    EXPECT_EQ(eng::AudioEngine::getPlayingCount(), 0) << "spending is silent";
    stage->advance(RGame::kCustomEventDelay + 0.02);
    EXPECT_EQ(channel.count(kEventUpdateCoins), 1u);

    g->setSoundEnabled(false);
    g->addCoinsCount(1);
    EXPECT_EQ(eng::AudioEngine::getPlayingCount(), 0);
}

TEST_F(ProgressTest, ExperienceOnlyRisesThroughSetPlayerXp) {
    RGame* g = game();
    // setPlayerXp keeps the larger of the old and new values: 30 after 40 leaves 40 in the game
    // and in the store. addPlayerXp works from the kept value, giving 45.
    g->setPlayerXp(40);
    EXPECT_EQ(g->getPlayerXp(), 40);
    EXPECT_EQ(settings().getIntegerForKey(keys::kPlayerXp, 0), 40);
    EXPECT_EQ(plain().getIntegerForKey(keys::kPlayerXp, 0), 40);
    g->setPlayerXp(30);
    EXPECT_EQ(g->getPlayerXp(), 40);
    EXPECT_EQ(settings().getIntegerForKey(keys::kPlayerXp, 0), 40);
    g->addPlayerXp(5);
    EXPECT_EQ(g->getPlayerXp(), 45);
    EXPECT_EQ(settings().getIntegerForKey(keys::kPlayerXp, 0), 45);
}

TEST_F(ProgressTest, TheHighScoreRaisesTheLeaderboardBadge) {
    RGame* g = game();
    // Lowers the badge first, so that finding it raised can only be the work of setGameHighScore.
    settings().setBoolForKey(keys::kHighScoreNotify, false);
    g->setGameHighScore(90);
    EXPECT_EQ(g->getGameHighScore(), 90);
    EXPECT_EQ(settings().getIntegerForKey(keys::kGameHighScore, 0), 90);
    EXPECT_EQ(plain().getIntegerForKey(keys::kGameHighScore, 0), 90);
    EXPECT_TRUE(settings().getBoolForKey(keys::kHighScoreNotify, false));
    EXPECT_FALSE(plain().hasKey(keys::kHighScoreNotify)) << "the badge has no plain mirror";
    g->setGameHighScore(10);
    EXPECT_EQ(g->getGameHighScore(), 10) << "the caller compares";
}

TEST_F(ProgressTest, TheScoreListAfterTwoGames) {
    RGame* g = game();
    // The best score is set before the report because a sorting report puts that stored value at
    // rank 0.
    g->setGameHighScore(120);
    g->currentScoreReport(120, true, false);
    // A fresh list has ranks 0 to 10. The first report adds key "11", the working slot that takes
    // the new score, which makes 12 entries.
    EXPECT_EQ(asInts(g->getScoreReport()), ranks({120}, 12));
    EXPECT_EQ(asInts(scoreFile()), ranks({120}, 12));

    // 80 enters slot 11 and the sort moves it up behind 120, leaving a zero in the slot for the
    // next report.
    g->currentScoreReport(80, true, false);
    EXPECT_EQ(asInts(g->getScoreReport()), ranks({120, 80}, 12));
    EXPECT_EQ(asInts(scoreFile()), ranks({120, 80}, 12));
    EXPECT_EQ(g->getScoreReportAt(0), 120);
    EXPECT_EQ(g->getScoreReportAt(1), 80);
    EXPECT_EQ(g->getScoreReportAt(2), 0);
    // A rank beyond the end of the list reads as 0.
    EXPECT_EQ(g->getScoreReportAt(20), 0);

    RGame* again = restartApp();
    EXPECT_EQ(asInts(again->getScoreReport()), ranks({120, 80}, 12));
}

TEST_F(ProgressTest, AnUnsortedReportFillsTheWorkingSlotAndTakesPartInTheRanking) {
    RGame* g = game();
    g->setGameHighScore(120);
    g->currentScoreReport(120, true, false);
    // With the second argument false the score stays in slot 11 and the stored ranks are not
    // reordered. The next report therefore replaces 30 with 50, and 30 is gone.
    g->currentScoreReport(30, false, false);
    g->currentScoreReport(50, false, false);
    EXPECT_EQ(g->getScoreReport().at("11").asInt(), 50) << "each report overwrites the slot";
    EXPECT_EQ(g->getScoreReport().size(), 12u);
    // getScoreReportAt ranks the values as it reads: 50 counts as second although the map still
    // holds it under "11".
    EXPECT_EQ(g->getScoreReportAt(1), 50);
    EXPECT_EQ(g->getScoreReportAt(2), 0);
    EXPECT_EQ(asInts(scoreFile()).at("11"), 50);
}

TEST_F(ProgressTest, ASortPutsTheBestScoreFirstAndDropsALargerOne) {
    RGame* g = game();
    g->setGameHighScore(120);
    g->currentScoreReport(120, true, false);
    g->currentScoreReport(80, true, false);
    g->setGameHighScore(300);
    // Sorting 120, 80 and 50 leaves 120 at rank 0, where the best score of 300 is then written
    // over it. The result is 300, 80, 50, not a list of four scores.
    g->currentScoreReport(50, true, false);
    EXPECT_EQ(asInts(g->getScoreReport()), ranks({300, 80, 50}, 12)) << "120 gave way to the best score";
}

TEST_F(ProgressTest, ALeaderboardScoreAddsARank) {
    RGame* g = game();
    g->setGameHighScore(40);
    g->currentScoreReport(40, true, false);
    g->setGameHighScore(500);
    // With the third argument true the list grows from 12 entries to 13, and the extra one holds
    // 0.
    g->currentScoreReport(500, true, true);
    EXPECT_EQ(asInts(g->getScoreReport()), ranks({500, 40}, 13));
    EXPECT_EQ(g->getScoreReportAt(1), 40);
    EXPECT_EQ(g->getScoreReportAt(12), 0);
    EXPECT_EQ(g->getScoreReportAt(13), 0);
}

TEST_F(ProgressTest, ADamagedScoreFileIsMovedAsideAndRebuilt) {
    struct Case {
        const char* what;
        std::string content;
    };
    const std::string head = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";
    // In these cases no usable rank can be read, so the list is rebuilt from the best score in the
    // settings: 42 at rank 0 and zeros up to rank 10. An empty dictionary and an empty file count
    // as damaged too. The binary text is given its length of 10 because it begins with a zero
    // byte, which would otherwise end it at once.
    const Case cases[] = {
        {"cut off", head + "<dict><key>0</key><integer>5"},
        {"not XML", std::string("\x00\x01\x02garbage", 10)},
        {"an array", head + "<array><integer>1</integer></array></plist>"},
        {"text scores", head + "<dict><key>0</key><string>lots</string></dict></plist>"},
        {"strange keys", head + "<dict><key>best</key><integer>5</integer></dict></plist>"},
        {"nested", head + "<dict><key>0</key><dict/></dict></plist>"},
        {"empty", head + "<dict/></plist>"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        // The planted file is only read by a new instance, so the running one has to go first.
        RGame::destroyInstance();
        settings().setIntegerForKey(keys::kGameHighScore, 42);
        // The prefix also matches the ".damaged-" copy of the previous case, which would otherwise
        // spoil the count of one below.
        for (const std::string& name : gametest::namesStartingWith(writable() + "GamesData/", "score.plist"))
            std::filesystem::remove(writable() + "GamesData/" + name);
        gametest::writeRaw(scorePath(), c.content);

        RGame* g = game();
        EXPECT_EQ(asInts(g->getScoreReport()), ranks({42}, 11)) << c.what;
        EXPECT_EQ(asInts(scoreFile()), ranks({42}, 11)) << c.what;
        const auto aside = gametest::namesStartingWith(writable() + "GamesData/", "score.plist.damaged-");
        ASSERT_EQ(aside.size(), 1u) << c.what;
        EXPECT_EQ(gametest::readRaw(writable() + "GamesData/" + aside[0]), c.content) << c.what;
    }
}

// One entry the game could not have written costs that entry only; the file as it was is kept aside.
TEST_F(ProgressTest, OddEntriesOfAScoreListAreDroppedAndTheGoodRanksKept) {
    struct Case {
        const char* what;
        std::string entry;  // replaces rank 3's entry
        int droppedRank;    // the rank that reads 0 afterwards, or -1 when rank 3 is kept
    };
    // In two cases rank 3 is fine and an additional key is the odd one; in the others rank 3's own
    // value is unusable. 3000000000 exceeds INT_MAX, 2147483647, and is dropped rather than
    // clamped, and a real number is dropped rather than rounded.
    const Case cases[] = {
        {"a text score", "<key>3</key><string>lots</string>", 3},
        {"a key that is not a rank", "<key>3</key><integer>70</integer><key>best</key><integer>5</integer>", -1},
        {"a rank with a leading zero", "<key>3</key><integer>70</integer><key>03</key><integer>5</integer>", -1},
        {"a score beyond 32 bits", "<key>3</key><integer>3000000000</integer>", 3},
        {"a real score", "<key>3</key><real>70.5</real>", 3},
        {"a nested list", "<key>3</key><array><integer>70</integer></array>", 3},
    };
    const std::string head = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)";
    for (const Case& c : cases) {
        RGame::destroyInstance();
        settleFiles();
        // Equals rank 0 of the planted list, so the best score does not alter the list while it is
        // loaded.
        settings().setIntegerForKey(keys::kGameHighScore, 100);
        for (const std::string& name : gametest::namesStartingWith(writable() + "GamesData/", "score.plist"))
            std::filesystem::remove(writable() + "GamesData/" + name);
        std::string content = head;
        // The ranks hold 100, 90, 80 and so on down to -10 at rank 11, with the case's entry in
        // the place of rank 3.
        for (int rank = 0; rank <= 11; ++rank) {
            if (rank == 3) content += c.entry;
            else content += "<key>" + std::to_string(rank) + "</key><integer>" + std::to_string(100 - 10 * rank) + "</integer>";
        }
        content += "</dict></plist>";
        gametest::writeRaw(scorePath(), content);

        // The report about dropped entries is printed while the instance is built, so only that
        // call is captured.
        testing::internal::CaptureStderr();
        RGame* g = game();
        const std::string said = testing::internal::GetCapturedStderr();

        std::map<std::string, int> expected;
        // A dropped rank becomes 0 where it stands and the others do not move up: 100, 90, 80, 0,
        // 60.
        for (int rank = 0; rank <= 11; ++rank)
            expected[std::to_string(rank)] = rank == c.droppedRank ? 0 : 100 - 10 * rank;
        EXPECT_EQ(asInts(g->getScoreReport()), expected) << c.what;
        EXPECT_EQ(asInts(scoreFile()), expected) << c.what << ": the file holds the kept ranks";
        EXPECT_NE(said.find("score list"), std::string::npos) << c.what << ": " << said;
        EXPECT_NE(said.find("dropped 1"), std::string::npos) << c.what << ": " << said;
        const auto aside = gametest::namesStartingWith(writable() + "GamesData/", "score.plist.damaged-");
        ASSERT_EQ(aside.size(), 1u) << c.what;
        EXPECT_EQ(gametest::readRaw(writable() + "GamesData/" + aside[0]), content) << c.what;
    }
}

// The best score lives in the settings and in the score list; a settings file that was reset or
// moved aside must not take it down to 0, nor let a later sort overwrite rank 0 with less.
TEST_F(ProgressTest, ALostSettingsFileNeverLowersTheBestScore) {
    RGame* g = game();
    g->setGameHighScore(500);
    g->currentScoreReport(500, true, false);
    g->currentScoreReport(200, true, false);
    // Both stores must be on disk before the settings file is damaged, so that no late write
    // replaces the broken text.
    eng::UserDefault::getInstance().flush();
    settleFiles();
    RGame::destroyInstance();
    gametest::writeRaw(eng::UserDefault::getInstance().getFilePath(), "<plist><dict><key>cut off");

    // Starts without a flush, which could write the values still in memory over the cut-off file.
    // The best score can then only come back from rank 0 of the score list.
    RGame* again = restartApp(false);
    EXPECT_EQ(again->getGameHighScore(), 500);
    EXPECT_EQ(again->getScoreReportAt(0), 500);
    EXPECT_EQ(settings().getIntegerForKey(keys::kGameHighScore, 0), 500) << "the settings learn it again";
    // This sort writes the best score to rank 0, so a best score fallen to 0 would wipe out the
    // 500 here.
    again->currentScoreReport(80, true, false);
    EXPECT_EQ(asInts(scoreFile()), ranks({500, 200, 80}, 12));
}

TEST_F(ProgressTest, AScoreFileItCannotWriteLeavesTheListInMemory) {
    // A plain file with the folder's name keeps the folder from being created, so saving the list
    // fails.
    gametest::writeRaw(writable() + "GamesData", "a file where the folder should be");
    RGame* g = game();
    EXPECT_EQ(asInts(g->getScoreReport()), ranks({}, 11));
    g->setGameHighScore(10);
    g->currentScoreReport(10, true, false);
    // Lets the failed save run to its end first, to show that its failure does not take the new
    // score out of memory.
    settleFiles();
    EXPECT_EQ(asInts(g->getScoreReport()), ranks({10}, 12));
}

}  // namespace
