#include <gtest/gtest.h>

#include "eng/Utf8.h"

namespace {

// Each damaged sequence is one replacement character, both as code points and as valid text.
TEST(Utf8Test, DecodesCodePointsAndReplacesDamagedBytes) {
    struct Case {
        std::string text;
        std::u32string expected;
        std::string valid;
    };
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    const Case cases[] = {
        {"abc", U"abc", "abc"},
        {"h\xC3\xA9llo", U"h\u00E9llo", "h\xC3\xA9llo"},
        {"\xE2\x82\xAC\xF0\x9F\x8E\xB2", U"\u20AC\U0001F3B2", "\xE2\x82\xAC\xF0\x9F\x8E\xB2"},
        {"\xEF\xBF\xBD", U"\uFFFD", R},  // a replacement character that was there already is valid
        {"a\xFF" "b", U"a\uFFFDb", "a" + R + "b"},
        {"\xC0\xAF", U"\uFFFD", R},      // an overlong slash
        {"\xED\xA0\x80", U"\uFFFD", R},  // a lone surrogate
        {"ok\xE2\x82", U"ok\uFFFD", "ok" + R},  // cut off at the end
        {"\x80\x80", U"\uFFFD\uFFFD", R + R},   // continuation bytes with no lead
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::decodeUtf8(c.text), c.expected) << c.text;
        EXPECT_EQ(eng::toValidUtf8(c.text), c.valid) << c.text;
        EXPECT_EQ(eng::isValidUtf8(c.text), c.text == c.valid) << c.text;
        EXPECT_TRUE(eng::isValidUtf8(eng::toValidUtf8(c.text))) << c.text;
    }
}

}  // namespace
