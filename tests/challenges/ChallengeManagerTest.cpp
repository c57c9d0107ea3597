// The challenge manager over a catalogue file: loading, unlocking by level, the active set and the
// stored flags.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GameTestFixture.h"
#include "challenges/ChallengeCatalogue.h"
#include "challenges/ChallengeManager.h"

namespace {

/// A catalogue of `count` challenges whose "idx" is 100 plus their position.
std::string catalogueOf(int count) {
    // Writes the JSON text by hand, with a comma before each element but the first, so a count of
    // 0 gives an empty list. The idx starts at 100 so that a mix-up of position and idx shows:
    // position 3 holds idx 103.
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
        if (i) text += ",";
        text += R"({"idx": )" + std::to_string(100 + i) + R"(, "title": "challenge )" + std::to_string(i) +
                R"(", "rewards": 50, "moves": 15})";
    }
    return text + "]";
}

// Returns the keys in the order of the map. The tests compare them with rising lists, so they also
// rely on the map being sorted by idx.
std::vector<int> keysOf(const eng::ValueMapIntKey& active) {
    std::vector<int> keys;
    for (const auto& entry : active) keys.push_back(entry.first);
    return keys;
}

// Gives each test its own manager over a catalogue in the scratch resources folder. The manager is
// one shared instance that reads the file when it is made, so the file has to be written first and
// an old instance destroyed before a new file can count.
class ChallengeManagerTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A manager left over from an earlier test would still hold that test's catalogue.
        ChallengeManager::destroyInstance();
    }
    void TearDown() override {
        // The manager goes before the game it reads levels and flags from, in the reverse order of
        // SetUp.
        ChallengeManager::destroyInstance();
        GameTest::TearDown();
    }
    /// Writes the catalogue file and makes a manager that reads it.
    ChallengeManager* managerWith(const std::string& catalogue) {
        // Writing comes before getInstance because making the manager reads the file. If one
        // exists already, getInstance hands it back and the new text is not read; loadJson does
        // that.
        gametest::writeRaw(resources.folder() + challenges::kCatalogueFile, catalogue);
        return ChallengeManager::getInstance();
    }
    /// Gives the player the first experience value of `level`.
    void reachLevel(int level) { game()->setPlayerXp(level < 2 ? 0 : RGame::kXpUnit * level * (level + 1)); }
};

TEST_F(ChallengeManagerTest, AMissingEmptyOrMalformedFileGivesNoChallenges) {
    struct Case {
        const char* what;
        const char* text;  // null: no file at all
    };
    const Case cases[] = {
        {"no file", nullptr},
        {"an empty file", ""},
        {"malformed", R"([{"idx": 1)"},
        {"not a list", R"({"idx": 1})"},
    };
    for (const Case& c : cases) {
        ChallengeManager::destroyInstance();
        // Takes away the file of the row before. The row without text leaves it at that, which
        // gives the case of no file at all.
        std::filesystem::remove(resources.folder() + challenges::kCatalogueFile);
        if (c.text) gametest::writeRaw(resources.folder() + challenges::kCatalogueFile, c.text);
        ChallengeManager* manager = ChallengeManager::getInstance();
        EXPECT_FALSE(manager->isLoaded()) << c.what;
        EXPECT_EQ(manager->getTotalChallengesCount(), 0) << c.what;
        EXPECT_EQ(manager->getTotalUnlockedChallenges(), ChallengeManager::kInitialUnlocked)
            << c.what << ": nothing is computed before the first recomputation";
        EXPECT_TRUE(manager->getItemAt(0).empty()) << c.what;
        // Until this call the unlocked count is still its starting value, because a failed load
        // computes nothing. The recomputation then limits it to the 0 challenges of the empty
        // catalogue.
        manager->loadActiveChallenges();
        EXPECT_EQ(manager->getTotalUnlockedChallenges(), 0) << c.what;
        EXPECT_EQ(manager->getActiveChallengesCount(), 0) << c.what;
    }
}

// The list only shows no challenges; the terminal gets one line that says which file and why.
TEST_F(ChallengeManagerTest, ADamagedCatalogueSaysOnceWhyItCouldNotBeUsed) {
    const std::string path = resources.folder() + challenges::kCatalogueFile;
    const std::string whole = catalogueOf(4);
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    // The actions run one by one in the loop, after the path has been cleared, and not when the
    // table is built. The large file would be a valid empty list, at 300 KiB of spaces between
    // brackets, so its size alone must refuse it. A pipe without a writer would block a plain open
    // for reading, so the manager has to recognise it without waiting on it.
    const Case cases[] = {
        {"empty", [&] { gametest::writeRaw(path, ""); }, "it is empty"},
        {"random bytes", [&] { gametest::writeRaw(path, std::string("\x93\x07\xfe{]\x01garbage", 14)); }, "it is not JSON: "},
        {"root an object", [&] { gametest::writeRaw(path, R"({"idx": 1})"); }, "its root is not a list of challenges"},
        {"cut in half", [&] { gametest::writeRaw(path, whole.substr(0, whole.size() / 2)); }, "it is not JSON: "},
        {"over 256 KiB", [&] { gametest::writeRaw(path, "[" + std::string(300 * 1024, ' ') + "]"); }, "larger than 256 KiB"},
        {"a folder", [&] { std::filesystem::create_directories(path); }, "it is a folder"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, "it is a pipe"},
        {"a link to nothing", [&] { std::filesystem::create_symlink(path + ".gone", path); }, "it is a link to nothing"},
    };
    for (const Case& c : cases) {
        ChallengeManager::destroyInstance();
        // The path may hold a folder, a pipe or a link by now, and remove_all clears them all; for
        // a link it removes the link itself.
        std::filesystem::remove_all(path);
        c.make();
        // The capture starts after the file is in place, so it holds just what making the manager
        // prints.
        testing::internal::CaptureStderr();
        ChallengeManager* manager = ChallengeManager::getInstance();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(manager->isLoaded()) << c.what;
        // Counting line ends makes sure the reason is said in one line and not repeated.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
        EXPECT_NE(said.find("challenges: the catalogue \"" + path + "\" could not be used: "), std::string::npos)
            << c.what << ": " << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << c.what << ": " << said;
    }
    std::filesystem::remove_all(path);
}

TEST_F(ChallengeManagerTest, TwoChallengesWithOneIdxAreNamed) {
    std::string catalogue = catalogueOf(5);
    // Both texts are 10 characters long, so the rest of the catalogue keeps its place. The element
    // at position 3 now shares idx 101 with the one at position 1 but keeps its title, by which
    // the two can be told apart.
    catalogue.replace(catalogue.find("\"idx\": 103"), 10, "\"idx\": 101");
    testing::internal::CaptureStderr();
    ChallengeManager* manager = managerWith(catalogue);
    const std::string said = testing::internal::GetCapturedStderr();
    // Five elements give four active challenges, as the shared idx is one key and 103 no longer
    // exists.
    EXPECT_EQ(keysOf(manager->getActiveChallenges()), (std::vector<int>{100, 101, 102, 104}));
    EXPECT_EQ(eng::valueAt(manager->getActiveChallenges().at(101).asValueMap(), "title").asString(), "challenge 3")
        << "the later one is used";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("2 challenges have \"idx\" 101 (positions 1 and 3); only the one at position 3 is used"),
              std::string::npos)
        << said;
    // A second capture covers only the recomputation, which must work from what was read without
    // repeating the warning.
    testing::internal::CaptureStderr();
    manager->loadActiveChallenges();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "said when the catalogue is read, not at every look";
}

TEST_F(ChallengeManagerTest, AFailedReloadLeavesTheActiveSetAsItWas) {
    ChallengeManager* manager = managerWith(catalogueOf(3));
    ASSERT_EQ(manager->getActiveChallengesCount(), 3);
    gametest::writeRaw(resources.folder() + challenges::kCatalogueFile, "[");
    // The records and the active set part ways here. The failed read empties the records, so the
    // total is 0, while the active set and the unlocked count stay at 3 from the last good read.
    EXPECT_FALSE(manager->loadJson());
    EXPECT_FALSE(manager->isLoaded());
    EXPECT_EQ(manager->getActiveChallengesCount(), 3);
    EXPECT_EQ(manager->getTotalUnlockedChallenges(), 3);
    EXPECT_EQ(manager->getTotalChallengesCount(), 0);
    gametest::writeRaw(resources.folder() + challenges::kCatalogueFile, catalogueOf(2));
    EXPECT_TRUE(manager->loadJson());
    // A successful reload recomputes the active set itself; the test never calls
    // loadActiveChallenges.
    EXPECT_EQ(keysOf(manager->getActiveChallenges()), (std::vector<int>{100, 101}));
}

TEST_F(ChallengeManagerTest, LevelsUnlockTenMoreEveryFiveLevelsByPositionInTheFile) {
    // A level starts at 6 · level · (level + 1) experience: 180 for level 5 and 660 for level 10,
    // with 179 and 659 as the last points below. Ten challenges are open at first and ten more
    // come with every fifth level, so level 10 would open 30, but the file holds 25 and that is
    // the cap.
    struct Case {
        int xp;
        int level;
        int unlocked;
    };
    // In rising order: experience is never lowered.
    const Case cases[] = {
        {0, 1, 10}, {179, 4, 10}, {180, 5, 20}, {659, 9, 20}, {660, 10, 25}, {5000, 28, 25},
    };
    ChallengeManager* manager = managerWith(catalogueOf(25));
    for (const Case& c : cases) {
        game()->setPlayerXp(c.xp);
        ASSERT_EQ(game()->getCurrentLevel(), c.level) << c.xp;
        // A new level does not change the set by itself in this test; the recomputation picks it
        // up.
        manager->loadActiveChallenges();
        EXPECT_EQ(manager->getTotalUnlockedChallenges(), c.unlocked) << "level " << c.level;
        const std::vector<int> active = keysOf(manager->getActiveChallenges());
        ASSERT_EQ(active.size(), static_cast<std::size_t>(c.unlocked)) << "level " << c.level;
        EXPECT_EQ(active.front(), 100);
        // With 20 unlocked the last key is 119, the idx of position 19.
        EXPECT_EQ(active.back(), 100 + c.unlocked - 1) << "the first positions of the file unlock";
    }
    // With 1000 challenges the cap is out of the way and the steps show: level 14 still counts two
    // steps, 10 + 20, and level 15 counts three, 10 + 30.
    EXPECT_EQ(ChallengeManager::unlockedCountFor(14, 1000), 30);
    EXPECT_EQ(ChallengeManager::unlockedCountFor(15, 1000), 40);
}

TEST_F(ChallengeManagerTest, TheActiveSetFollowsIdxNotPositionAndSkipsWhatCannotBeActive) {
    // Of these eight elements, the one without an idx, the negative one, the one whose idx is a
    // string and the bare number cannot be active. Zero is a valid idx. The two elements with idx
    // 30 share one key, which leaves 0, 5 and 30.
    ChallengeManager* manager = managerWith(R"([
        {"idx": 30, "title": "first 30"},
        {"idx": 5},
        {"title": "no idx"},
        {"idx": -1},
        {"idx": "7"},
        42,
        {"idx": 30, "title": "second 30"},
        {"idx": 0}
    ])");
    const eng::ValueMapIntKey active = manager->getActiveChallenges();
    EXPECT_EQ(keysOf(active), (std::vector<int>{0, 5, 30}));
    EXPECT_EQ(eng::valueAt(active.at(30).asValueMap(), "title").asString(), "second 30")
        << "a later element with the same idx replaces the earlier one";
    EXPECT_EQ(manager->getTotalChallengesCount(), 8);
    // Unlocking counts positions, not usable records. A new player may open 10, the file has 8, so
    // all 8 count although just three become active.
    EXPECT_EQ(manager->getTotalUnlockedChallenges(), 8);
    // Lookup by position returns the record as it stands in the file, even when its idx keeps it
    // out of the active set.
    EXPECT_EQ(manager->getItemAt(3), (eng::ValueMap{{"idx", -1}}));
    EXPECT_TRUE(manager->getItemAt(5).empty()) << "an element that is no object";
    // Positions below 0 and at the count or beyond give an empty map, so a caller can tell them by
    // its being empty.
    EXPECT_TRUE(manager->getItemAt(-1).empty());
    EXPECT_TRUE(manager->getItemAt(8).empty());
}

TEST_F(ChallengeManagerTest, CompletedChallengesStayRedeemedOnesLeaveForGood) {
    ChallengeManager* manager = managerWith(catalogueOf(25));
    // A new player has positions 0 to 9 open, which are idx 100 to 109, so 101 is among the ten
    // active ones.
    manager->setCompletedChallengeAt(101);
    EXPECT_TRUE(manager->isChallengeCompleted(101));
    EXPECT_FALSE(manager->isChallengeRedeemed(101));
    manager->loadActiveChallenges();
    EXPECT_EQ(manager->getActiveChallengesCount(), 10) << "completed but unclaimed stays active";
    EXPECT_EQ(manager->getActiveChallenges().count(101), 1u);

    manager->setRedeemChallengeAt(101);
    // No recomputation is called in between: marking the reward as claimed must take the entry out
    // of the set by itself, from 10 to 9.
    EXPECT_EQ(manager->getActiveChallengesCount(), 9) << "a claimed reward leaves the set at once";
    EXPECT_EQ(manager->getActiveChallenges().count(101), 0u);
    // Position 15 is still locked at this level. The mark is stored all the same and takes effect
    // below, once the level opens that position.
    manager->setRedeemChallengeAt(115);
    EXPECT_EQ(manager->getActiveChallengesCount(), 9) << "a locked challenge can be marked, nothing shows yet";

    reachLevel(10);
    manager->loadActiveChallenges();
    EXPECT_EQ(manager->getTotalUnlockedChallenges(), 25);
    // All 25 are unlocked, less the two redeemed ones, 101 and 115. The unlocked count above does
    // not drop for them.
    EXPECT_EQ(manager->getActiveChallengesCount(), 23);
    EXPECT_EQ(manager->getActiveChallenges().count(101), 0u) << "never again, whatever the level";
    EXPECT_EQ(manager->getActiveChallenges().count(115), 0u);
}

TEST_F(ChallengeManagerTest, FlagsLiveInTheSettingsStoreAndSurviveARestart) {
    ChallengeManager* manager = managerWith(catalogueOf(3));
    manager->setCompletedChallengeAt(102);
    manager->setRedeemChallengeAt(100);
    // The flag's key is a fixed prefix followed by the idx. Changing either prefix would lose the
    // progress players have stored.
    EXPECT_TRUE(game()->getUserDataBoolForKey("Completed_Challenge_102", false));
    EXPECT_TRUE(game()->getUserDataBoolForKey("Redeemed_Challenge_100", false));
    // Redeeming sets its own flag and does not mark the challenge as completed as well.
    EXPECT_FALSE(game()->getUserDataBoolForKey("Completed_Challenge_100", false));

    // The old manager has to go, or the checks after the restart would read its memory and not the
    // stored flags.
    ChallengeManager::destroyInstance();
    restartApp();
    manager = ChallengeManager::getInstance();
    EXPECT_TRUE(manager->isChallengeCompleted(102));
    // 100 was redeemed and stays away after the restart; 102 was only completed, so it is still
    // active.
    EXPECT_EQ(keysOf(manager->getActiveChallenges()), (std::vector<int>{101, 102}));
}

TEST_F(ChallengeManagerTest, TheShippedCatalogueReads) {
    // This test writes no catalogue into the scratch folder, so the search goes on to the game's
    // real resources.
    eng::FileUtils::getInstance().addSearchPath(PIP_TEST_RESOURCES_DIR);
    ChallengeManager* manager = ChallengeManager::getInstance();
    ASSERT_TRUE(manager->isLoaded()) << "json/challenges.json in " << PIP_TEST_RESOURCES_DIR;
    EXPECT_GE(manager->getTotalChallengesCount(), 25);
    // A new player has ten positions open. Ten active entries therefore also mean that the first
    // ten records have usable idx values and that no two of them are the same.
    EXPECT_EQ(manager->getActiveChallengesCount(), 10);
    for (int i = 0; i < manager->getTotalChallengesCount(); ++i) {
        const eng::ValueMap record = manager->getItemAt(i);
        // An idx of another type, such as a number in quotes, would keep the challenge out of the
        // active set, so the type is checked for every record, including those still locked.
        EXPECT_EQ(eng::valueAt(record, "idx").getType(), eng::Value::Type::INTEGER) << i;
        EXPECT_EQ(eng::valueAt(record, "title").getType(), eng::Value::Type::STRING) << i;
    }
}

}  // namespace
