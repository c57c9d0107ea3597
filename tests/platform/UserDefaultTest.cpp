/*
 * Checks a persistent key-value store through its one process-wide instance. Setters change values
 * in memory, flush() writes them out as a property list, and getters return the caller's default
 * when a key is missing or its stored value does not convert. The fixture points the shared store
 * at a file in a scratch folder before each test; tests that need particular contents write that
 * file first and then call setFilePath again so the store takes them up. The last two tests work
 * as a pair: the parent flushes, then starts this binary again with the file's path in an
 * environment variable.
 */
#include "eng/UserDefault.h"

#include "eng/FileUtils.h"
#include "eng/Plist.h"
#include "TestSupport.h"

#include <cstdlib>

using eng::UserDefault;
using eng::Value;
using eng::ValueMap;
using testsupport::readRaw;
using testsupport::writeRaw;

namespace {

// Carries the file's path from parent to child. It is unset in an ordinary run, which makes the
// child test skip itself.
constexpr const char* kChildStoreVariable = "PIP_TEST_USER_DEFAULT_FILE";

class UserDefaultTest : public testing::Test {
protected:
    void SetUp() override { store.setFilePath(path); }
    // Runs before `scratch` is destroyed, so the shared store no longer points at the scratch file
    // by then.
    void TearDown() override { store.setFilePath(""); }

    // Must stay declared before `path`, which is initialised from it; members are built in
    // declaration order.
    testsupport::ScratchFolder scratch;
    const std::string path = scratch / "UserDefault.xml";
    UserDefault& store = UserDefault::getInstance();
};

TEST_F(UserDefaultTest, EachKindComesBackAndMissingKeysGiveTheDefault) {
    store.setBoolForKey("sound", false);
    store.setIntegerForKey("KEY_COINS", 500);
    store.setFloatForKey("volume", 0.15f);
    // Needs a real double: near this value floats are 128 apart, so a trip through float would
    // drop the .5.
    store.setDoubleForKey("last_closed_time", 1718000000.5);
    store.setStringForKey("PROGRESS_JSON", "{\"cells\":[1,2]}");

    // Each default differs from the stored value, so a lost value shows up as the default.
    EXPECT_FALSE(store.getBoolForKey("sound", true));
    EXPECT_EQ(store.getIntegerForKey("KEY_COINS", -1), 500);
    EXPECT_EQ(store.getFloatForKey("volume", -1.0f), 0.15f);
    EXPECT_EQ(store.getDoubleForKey("last_closed_time", -1.0), 1718000000.5);
    EXPECT_EQ(store.getStringForKey("PROGRESS_JSON", "none"), "{\"cells\":[1,2]}");

    EXPECT_TRUE(store.getBoolForKey("music", true));
    EXPECT_EQ(store.getIntegerForKey("cohort", 0), 0);
    EXPECT_EQ(store.getFloatForKey("missing", 2.5f), 2.5f);
    EXPECT_EQ(store.getStringForKey("missing", "fallback"), "fallback");
}

TEST_F(UserDefaultTest, DeletedKeyIsGoneAfterFlush) {
    store.setIntegerForKey("a", 1);
    store.setIntegerForKey("b", 2);
    ASSERT_TRUE(store.flush());
    store.deleteValueForKey("a");
    EXPECT_FALSE(store.hasKey("a"));
    ASSERT_TRUE(store.flush());
    const ValueMap onDisk = eng::plist::parseDictionary(readRaw(path)).value_or(ValueMap{});
    // Comparing the whole map also catches leftover keys. An unreadable file becomes an empty map
    // and fails here.
    EXPECT_EQ(onDisk, (ValueMap{{"b", Value(2)}}));
}

TEST_F(UserDefaultTest, NothingReachesTheDiskBeforeFlush) {
    store.setIntegerForKey("session_count", 3);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(store.getIntegerForKey("session_count", 0), 3);
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(eng::plist::parseDictionary(readRaw(path)).has_value());
}

TEST_F(UserDefaultTest, FailedFlushKeepsTheValuesAndTriesAgain) {
    store.setFilePath(scratch / "not-yet/UserDefault.xml");
    store.setIntegerForKey("KEY_COINS", 700);
    // flush() does not create the missing parent folder, so it fails.
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getIntegerForKey("KEY_COINS", 0), 700);
    ASSERT_TRUE(std::filesystem::create_directory(scratch / "not-yet"));
    // No setter runs between the two flushes, so this one succeeds in writing the file only if the
    // failed one left the change pending.
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(std::filesystem::exists(scratch / "not-yet/UserDefault.xml"));
}

TEST_F(UserDefaultTest, StrangeStoredValuesGiveDefaultsUnlessTheyConvertCleanly) {
    const ValueMap handEdited{
        {"textNumber", Value(" 42 ")},    {"junkText", Value("12abc")},   {"dict", Value(ValueMap{{"x", Value(1)}})},
        {"intAsBool", Value(1)},          {"realForInt", Value(7.9)},     {"textTrue", Value("true")},
        {"textFalse", Value("false")},    {"hugeInteger", Value(3e9)},    {"list", Value(eng::ValueVector{})},
    };
    // Going through the plist writer puts kinds in the file that the setters used here do not
    // produce, such as a dictionary or a list.
    writeRaw(path, eng::plist::write(Value(handEdited)).value_or(""));
    store.setFilePath(path);

    // Surrounding spaces are accepted, but trailing letters reject the whole text: "12abc" gives
    // the default, not 12.
    EXPECT_EQ(store.getIntegerForKey("textNumber", -1), 42);
    EXPECT_EQ(store.getIntegerForKey("junkText", -1), -1);
    EXPECT_EQ(store.getFloatForKey("junkText", 2.5f), 2.5f);
    EXPECT_EQ(store.getIntegerForKey("dict", -1), -1);
    EXPECT_TRUE(store.getBoolForKey("dict", true));
    EXPECT_EQ(store.getStringForKey("dict", "d"), "d");
    EXPECT_EQ(store.getStringForKey("list", "l"), "l");
    EXPECT_TRUE(store.getBoolForKey("intAsBool", false));
    // A real is cut towards zero, so 7.9 reads as 7.
    EXPECT_EQ(store.getIntegerForKey("realForInt", 0), 7);
    EXPECT_TRUE(store.getBoolForKey("textTrue", false));
    EXPECT_FALSE(store.getBoolForKey("textFalse", true));
    EXPECT_FALSE(store.getBoolForKey("junkText", false));
    EXPECT_EQ(store.getStringForKey("intAsBool", ""), "1");
    // 3e9 exceeds the int range and is clamped to the largest int instead of giving the default.
    EXPECT_EQ(store.getIntegerForKey("hugeInteger", 0), std::numeric_limits<int>::max());
}

TEST_F(UserDefaultTest, DamagedFileIsQuarantinedAndTheStoreStartsEmpty) {
    writeRaw(path, "<plist><dict><key>KEY_COINS</key><integer>90");
    store.setFilePath(path);
    // The file breaks off inside the number, and the partial 90 must not be used.
    EXPECT_EQ(store.getIntegerForKey("KEY_COINS", 500), 500);

    const auto moved = testsupport::namesStartingWith(scratch.folder(), "UserDefault.xml.damaged-");
    ASSERT_EQ(moved.size(), 1u);
    // The damaged bytes are kept unchanged under the new name, which leaves the original path free
    // for the next flush.
    EXPECT_EQ(readRaw(scratch / moved.front()), "<plist><dict><key>KEY_COINS</key><integer>90");

    store.setIntegerForKey("KEY_COINS", 510);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(eng::valueAt(eng::plist::parseDictionary(readRaw(path)).value_or(ValueMap{}), "KEY_COINS").asInt(), 510);
}

TEST_F(UserDefaultTest, DefaultFileLivesInTheWritableFolder) {
    eng::FileUtils::getInstance().setWritablePath(scratch / "profile");
    store.setFilePath("");
    // A non-fatal check, so the line restoring the process-wide writable path still runs if it
    // fails.
    EXPECT_EQ(store.getFilePath(), scratch / "profile/UserDefault.xml");
    eng::FileUtils::getInstance().setWritablePath("");
}

TEST_F(UserDefaultTest, SurvivesARestartOfTheProcess) {
    store.setBoolForKey("sound", false);
    store.setIntegerForKey("KEY_COINS", 1234);
    store.setFloatForKey("volume", 0.15f);
    store.setDoubleForKey("time", 1718000000.25);
    store.setStringForKey("SEL_THEME", "Mw==");
    ASSERT_TRUE(store.flush());
    store.setIntegerForKey("unflushed", 9);  // only in this process's memory

    EXPECT_TRUE(testsupport::runThisBinaryTest("UserDefaultChildProcess.ReadsWhatTheParentFlushed",
                                               {std::string(kChildStoreVariable) + "=" + path}));
}

// Runs only as the child of SurvivesARestartOfTheProcess, in a process of its own.
TEST(UserDefaultChildProcess, ReadsWhatTheParentFlushed) {
    const char* file = std::getenv(kChildStoreVariable);
    if (!file) GTEST_SKIP() << "runs only as the child process of UserDefaultTest.SurvivesARestartOfTheProcess";
    UserDefault& store = UserDefault::getInstance();
    store.setFilePath(file);
    EXPECT_FALSE(store.getBoolForKey("sound", true));
    EXPECT_EQ(store.getIntegerForKey("KEY_COINS", 0), 1234);
    // Exact equality after a trip through text: the file must keep enough digits to rebuild the
    // same float.
    EXPECT_EQ(store.getFloatForKey("volume", 0.0f), 0.15f);
    EXPECT_EQ(store.getDoubleForKey("time", 0.0), 1718000000.25);
    EXPECT_EQ(store.getStringForKey("SEL_THEME", ""), "Mw==");
    EXPECT_EQ(store.getIntegerForKey("unflushed", -1), -1);
}

}  // namespace
