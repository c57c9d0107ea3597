/*
 * Drives the game object through starts, changes and restarts inside one process and checks what
 * it keeps, what it writes and when. Changes go in through the object's setters or straight into
 * one of the two stores, restartApp builds a new object from what was stored, and the checks read
 * the object, both stores or the files. Time moves only when a test calls advance on the headless
 * stage, so deferred saves and events fall due at exact points. The object is built by the first
 * call of game() or restartApp(), so whatever a start should find must be in place before that
 * call.
 */
#include <gtest/gtest.h>

#include <limits>

#include <climits>

#include <atomic>
#include <climits>
#include <cmath>
#include <functional>
#include <set>
#include <sys/wait.h>

#include "GameTestFixture.h"
#include "core/RUserDefault.h"
#include "core/StoredKeys.h"
#include "core/ThemeSelector.h"
#include "eng/AtomicFile.h"

namespace {

using gametest::ChannelRecorder;
using gametest::GameTest;

// The two stores the tests compare: settings() is the one the game reads its values back from,
// plain() holds the readable mirror that some keys have and others lack.
RUserDefault& settings() { return *RUserDefault::getInstance(); }
eng::UserDefault& plain() { return eng::UserDefault::getInstance(); }

class RGameTest : public GameTest {};

// The fallbacks passed to the getters here differ from the expected values, such as -1 where 1 is
// expected, so a key that was never written fails the check.
TEST_F(RGameTest, FirstStartOnAFreshDevice) {
    RGame* g = game();
    EXPECT_EQ(settings().getIntegerForKey(keys::kSessionCount, -1), 1);
    EXPECT_EQ(plain().getIntegerForKey(keys::kSessionCount, -1), 1);
    EXPECT_EQ(g->getCoinsCount(), 500);
    EXPECT_EQ(g->getThemeId(), GAME_THEME_WOOD);
    EXPECT_TRUE(g->getTutorial());
    EXPECT_TRUE(g->isSoundEnabled());
    EXPECT_TRUE(g->isMusicEnabled());
    EXPECT_TRUE(g->isPushEnabled());
    EXPECT_EQ(g->getPlayerXp(), 0);
    EXPECT_EQ(g->getGameHighScore(), 0);
    EXPECT_TRUE(g->getIsFreemium());
    EXPECT_TRUE(settings().getBoolForKey(keys::kFreemium, false));
    EXPECT_TRUE(plain().getBoolForKey(keys::kFreemium, false));
    EXPECT_GE(g->getCohort(), 1);
    EXPECT_LE(g->getCohort(), 5);
    EXPECT_EQ(plain().getIntegerForKey(keys::kCohort, 0), g->getCohort());
    // Reads the file itself and not the store's memory. The test has neither flushed nor advanced
    // the stage, so the start must have written it.
    EXPECT_NE(gametest::readRaw(plain().getFilePath()).find(keys::kCohort), std::string::npos)
        << "the cohort is flushed at once";
    EXPECT_EQ(g->getVideoOption(), VIDEO_OPTION_FREE_COINS);
    EXPECT_EQ(g->getSessionAdTimer(), 30);
    EXPECT_EQ(g->getInterstitialCount(), 0);
    EXPECT_TRUE(g->getInterstitialPopupInHome());

    // A fresh score file holds the ranks as text keys, "0" to "10", which makes 11 entries. The
    // type is checked beside the number, so a zero saved as text would fail.
    const eng::ValueMap scores = eng::FileUtils::getInstance().getValueMapFromFile(scorePath());
    ASSERT_EQ(scores.size(), 11u);
    for (int rank = 0; rank <= 10; ++rank) {
        const eng::Value& value = eng::valueAt(scores, std::to_string(rank));
        EXPECT_EQ(value.getType(), eng::Value::Type::INTEGER) << rank;
        EXPECT_EQ(value.asInt(), 0) << rank;
    }
}

// A program killed in the middle of a save leaves "<file>.tmp-<pid>-<n>"; the next start clears them.
TEST_F(RGameTest, LeftoversOfSavesKilledBeforeTheirRenameAreClearedAtStart) {
    // A child that ends at once and is waited for gives a process id that was real but no longer
    // runs, as after a kill. It leaves with _exit so that it doesn't run the parent's exit
    // handlers or flush its copied buffers.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child);
    const std::vector<std::string> leftovers = {"UserDefault.xml.tmp-" + dead + "-0",
                                                "GamesData/score.plist.tmp-" + dead + "-1",
                                                "GamesData/GameSloat_1.plist.tmp-" + dead + "-2"};
    // Written before game() is first called, since the clearing belongs to the start. One name
    // lies in the profile's top folder and two in GamesData, so both places are covered.
    for (const std::string& name : leftovers) gametest::writeRaw(writable() + name, "half a save");
    game();
    for (const std::string& name : leftovers) EXPECT_FALSE(std::filesystem::exists(writable() + name)) << name;
}

TEST_F(RGameTest, SecondStartCountsTheSessionAndKeepsTheCohort) {
    game();
    // Puts a known cohort in place of the drawn one. restartApp flushes the plain store first, so
    // the second start finds 4 there and must not draw again.
    plain().setIntegerForKey(keys::kCohort, 4);
    RGame* again = restartApp();
    EXPECT_EQ(settings().getIntegerForKey(keys::kSessionCount, -1), 2);
    EXPECT_EQ(plain().getIntegerForKey(keys::kSessionCount, -1), 2);
    EXPECT_EQ(again->getCohort(), 4);
}

// A count at the top of int's range (the store clamps longer numbers to it) stays there.
TEST_F(RGameTest, TheSessionCountStopsAtTheTopOfItsRange) {
    // Stored as text because the last number fits no int. 2147483646 may still count up by one to
    // INT_MAX; 2147483647 must stay, as one more would overflow; the twenty-digit number is read
    // as INT_MAX and stays there too.
    const char* stored[] = {"2147483646", "2147483647", "99999999999999999999"};
    const int expected[] = {INT_MAX, INT_MAX, INT_MAX};
    for (int i = 0; i < 3; ++i) {
        game();
        settings().setStringForKey(keys::kSessionCount, stored[i]);
        restartApp();
        EXPECT_EQ(settings().getIntegerForKey(keys::kSessionCount, -1), expected[i]) << stored[i];
        EXPECT_EQ(plain().getIntegerForKey(keys::kSessionCount, -1), expected[i]) << stored[i];
    }
}

TEST_F(RGameTest, SettingsSurviveARestart) {
    RGame* g = game();
    g->setSoundEnabled(false);
    g->setPushEnabled(false);
    g->completeTutorial();
    g->addCoinsCount(25);
    stage->advance(RGame::kSaveDelay + 0.1);
    // Restarts without the helper's flush, so the new object sees only what the game saved by
    // itself. The coins show it: 500 at the start and 25 added give 525, while the untouched music
    // setting keeps its default.
    RGame* again = restartApp(false);
    EXPECT_FALSE(again->isSoundEnabled());
    EXPECT_TRUE(again->isMusicEnabled());
    EXPECT_FALSE(again->isPushEnabled());
    EXPECT_FALSE(again->getTutorial());
    EXPECT_EQ(again->getCoinsCount(), 525);
}

// Each value is read back with the opposite or another value as fallback, so a setter that skipped
// one of the stores would be noticed.
TEST_F(RGameTest, SettersStoreEncodedAndMirrorPlain) {
    RGame* g = game();
    g->setMusicEnabled(false);
    EXPECT_FALSE(g->isMusicEnabled());
    EXPECT_FALSE(settings().getBoolForKey(keys::kMusic, true));
    EXPECT_FALSE(plain().getBoolForKey(keys::kMusic, true));
    g->setUserDataIntForKey(keys::kWatchVideoMove, 7);
    EXPECT_EQ(g->getUserDataIntForKey(keys::kWatchVideoMove, 0), 7);
    EXPECT_EQ(plain().getIntegerForKey(keys::kWatchVideoMove, 0), 7);
    g->setUserDataBoolForKey(keys::kRateOption1, true);
    EXPECT_TRUE(g->getUserDataBoolForKey(keys::kRateOption1, false));
    EXPECT_TRUE(plain().getBoolForKey(keys::kRateOption1, false));
    g->completeTutorial();
    EXPECT_FALSE(plain().getBoolForKey(keys::kTutorial, true));
}

// Counts the finished atomic writes of the key-value store's file.
std::atomic<int> storeWrites{0};
// The path that countStoreWrites compares with. SetUp fills it before the hook is installed, as an
// empty prefix would match any file.
std::string storeFile;
// A temporary file is named after its target, as in "UserDefault.xml.tmp-<pid>-<n>", so a path
// that begins with storeFile belongs to the store; rfind from position 0 tests just that prefix.
// Only the rename counts, because the new content is in place from then on. The counter is atomic,
// so a write finished on another thread is counted properly as well.
void countStoreWrites(eng::AtomicWriteStep step, const char* tempPath) {
    if (step == eng::AtomicWriteStep::RENAMED && std::string(tempPath).rfind(storeFile, 0) == 0) ++storeWrites;
}

class SaveDebounceTest : public GameTest {
protected:
    // The base set-up comes first because it chooses the profile folder, and the store's path
    // depends on that.
    void SetUp() override {
        GameTest::SetUp();
        storeFile = plain().getFilePath();
        storeWrites = 0;
        eng::setAtomicWriteHook(countStoreWrites);
    }
    // Takes the hook away before the base tear-down, whose own saves are of no interest to the
    // count.
    void TearDown() override {
        eng::setAtomicWriteHook(nullptr);
        GameTest::TearDown();
    }
};

TEST_F(SaveDebounceTest, ChangesWithinTheDelayLeadToOneFlushFiveSecondsAfterTheFirst) {
    RGame* g = game();
    // Writes made while the object was being built are taken as the base, so only later ones are
    // judged.
    const int writesAtStart = storeWrites;
    stage->advance(RGame::kSaveDelay + 0.5);
    EXPECT_EQ(storeWrites, writesAtStart + 1) << "the start-up's own changes";

    // The three changes come 0, 0.4 and 0.9 s after the first one. The next advance, 5 - 0.9 -
    // 0.05 = 4.05 s, stops at 4.95 s, and 0.1 s more reaches 5.05 s. A delay that began anew with
    // each change would end only at 5.9 s and fail the check after that step.
    g->setSoundEnabled(false);
    stage->advance(0.4);
    g->setMusicEnabled(false);
    stage->advance(0.5);
    g->setGameDifficulty(45);
    stage->advance(RGame::kSaveDelay - 0.9 - 0.05);
    EXPECT_EQ(storeWrites, writesAtStart + 1) << "no flush before five seconds have passed";
    stage->advance(0.1);
    EXPECT_EQ(storeWrites, writesAtStart + 2);
    stage->advance(RGame::kSaveDelay * 2);
    EXPECT_EQ(storeWrites, writesAtStart + 2) << "nothing changed since";

    // No flush by the helper: all three changes must have been in that single write.
    RGame* again = restartApp(false);
    EXPECT_FALSE(again->isSoundEnabled());
    EXPECT_FALSE(again->isMusicEnabled());
    EXPECT_EQ(again->getGameDifficulty(), 45);
}

TEST_F(SaveDebounceTest, CoinsPaidOrChargedAndTheTutorialsEndAreWrittenAtOnce) {
    struct Case {
        const char* what;
        std::function<void(RGame*)> change;
        std::function<void(RGame*)> check;
    };
    // Each case starts from 500 coins and an unfinished tutorial: 500 + 40 = 540 and 500 - 100 =
    // 400.
    const Case cases[] = {
        {"coins paid", [](RGame* g) { g->addCoinsCount(40); }, [](RGame* g) { EXPECT_EQ(g->getCoinsCount(), 540); }},
        {"coins charged", [](RGame* g) { g->deductCoinsCount(100); }, [](RGame* g) { EXPECT_EQ(g->getCoinsCount(), 400); }},
        {"the tutorial's end", [](RGame* g) { g->completeTutorial(); }, [](RGame* g) { EXPECT_FALSE(g->getTutorial()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RGame* g = restartApp(false);
        // Lets the start's own deferred save pass, so that it can't be mistaken for the write
        // under test.
        stage->advance(RGame::kSaveDelay + 0.5);
        // This change alone would wait for the deferred save. It is left pending on purpose, to
        // see that the immediate write takes it along.
        g->setSoundEnabled(false);
        const int writesBefore = storeWrites;
        c.change(g);
        EXPECT_EQ(storeWrites, writesBefore + 1) << "written at once";
        // Killed right after: the change is there, and so is what waited for the deferred save.
        RGame* again = restartApp(false);
        c.check(again);
        EXPECT_FALSE(again->isSoundEnabled());
        // Puts the starting values back into both stores for the next case. The flush at the end
        // is needed because the loop begins with restartApp(false), which doesn't flush.
        again->setSoundEnabled(true);
        settings().setIntegerForKey(keys::kCoins, 500);
        settings().setBoolForKey(keys::kTutorial, true);
        plain().setIntegerForKey(keys::kCoins, 500);
        plain().setBoolForKey(keys::kTutorial, true);
        plain().flush();
    }
}

TEST_F(RGameTest, ThemesFollowInTheirOrder) {
    struct Case {
        int from;
        GAME_THEME to;
    };
    // The argument of updateThemeId is GAME_THEME_DARK in every case, yet the result follows the
    // stored theme: 1 leads to GAME_THEME_WHITE, 2 to GAME_THEME_WOOD and 3 to GAME_THEME_DARK.
    // From 0 and 7 the next theme is GAME_THEME_DARK as well.
    const Case cases[] = {{3, GAME_THEME_DARK}, {1, GAME_THEME_WHITE}, {2, GAME_THEME_WOOD},
                          {0, GAME_THEME_DARK}, {7, GAME_THEME_DARK}};
    for (const Case& c : cases) {
        settings().setIntegerForKey(keys::kSelectedTheme, c.from);
        RGame* g = restartApp();
        // The stored number is taken over as it is, even 7; only the update brings it back into
        // the order.
        ASSERT_EQ(g->getThemeId(), c.from);
        g->updateThemeId(GAME_THEME_DARK);
        EXPECT_EQ(g->getThemeId(), c.to) << "from " << c.from;
        EXPECT_EQ(settings().getIntegerForKey(keys::kSelectedTheme, -1), c.to);
        EXPECT_FALSE(plain().hasKey(keys::kSelectedTheme)) << "the theme has no plain mirror";
        const ThemeProperty expected = ThemeSelector::getInstance()->getThemeAt(c.to);
        EXPECT_EQ(g->getSEL_ThemeProperty().color0, expected.color0);
        EXPECT_EQ(g->getSEL_ThemeProperty().color30, expected.color30);
    }
}

TEST_F(RGameTest, TheDifficultyIsDrawnAtEveryStartUntilStored) {
    // The fixture seeds the generator once, in SetUp, and restartApp doesn't seed it again, so the
    // twelve starts draw on along one sequence.
    std::set<int> drawn;
    for (int start = 0; start < 12; ++start) {
        const int difficulty = restartApp()->getGameDifficulty();
        EXPECT_GE(difficulty, 50);
        EXPECT_LE(difficulty, 60);
        drawn.insert(difficulty);
    }
    EXPECT_GT(drawn.size(), 1u) << "a new draw at every start";
    // 45 lies outside the drawn range of 50 to 60, so it can only come from the store. The second
    // restart shows that loading it doesn't replace it.
    game()->setGameDifficulty(45);
    EXPECT_FALSE(plain().hasKey(keys::kGameDifficulty));
    EXPECT_EQ(restartApp()->getGameDifficulty(), 45);
    EXPECT_EQ(restartApp()->getGameDifficulty(), 45);
}

// A stored difficulty that is no percentage (a damaged store) is drawn afresh, as if it were absent:
// the new-dice rule's arithmetic and the replays hold only 0 … 100.
TEST_F(RGameTest, AStoredDifficultyOutsideAPercentageIsDrawnAfresh) {
    // The nearest numbers on both sides of 0 to 100, and the two ends of int.
    for (const int stored : {-1, 101, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        settings().setIntegerForKey(keys::kGameDifficulty, stored);
        const int difficulty = restartApp()->getGameDifficulty();
        EXPECT_GE(difficulty, 50) << stored;
        EXPECT_LE(difficulty, 60) << stored;
    }
    // Both bounds are valid and are kept. Neither lies in 50 to 60, so a fresh draw would show.
    for (const int stored : {0, 100}) {
        settings().setIntegerForKey(keys::kGameDifficulty, stored);
        EXPECT_EQ(restartApp()->getGameDifficulty(), stored);
    }
}

TEST_F(RGameTest, TimeDifferences) {
    RGame* g = game();
    EXPECT_EQ(g->getTimeInSec(), kStartTime);
    // -1 stands for "no time known": the key is absent or, as below, holds 0.
    EXPECT_EQ(g->getTimeDifferenceInSecWithkey("never_written"), -1);
    // The cast loses nothing, since 1,717,000,000 is below INT_MAX, which is 2,147,483,647.
    plain().setIntegerForKey(keys::kLastClosedTime, static_cast<int>(kStartTime - 301));
    EXPECT_EQ(g->getTimeDifferenceInSecWithkey(keys::kLastClosedTime), 301);
    plain().setIntegerForKey(keys::kLastClosedTime, 0);
    EXPECT_EQ(g->getTimeDifferenceInSecWithkey(keys::kLastClosedTime), -1);
    plain().setIntegerForKey(keys::kLastClosedTime, static_cast<int>(kStartTime + 50));
    EXPECT_EQ(g->getTimeDifferenceInSecWithkey(keys::kLastClosedTime), -50) << "a clock set back";
    // The true difference is 1,717,000,000 + 2,147,483,648 = 3,864,483,648, too large for an int,
    // so the result is held at INT_MAX.
    plain().setIntegerForKey(keys::kLastClosedTime, INT_MIN);
    EXPECT_EQ(g->getTimeDifferenceInSecWithkey(keys::kLastClosedTime), INT_MAX) << "a strange stored time";
}

TEST_F(RGameTest, ScreenShapes) {
    struct Case {
        float heightOverWidth;
        int type;
    };
    // The pairs sit close to the limits: 1.951 is type 5 while 1.95 is still type 4, so that limit
    // itself belongs to the lower type.
    const Case cases[] = {{2.17f, 5}, {1.951f, 5}, {1.95f, 4}, {1.78f, 4}, {1.65f, 3}, {1.6f, 3},
                          {1.55f, 2}, {1.5f, 2},   {1.45f, 1}, {1.33f, 1}, {1.0f, 1}};
    eng::Director* director = eng::Director::getInstance();
    for (const Case& c : cases) {
        // A width of 1000 keeps three decimals of the ratio in whole pixels: 1.951 becomes a
        // height of 1951.
        director->setFrameSize(eng::Size(1000, std::round(1000 * c.heightOverWidth)));
        director->setDesignResolutionSize(800, 1280, eng::ResolutionPolicy::FIXED_WIDTH);
        // The same game object answers for all shapes, so the type must follow the director's
        // present size and not the one at the start.
        EXPECT_EQ(game()->getScreenHeightType(), c.type) << c.heightOverWidth;
    }
}

TEST_F(RGameTest, ValueMapsAsJson) {
    struct Case {
        eng::ValueMap map;
        const char* json;
    };
    // The text is compared exactly: a blank after each colon and none after a comma, strings in
    // quotes, numbers and booleans bare, and the float 0.1f written as 0.1 without its rounding
    // digits.
    const Case cases[] = {
        {{{"theme", "dark"}}, R"({"theme": "dark"})"},
        {{}, "{}"},
        {{{"cohort", "cohort_3"}, {"level", "level_2"}, {"xp", 40}}, R"({"cohort": "cohort_3","level": "level_2","xp": 40})"},
        {{{"a", true}, {"b", false}, {"c", 2.5}, {"d", 0.1f}}, R"({"a": true,"b": false,"c": 2.5,"d": 0.1})"},
        {{{"list", eng::ValueVector{1, 2}}, {"n", -3}}, R"({"list": ,"n": -3})"},
    };
    for (const Case& c : cases) EXPECT_EQ(game()->valueMapToJSONString(c.map), c.json);
}

TEST_F(RGameTest, CustomEventsArriveAtOnceOrAQuarterSecondLater) {
    RGame* g = game();
    ChannelRecorder channel(*stage);
    g->sendCustomEvent("NOW", true);
    ASSERT_EQ(channel.names(), std::vector<std::string>{"NOW"});
    EXPECT_DOUBLE_EQ(channel.arrivals[0].time, 0.0);

    channel.clear();
    // Sent at 0 s and due at 0.25 s; LATER_TOO is sent at 0.1 s and due at 0.35 s. The stage is
    // looked at after 0.24, 0.26 and 0.36 s: none, one, then both.
    g->sendCustomEvent("LATER", false);
    stage->advance(0.1);
    g->sendCustomEvent("LATER_TOO", false);
    stage->advance(0.14);
    EXPECT_TRUE(channel.names().empty());
    stage->advance(0.02);
    EXPECT_EQ(channel.names(), std::vector<std::string>{"LATER"});
    stage->advance(0.1);
    EXPECT_EQ(channel.names(), (std::vector<std::string>{"LATER", "LATER_TOO"})) << "both deferred events arrive";
    // The gap between the arrivals equals the gap between the sendings. One frame of tolerance is
    // allowed because the stage moves in frames.
    EXPECT_NEAR(channel.arrivals[1].time - channel.arrivals[0].time, 0.1, eng::HeadlessStage::kFrame + 1e-9);
}

TEST_F(RGameTest, SoundAndMusicPlayOnlyWhenEnabled) {
    addSoundFiles({"sounds/dice-fail.mp3", "sounds/Hypnotic-Jewels.mp3"});
    RGame* g = game();
    g->playSound("sounds/dice-fail.mp3");
    EXPECT_EQ(eng::AudioEngine::getPlayingCount(), 1);
    // Clears the first sound, so that a count of 0 further down means the second call started
    // nothing.
    eng::AudioEngine::stopAll();
    g->setSoundEnabled(false);
    g->playSound("sounds/dice-fail.mp3");
    EXPECT_EQ(eng::AudioEngine::getPlayingCount(), 0);

    g->playMusic("sounds/Hypnotic-Jewels.mp3");
    ASSERT_EQ(eng::AudioEngine::getPlayingCount(), 1);
    g->setMusicEnabled(false);
    EXPECT_EQ(eng::AudioEngine::getPlayingCount(), 1) << "switching music off does not stop it";
    g->stopMusic();
    EXPECT_EQ(eng::AudioEngine::getPlayingCount(), 0);
    // With music switched off, a new request is ignored; the switch is looked at when playing
    // starts.
    g->playMusic("sounds/Hypnotic-Jewels.mp3");
    EXPECT_EQ(eng::AudioEngine::getPlayingCount(), 0);
}

TEST_F(RGameTest, MusicPlaysQuietly) {
    addSoundFiles({"sounds/Hypnotic-Jewels.mp3"});
    RGame* g = game();
    g->playMusic("sounds/Hypnotic-Jewels.mp3");
    bool found = false;
    // The test has no id from playMusic, so it looks through the first few ids for one that is
    // playing as music.
    for (int id = 1; id < 8; ++id)
        if (eng::AudioEngine::isPlaying(id) && eng::AudioEngine::isMusic(id)) {
            EXPECT_FLOAT_EQ(eng::AudioEngine::getVolume(id), 0.15f);
            found = true;
        }
    // Without this the test would pass when no music was found and no volume compared.
    EXPECT_TRUE(found);
}

}  // namespace
