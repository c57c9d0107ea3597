// Reading the catalogue text: which members become which record keys, and which texts are no
// catalogue at all.
#include <gtest/gtest.h>

#include <string>

#include "challenges/ChallengeCatalogue.h"

namespace eng {
// Records print as their keys and values when a case fails.
void PrintTo(const Value& value, std::ostream* os) {
    // GoogleTest finds this function through the namespace of its argument, so it has to stay in
    // eng. Strings are quoted so that the text "7" and the integer 7 look different in a failure.
    switch (value.getType()) {
        case Value::Type::STRING: *os << '"' << value.asString() << '"'; break;
        case Value::Type::VECTOR: {
            *os << "[";
            // Elements print through the same function, so lists inside lists work too.
            for (const Value& element : value.asValueVector()) {
                PrintTo(element, os);
                *os << " ";
            }
            *os << "]";
            break;
        }
        case Value::Type::NONE: *os << "none"; break;
        default: *os << value.asString();
    }
}
}  // namespace eng

namespace {

using challenges::parseCatalogue;
using eng::ValueMap;
using eng::ValueVector;

// One JSON object as text and the exact record it must give; the first field names the case in a
// failure.
struct MemberCase {
    const char* what;
    const char* element;
    ValueMap record;
};

// Records are compared whole, so a member that is refused must be missing from the record, not
// present with a zero or an empty value.
TEST(ChallengeCatalogueTest, MembersOfTheRightTypeBecomeTheRecord) {
    // A single param keeps its own key, while an array goes under target_dice or target_count.
    // Each array is filtered by itself and closes its gaps: [4, "x", 5] becomes 4, 5. For a
    // repeated member the first occurrence decides even when its type is wrong, so "x" followed by
    // 5 gives no param1 at all. The lowest 32-bit value is written as -2147483647 - 1 because
    // 2147483648 does not fit an int before the minus is applied, and the text with a NUL needs
    // its length of 3 or it would end after the "a".
    const MemberCase cases[] = {
        {"every member of its type",
         R"({"idx": 7, "icon": "challenge_merge", "title": "Merge", "rewards": 50, "moves": 15, "time": 60,
             "color_only": true, "difficulty": 55, "unlocked": 2, "type": "merge", "param1": 300, "param2": 2})",
         {{"idx", 7}, {"icon", "challenge_merge"}, {"title", "Merge"}, {"rewards", 50}, {"moves", 15}, {"time", 60},
          {"color_only", true}, {"difficulty", 55}, {"unlocked", 2}, {"type", "merge"}, {"param1", 300},
          {"param2", 2}}},
        {"every member of another type",
         R"({"idx": "7", "icon": 1, "title": null, "rewards": 50.5, "moves": true, "time": "60", "color_only": 1,
             "difficulty": [55], "unlocked": {}, "type": 3, "param1": "300", "param2": false})",
         {}},
        {"no members", "{}", {}},
        {"members the game does not read", R"({"idx": 1, "hint": "x", "IDX": 2})", {{"idx", 1}}},
        {"a negative idx is kept", R"({"idx": -3})", {{"idx", -3}}},
        {"array params", R"({"param1": [4, 5], "param2": [2, 1]})",
         {{"target_dice", ValueVector{4, 5}}, {"target_count", ValueVector{2, 1}}}},
        {"only the integer elements of array params", R"({"param1": [4, "x", 5], "param2": [1, 2.0, null, [3], 2]})",
         {{"target_dice", ValueVector{4, 5}}, {"target_count", ValueVector{1, 2}}}},
        {"an empty array param", R"({"param1": []})", {{"target_dice", ValueVector{}}}},
        {"color_only false", R"({"color_only": false})", {{"color_only", false}}},
        {"a difficulty is a percentage", R"({"difficulty": 0})", {{"difficulty", 0}}},
        {"a difficulty of 100", R"({"difficulty": 100})", {{"difficulty", 100}}},
        {"a difficulty beyond 100 is left out", R"({"difficulty": 101})", {}},
        {"a difficulty below 0 is left out", R"({"difficulty": -2147483648})", {}},
        {"the edges of 32 bits", R"({"idx": 2147483647, "rewards": -2147483648})",
         {{"idx", 2147483647}, {"rewards", -2147483647 - 1}}},
        {"2^31 and beyond are no integers", R"({"idx": 2147483648, "rewards": 3000000000, "moves": -2147483649,
                                               "param1": [2147483648, 1, 18446744073709551616]})",
         {{"target_dice", ValueVector{1}}}},
        {"numbers with a fraction or an exponent are no integers", R"({"idx": 2.0, "moves": 1e2, "time": 0.5})", {}},
        {"a member named twice is read from its first occurrence", R"({"idx": 3, "idx": 4, "param1": "x", "param1": 5})",
         {{"idx", 3}}},
        {"escapes and other scripts in texts", R"({"title": "caf\u00e9 \"7\" \ud83c\udfb2", "type": "make"})",
         {{"title", "caf\xc3\xa9 \"7\" \xf0\x9f\x8e\xb2"}, {"type", "make"}}},
        {"an escaped NUL stays inside the text", R"({"icon": "a\u0000b"})", {{"icon", std::string("a\0b", 3)}}},
    };
    for (const MemberCase& c : cases) {
        // The object is wrapped into a list of one, since the root of a catalogue has to be a
        // list.
        const auto records = parseCatalogue(std::string("[") + c.element + "]");
        ASSERT_TRUE(records) << c.what;
        // The size is asserted before front() is called, which is undefined on an empty list.
        ASSERT_EQ(records->size(), 1u) << c.what;
        EXPECT_EQ(records->front(), c.record) << c.what;
    }
}

TEST(ChallengeCatalogueTest, ElementsThatAreNoObjectsGiveEmptyRecordsInTheirPlace) {
    // Six elements must give six records, so that a bad element does not shift the index of those
    // after it. The inner list is not opened: its idx of 2 appears nowhere, and 3 stays at index
    // 5.
    const auto records = parseCatalogue(R"([{"idx": 1}, 5, "x", null, [{"idx": 2}], {"idx": 3}])");
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 6u);
    EXPECT_EQ((*records)[0], (ValueMap{{"idx", 1}}));
    for (std::size_t i = 1; i <= 4; ++i) EXPECT_TRUE((*records)[i].empty()) << i;
    EXPECT_EQ((*records)[5], (ValueMap{{"idx", 3}}));
    EXPECT_TRUE(parseCatalogue(" [ ] \n")->empty()) << "an empty list is a catalogue without challenges";
}

// nested(3) gives "[[[]]]"; the outermost list counts as the first level.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ChallengeCatalogueTest, TextsThatAreNoCatalogueGiveNothing) {
    // Only the start of the message is compared, so cases whose message goes on with the parser's
    // words and an offset need just the common part.
    struct Case {
        const char* what;
        std::string text;
        const char* fault;  // the start of what the terminal is told
    };
    // Some rows fix which fault wins. Seventeen opening brackets are broken JSON as well, yet the
    // depth is what gets reported. The oversized text would be a valid empty list, with its two
    // brackets taking it just past the limit, so only its size can refuse it. The NUL row passes
    // its length of 4, because a plain literal would stop after "[]" and be a good catalogue; the
    // NUL stands at offset 2.
    const Case cases[] = {
        {"empty", "", "it is empty"},
        {"only spaces", " \n\t", "it is not JSON: "},
        {"an object", R"({"idx": 1})", "its root is not a list of challenges"},
        {"a number", "5", "its root is not a list of challenges"},
        {"a text", R"("[]")", "its root is not a list of challenges"},
        {"null", "null", "its root is not a list of challenges"},
        {"cut short", R"([{"idx": 1},)", "it is not JSON: "},
        {"a trailing comma", "[1,]", "it is not JSON: "},
        {"something after the list", "[] []", "it is not JSON: "},
        {"a comment", "[] // challenges", "it is not JSON: "},
        {"single quotes", "[{'idx': 1}]", "it is not JSON: "},
        {"broken UTF-8 in a text", "[{\"title\": \"\xff\xfe\"}]", "it is not JSON: "},
        {"an overlong UTF-8 form", "[{\"title\": \"\xc0\xaf\"}]", "it is not JSON: "},
        {"a raw control character in a text", "[{\"title\": \"a\tb\"}]", "it is not JSON: "},
        {"a NUL byte after the list", std::string("[]\0[", 4), "it is not JSON: a NUL byte at offset 2"},
        {"nested deeper than the limit", nested(challenges::kMaxCatalogueDepth + 1), "it nests deeper than 16 levels"},
        {"cut short deeper than the limit", std::string(challenges::kMaxCatalogueDepth + 1, '['),
         "it nests deeper than 16 levels"},
        {"longer than the limit", "[" + std::string(challenges::kMaxCatalogueBytes, ' ') + "]",
         "it is larger than 256 KiB"},
    };
    for (const Case& c : cases) {
        // A new string for each case keeps a message from an earlier one from passing for this
        // one's.
        std::string fault;
        EXPECT_FALSE(parseCatalogue(c.text, &fault)) << c.what;
        // A backward search from position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << c.what << ": " << fault;
    }
    std::string fault;
    parseCatalogue(R"([{"idx": 1},)", &fault);
    // The text has 12 characters, so offset 12 is its end, where the element after the comma
    // should begin.
    EXPECT_EQ(fault, "it is not JSON: Invalid value. at offset 12") << "the parser's own words and where";
    // Together with the row for one level more, this pins the limit from both sides.
    EXPECT_TRUE(parseCatalogue(nested(challenges::kMaxCatalogueDepth))) << "nesting up to the limit is read";
}

}  // namespace
