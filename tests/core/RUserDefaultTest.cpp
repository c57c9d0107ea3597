/*
 * Checks a settings store that scrambles keys and values, turns them into Base64 and keeps them in
 * the engine's own UserDefault. The tests work from two sides. Some write and read through the
 * store's typed getters and setters; others look at or plant raw entries in the engine's store,
 * under the encoded key, to pin down the stored form and what damaged entries read as.
 */
#include <gtest/gtest.h>

#include <climits>
#include <regex>

#include "GameTestFixture.h"
#include "core/RUserDefault.h"

namespace {

using gametest::GameTest;

// Both references are bound while the fixture is constructed, after GameTest's constructor and
// before any SetUp, so the two singletons must stay the same objects for the whole test.
class RUserDefaultTest : public GameTest {
protected:
    RUserDefault& store = *RUserDefault::getInstance();
    eng::UserDefault& plain = eng::UserDefault::getInstance();

    /// Puts `raw` into the engine's store where the settings store keeps `key`.
    void storeRaw(const std::string& key, const std::string& raw) { plain.setStringForKey(store.getEncodedText(key), raw); }
    /// The plain text the settings store keeps for `key`, decoded by hand.
    std::string decodedEntry(const std::string& key) {
        // The key is encoded afresh on each lookup, which finds the entry only because the same
        // text encodes the same way every time.
        return store.getDecodedText(plain.getStringForKey(store.getEncodedText(key)));
    }
};

std::string allBytes() {
    std::string bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end. The bytes are pushed one by one since a literal read as a C string would stop at
    // the zero byte.
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    return bytes;
}

TEST_F(RUserDefaultTest, EncodingRoundTripsAnyTextAsStandardBase64) {
    const std::regex base64("^[A-Za-z0-9+/]*={0,2}$");
    const std::string cases[] = {"", "0", "a", "session_count", "KEY_COINS", std::string(300, 'x'),
                                 allBytes(), "W\xC3\xBCrfel \xE2\x9A\x80"};
    for (const std::string& text : cases) {
        const std::string encoded = store.getEncodedText(text);
        EXPECT_EQ(encoded.size() % 4, 0u) << encoded;
        EXPECT_TRUE(std::regex_match(encoded, base64)) << encoded;
        // Base64 writes four characters for every started group of three bytes: the 13 bytes of
        // "session_count" give (13 + 2) / 3 * 4 = 20.
        EXPECT_EQ(encoded.size(), (text.size() + 2) / 3 * 4);
        EXPECT_EQ(store.getDecodedText(encoded), text);
        // Scrambling is its own inverse, so one function serves both directions.
        EXPECT_EQ(store.getCipherText(store.getCipherText(text)), text);
    }
}

TEST_F(RUserDefaultTest, AScrambledZeroByteIsKept) {
    // Find a one-letter text that scrambles to a zero byte: the scrambler's first key byte.
    const char first = store.getCipherText(std::string(1, '\0'))[0];
    // Because scrambling twice gives the text back, the byte that zero scrambles to must itself
    // scramble to zero.
    const std::string text(1, first);
    ASSERT_EQ(store.getCipherText(text), std::string(1, '\0'));
    // One zero byte is eight zero bits, filled up to two six-bit groups of zero ("AA") and padded
    // to four characters with "==".
    EXPECT_EQ(store.getEncodedText(text), "AA==");
    EXPECT_EQ(store.getDecodedText("AA=="), text);
    // The scrambled text now starts with a zero byte, so code that handled it as a C string would
    // lose the whole value.
    store.setStringForKey("zero", text + text + text);
    EXPECT_EQ(store.getStringForKey("zero", "default"), text + text + text);
}

TEST_F(RUserDefaultTest, TypedValuesRoundTrip) {
    // The default of 42 is none of these values, so a getter that fell back to it would fail here.
    for (int value : {0, 1, -7, 500, INT_MAX, INT_MIN}) {
        store.setIntegerForKey("int", value);
        EXPECT_EQ(store.getIntegerForKey("int", 42), value);
    }
    store.setBoolForKey("bool", true);
    EXPECT_TRUE(store.getBoolForKey("bool", false));
    store.setBoolForKey("bool", false);
    EXPECT_FALSE(store.getBoolForKey("bool", true));
    store.setFloatForKey("float", 3.14159265f);
    // The two literals lie about a dozen float steps apart and EXPECT_FLOAT_EQ accepts four, so
    // this passes only while the stored text rounds the value to about 3.14159.
    EXPECT_FLOAT_EQ(store.getFloatForKey("float", 0), 3.14159f);
    store.setStringForKey("text", "hello, world");
    EXPECT_EQ(store.getStringForKey("text", ""), "hello, world");
}

TEST_F(RUserDefaultTest, AbsentKeysReadAsTheCallersDefault) {
    EXPECT_EQ(store.getIntegerForKey("absent", 77), 77);
    EXPECT_TRUE(store.getBoolForKey("absent", true));
    EXPECT_FLOAT_EQ(store.getFloatForKey("absent", 2.5f), 2.5f);
    EXPECT_EQ(store.getStringForKey("absent", "dflt"), "dflt");
}

TEST_F(RUserDefaultTest, NeitherKeysNorValuesReachTheEngineStoreInTheClear) {
    store.setStringForKey("CanaryKeyName", "CanaryValueText");
    store.setIntegerForKey("KEY_COINS", 123456789);
    store.flush();
    const std::string file = gametest::readRaw(plain.getFilePath());
    // Without this, an empty file would let all the searches below pass.
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.find("CanaryKeyName"), std::string::npos);
    EXPECT_EQ(file.find("CanaryValueText"), std::string::npos);
    EXPECT_EQ(file.find("KEY_COINS"), std::string::npos);
    EXPECT_EQ(file.find("123456789"), std::string::npos);
    EXPECT_FALSE(plain.hasKey("KEY_COINS"));
}

TEST_F(RUserDefaultTest, BooleansAreStoredAsOneAndZeroAndReadBackAsIntegers) {
    store.setBoolForKey("KEY_TRASH_USED", true);
    EXPECT_EQ(decodedEntry("KEY_TRASH_USED"), "1");
    EXPECT_EQ(store.getIntegerForKey("KEY_TRASH_USED", -1), 1);
    store.setBoolForKey("KEY_TRASH_USED", false);
    EXPECT_EQ(decodedEntry("KEY_TRASH_USED"), "0");
    // The default of -1 tells a stored 0 from a value that could not be read.
    EXPECT_EQ(store.getIntegerForKey("KEY_TRASH_USED", -1), 0);

    store.setIntegerForKey("count", 1);
    EXPECT_TRUE(store.getBoolForKey("count", false));
    store.setIntegerForKey("count", 2);
    EXPECT_FALSE(store.getBoolForKey("count", true)) << "only exactly 1 is true";
}

TEST_F(RUserDefaultTest, StoredValuesThatDoNotDecodeOrParseReadAsTheDefault) {
    struct Case {
        const char* what;
        // Goes into the engine's store unencoded, so a row can hold text that the settings store
        // would not write itself.
        std::string raw;
        int expectedInt;
        bool expectedBool;
        float expectedFloat;
        const char* expectedString;
    };
    // Numbers are read from the front of the decoded text: "12abc" gives 12, "abc" gives the
    // default, and a value too large for int stops at INT_MAX. The line-break row encodes 12
    // bytes, which need no padding, so the line break is its only flaw.
    const Case cases[] = {
        {"not Base64 at all", "not base64!", 77, true, 2.5f, "dflt"},
        {"Base64 without its padding", "QQ", 77, true, 2.5f, "dflt"},
        {"Base64 with a line break", store.getEncodedText("123456789012") + "\n", 77, true, 2.5f, "dflt"},
        {"decodes to no number", store.getEncodedText("abc"), 77, true, 2.5f, "abc"},
        {"decodes to nothing", "", 77, true, 2.5f, ""},
        {"leading digits", store.getEncodedText("12abc"), 12, false, 12.0f, "12abc"},
        {"leading blanks and a sign", store.getEncodedText(" -3"), -3, false, -3.0f, " -3"},
        {"beyond int", store.getEncodedText("99999999999"), INT_MAX, false, 99999999999.0f, "99999999999"},
        {"a stored one", store.getEncodedText("1"), 1, true, 1.0f, "1"},
    };
    for (const Case& c : cases) {
        storeRaw("value", c.raw);
        EXPECT_EQ(store.getIntegerForKey("value", 77), c.expectedInt) << c.what;
        // With true as the default, false shows that a number was read and was not 1, while true
        // can also mean that nothing was read.
        EXPECT_EQ(store.getBoolForKey("value", true), c.expectedBool) << c.what;
        EXPECT_FLOAT_EQ(store.getFloatForKey("value", 2.5f), c.expectedFloat) << c.what;
        EXPECT_EQ(store.getStringForKey("value", "dflt"), c.expectedString) << c.what;
    }
}

TEST_F(RUserDefaultTest, AnEntryOfAnotherKindInTheEngineStoreReadsAsTheDefault) {
    // The key is the right one but the entry is an integer, not encoded text; the stored 5 must
    // not come through.
    plain.setIntegerForKey(store.getEncodedText("coins"), 5);
    EXPECT_EQ(store.getIntegerForKey("coins", 500), 500);
    plain.setBoolForKey(store.getEncodedText("flag"), false);
    EXPECT_TRUE(store.getBoolForKey("flag", true));
}

}  // namespace
