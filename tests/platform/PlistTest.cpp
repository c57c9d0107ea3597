/*
 * Checks the plist reader and writer in three ways: a value is written and read back, hand-written
 * documents are parsed, and, where python3 is installed, its plistlib reads what was written.
 * Tables of cases hold the kinds of value and the malformed inputs, and single tests cover float
 * precision, broken UTF-8 and the limits on depth and size. Reader and writer have to agree on
 * those limits, since a document that is written but refused on reading would lose its data.
 */
#include "eng/Plist.h"

#include "TestSupport.h"

#include <cstring>
#include <limits>
#include <random>

using eng::Value;
using eng::ValueMap;
using eng::ValueMapIntKey;
using eng::ValueVector;
namespace plist = eng::plist;

namespace {

// Wraps the value under the key "v", since parseDictionary insists on a dictionary at the root. A
// failure comes back as a marker text and not as an abort, so the message of the calling test
// tells whether the write or the read went wrong.
Value roundTrip(const Value& value) {
    const std::optional<std::string> text = plist::write(Value(ValueMap{{"v", value}}));
    if (!text) return Value("<not written>");
    const std::optional<ValueMap> back = plist::parseDictionary(*text);
    if (!back) return Value("<not read back>");
    return eng::valueAt(*back, "v");
}

// The innermost array already counts as one level, so the loop starts at 1: a depth of 3 wraps the
// empty array twice. A depth below 1 still gives one array.
Value nestedArrays(int depth) {
    Value value = Value(ValueVector{});
    for (int i = 1; i < depth; ++i) value = Value(ValueVector{value});
    return value;
}

// Builds the text directly and without recursion, so a test can ask for depths that the writer
// would refuse to produce.
std::string nestedArrayText(int depth) {
    std::string text = "<plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i) text += "<array>";
    for (int i = 0; i < depth; ++i) text += "</array>";
    return text + "</plist>";
}

// The two values differ where the format has no kind of its own for what was written, as with
// float, null and integer keys.
struct RoundTripCase {
    const char* name;
    Value written;
    Value expected;
};

class PlistRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(PlistRoundTrip, KeepsKindAndValue) {
    const RoundTripCase& c = GetParam();
    const Value back = roundTrip(c.written);
    // The kind is compared separately, so that a number read back with the right size but the
    // wrong kind is reported as such.
    EXPECT_EQ(back.getType(), c.expected.getType());
    EXPECT_TRUE(back == c.expected) << "read back as \"" << back.asString() << "\"";
}

// Puts dictionaries and arrays inside each other, with the int 0 next to a bool and an empty
// container at two levels, so that a mix-up of kinds or a dropped empty element shows.
const ValueMap kNestedMap{
    {"grid", Value(ValueMap{{"0", Value(ValueMap{{"tag", Value(0)}, {"isAllocated", Value(true)}})},
                            {"1", Value(ValueMap{{"tag", Value(1)}, {"mid_Point_x", Value(183.5)}})}})},
    {"list", Value(ValueVector{Value(1), Value("two"), Value(ValueVector{Value(false)}), Value(ValueMap{})})},
    {"empty", Value(ValueMap{})},
};

// 3000000000 does not fit an int, so it comes back as a double, while 2.0 must stay a double
// although it is whole. Line breaks need care because an XML reader turns a raw "\r\n" or "\r"
// into "\n"; the writer must store the carriage return in another form. A NUL cannot be stored, so
// "a\0b" becomes "ab". A null is left out of its array, which moves later elements down: the 2
// goes from index 2 to index 1. Integer keys become decimal text, -3 to "-3".
INSTANTIATE_TEST_SUITE_P(
    EveryKind, PlistRoundTrip,
    testing::Values(
        RoundTripCase{"Zero", Value(0), Value(0)},
        RoundTripCase{"Negative", Value(-7), Value(-7)},
        RoundTripCase{"IntMax", Value(std::numeric_limits<int>::max()), Value(std::numeric_limits<int>::max())},
        RoundTripCase{"IntMin", Value(std::numeric_limits<int>::min()), Value(std::numeric_limits<int>::min())},
        RoundTripCase{"BeyondInt", Value(3000000000LL), Value(3000000000.0)},
        RoundTripCase{"Double", Value(0.1), Value(0.1)},
        RoundTripCase{"TinyDouble", Value(-2.5e-300), Value(-2.5e-300)},
        RoundTripCase{"HugeDouble", Value(1e300), Value(1e300)},
        RoundTripCase{"WholeDouble", Value(2.0), Value(2.0)},
        RoundTripCase{"Infinity", Value(-std::numeric_limits<double>::infinity()),
                      Value(-std::numeric_limits<double>::infinity())},
        RoundTripCase{"FloatBecomesDouble", Value(122.5f), Value(122.5)},
        RoundTripCase{"True", Value(true), Value(true)},
        RoundTripCase{"False", Value(false), Value(false)},
        RoundTripCase{"EmptyText", Value(""), Value("")},
        RoundTripCase{"MarkupText", Value("<key>&amp;\"'</key>]]>"), Value("<key>&amp;\"'</key>]]>")},
        RoundTripCase{"PaddedText", Value("  padded  "), Value("  padded  ")},
        RoundTripCase{"OnlySpaces", Value("   "), Value("   ")},
        RoundTripCase{"LineBreaks", Value("a\nb\r\nc\rd\te"), Value("a\nb\r\nc\rd\te")},
        RoundTripCase{"Unicode", Value("d\xc3\xa9" "s \xe2\x9c\x93"), Value("d\xc3\xa9" "s \xe2\x9c\x93")},
        RoundTripCase{"ControlCharacter", Value("a\x01z"), Value("a\x01z")},
        RoundTripCase{"NulIsDropped", Value(std::string("a\0b", 3)), Value("ab")},
        RoundTripCase{"EmptyArray", Value(ValueVector{}), Value(ValueVector{})},
        RoundTripCase{"NestedDictionaries", Value(kNestedMap), Value(kNestedMap)},
        RoundTripCase{"NullLeftOut", Value(ValueVector{Value(1), Value(), Value(2)}), Value(ValueVector{Value(1), Value(2)})},
        RoundTripCase{"IntKeyMapAsDecimalKeys", Value(ValueMapIntKey{{-3, Value(2)}, {10, Value("a")}}),
                      Value(ValueMap{{"-3", Value(2)}, {"10", Value("a")}})}),
    [](const testing::TestParamInfo<RoundTripCase>& testCase) { return std::string(testCase.param.name); });

TEST(Plist, FloatsComeBackAsTheSameFloat) {
    // The fixed seed gives the same samples on every run, so a failure can be repeated.
    std::mt19937 bits(20240611);
    std::vector<float> samples{0.1f, 1.0f / 3.0f, 61.0f, -0.0f, std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()};
    while (samples.size() < 2000) {
        // Random bits rather than random numbers: they spread over all exponents, where an even
        // spread over a range would hardly ever give a tiny value.
        const std::uint32_t pattern = bits();
        float f = 0;
        // Copying the bytes is the defined way to view an integer's bits as a float; a pointer
        // cast would break the aliasing rules.
        std::memcpy(&f, &pattern, sizeof f);
        // NaN is unequal even to itself, so it could never pass the comparison below.
        if (std::isfinite(f)) samples.push_back(f);
    }
    for (float f : samples) {
        // A double holds every float exactly, so the value survives as long as the text carries
        // enough digits; nine significant ones are enough for a float.
        const Value back = roundTrip(Value(f));
        ASSERT_EQ(back.getType(), Value::Type::DOUBLE);
        ASSERT_EQ(back.asFloat(), f) << "bits of the float: " << std::hexfloat << f;
    }
}

TEST(Plist, WrittenDocumentHasTheStandardHeader) {
    const std::string text = plist::write(Value(ValueMap{{"a", Value(1)}})).value_or("");
    // With a start position of 0, rfind can match only at the very beginning, so a result of 0
    // means that the text starts with this header.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                         "<plist version=\"1.0\">",
                         0),
              0u)
        << text;
}

TEST(Plist, AnotherReaderAcceptsTheOutput) {
    if (!testsupport::hasProgram("python3")) GTEST_SKIP() << "python3 is not installed; no second reader to ask";
    testsupport::ScratchFolder scratch;
    // The text holds each character that needs escaping, along with a "\r\n" that the other reader
    // must get back unchanged.
    const ValueMap map{
        {"int", Value(42)},
        {"real", Value(1.5)},
        {"float", Value(0.25f)},
        {"yes", Value(true)},
        {"text", Value("<&>\"'\r\n")},
        {"list", Value(ValueVector{Value(1), Value("two")})},
        {"nested", Value(ValueMap{{"k", Value("v")}})},
        {"intKeys", Value(ValueMapIntKey{{1, Value("a")}})},
    };
    testsupport::writeRaw(scratch / "check.plist", plist::write(Value(map)).value_or(""));
    // In Python 42 == 42.0 and True == 1 both hold, so the script also checks the type of the
    // integer and the identity of the bool. A mismatch ends with status 1, and an exception from
    // plistlib also gives a status other than 0.
    const std::string script =
        "import plistlib, sys\n"
        "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
        "ok = (d['int'] == 42 and type(d['int']) is int and d['real'] == 1.5 and d['float'] == 0.25\n"
        "      and d['yes'] is True and d['text'] == '<&>\"\\'\\r\\n' and d['list'] == [1, 'two']\n"
        "      and d['nested'] == {'k': 'v'} and d['intKeys'] == {'1': 'a'})\n"
        "sys.exit(0 if ok else 1)\n";
    EXPECT_EQ(testsupport::runProgram("python3", {"-c", script, scratch / "check.plist"}), 0);
}

// A file that says it is UTF-8 but is not would be refused whole by a strict reader; each broken
// sequence is read as one replacement character instead, and the rest of the text is kept.
TEST(Plist, InvalidUtf8IsReplacedOnRead) {
    struct Case {
        const char* name;
        std::string stored;
        std::string read;
    };
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    // The bytes E2 82 start a three-byte sequence that never ends: they give one mark together,
    // and a following z is kept. C0 AF would decode to 2F, a slash, in more bytes than needed. ED
    // A0 80 stands for U+D800, a surrogate, and F4 90 80 80 for U+110000, one past the last code
    // point. These are replaced as whole sequences, while FE and FF can start nothing and get one
    // mark each.
    const Case cases[] = {
        {"valid text is untouched", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a lone continuation byte", "a\x80" "b", "a" + R + "b"},
        {"a cut-off sequence", "a\xE2\x82", "a" + R},
        {"a cut-off sequence before text", "\xE2\x82z", R + "z"},
        {"an overlong slash", "\xC0\xAF", R},
        {"an encoded surrogate", "\xED\xA0\x80", R},
        {"a surrogate by reference", "&#xD800;", R},
        {"beyond the last code point", "\xF4\x90\x80\x80", R},
        {"bytes never used", "\xFE\xFF", R + R},
    };
    for (const Case& c : cases) {
        // The same bytes go into the key and the text, so both are checked; the leading k keeps
        // the key readable in front of them.
        const std::string text = "<plist><dict><key>k" + c.stored + "</key><string>" + c.stored + "</string></dict></plist>";
        const std::optional<ValueMap> map = plist::parseDictionary(text);
        ASSERT_TRUE(map) << c.name;
        ASSERT_EQ(map->size(), 1u) << c.name;
        EXPECT_EQ(map->begin()->first, "k" + c.read) << c.name;
        EXPECT_EQ(map->begin()->second.asString(), c.read) << c.name;
    }
}

TEST(Plist, TheWriterNeverWritesInvalidUtf8) {
    // FF never occurs in UTF-8, and C3 announces a second byte that is not there.
    const std::optional<std::string> text = plist::write(Value(ValueMap{{"k\xFF", Value("v\xC3")}}));
    ASSERT_TRUE(text);
    const std::optional<ValueMap> back = plist::parseDictionary(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(eng::valueAt(*back, "k\xEF\xBF\xBD").asString(), "v\xEF\xBF\xBD");
    // The project's own reader would replace bad bytes as well, so the check above passes even if
    // the writer let them through. Only a strict reader can show that the file itself is valid.
    if (!testsupport::hasProgram("python3")) GTEST_SKIP() << "python3 is not installed; no strict reader to ask";
    testsupport::ScratchFolder scratch;
    testsupport::writeRaw(scratch / "check.plist", *text);
    EXPECT_EQ(testsupport::runProgram("python3", {"-c", "import plistlib, sys; plistlib.load(open(sys.argv[1], 'rb'))",
                                                  scratch / "check.plist"}),
              0);
}

struct ReadCase {
    const char* name;
    const char* text;
    Value expected;
};

class PlistRead : public testing::TestWithParam<ReadCase> {};

TEST_P(PlistRead, GivesTheValue) {
    // Unlike roundTrip, this parses the document as it stands, so the root may be of any kind.
    const std::optional<Value> value = plist::parse(GetParam().text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->getType(), GetParam().expected.getType());
    EXPECT_TRUE(*value == GetParam().expected) << value->asString();
}

// An integer beyond the range of int becomes a double, even past long long, which ends near
// 9.2e18: 1 followed by twenty zeros reads as 1e20. A date stays text, and data stays in its
// base64 form with only the white space removed, so a caller has to decode it. Around a number and
// between elements white space is ignored. The plist element itself may be missing, and when a key
// occurs twice the later value replaces the earlier one.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PlistRead,
    testing::Values(
        ReadCase{"SpacedInteger", "<plist><integer> 42 </integer></plist>", Value(42)},
        ReadCase{"PlusSign", "<plist><integer>+5</integer></plist>", Value(5)},
        ReadCase{"LargeInteger", "<plist><integer>3000000000</integer></plist>", Value(3000000000.0)},
        ReadCase{"LargeNegative", "<plist><integer>-3000000000</integer></plist>", Value(-3000000000.0)},
        ReadCase{"BeyondLongLong", "<plist><integer>100000000000000000000</integer></plist>", Value(1e20)},
        ReadCase{"WholeReal", "<plist><real>2</real></plist>", Value(2.0)},
        ReadCase{"ExponentReal", "<plist><real>-1e3</real></plist>", Value(-1000.0)},
        ReadCase{"Date", "<plist><date>2024-01-02T03:04:05Z</date></plist>", Value("2024-01-02T03:04:05Z")},
        ReadCase{"DataWithoutBreaks", "<plist><data>\n\tQUJD\n\tRA==\n</data></plist>", Value("QUJDRA==")},
        ReadCase{"EmptyStringTag", "<plist><string/></plist>", Value("")},
        ReadCase{"CData", "<plist><string><![CDATA[<raw>&]]></string></plist>", Value("<raw>&")},
        ReadCase{"Entities", "<plist><string>a&lt;b&#65;</string></plist>", Value("a<bA")},
        ReadCase{"FalseWithEndTag", "<plist><false></false></plist>", Value(false)},
        ReadCase{"BareDictionary", "<dict><key>a</key><integer>1</integer></dict>", Value(ValueMap{{"a", Value(1)}})},
        ReadCase{"LaterKeyWins", "<plist><dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict></plist>",
                 Value(ValueMap{{"a", Value(2)}})},
        ReadCase{"WhitespaceInContainers", "<plist>\n <array>\n  <true/>\n </array>\n</plist>",
                 Value(ValueVector{Value(true)})},
        ReadCase{"FullDocument",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n\t<key>"
                 "frames</key>\n\t<dict/>\n</dict>\n</plist>\n",
                 Value(ValueMap{{"frames", Value(ValueMap{})}})}),
    [](const testing::TestParamInfo<ReadCase>& testCase) { return std::string(testCase.param.name); });

struct MalformedCase {
    const char* name;
    const char* text;
};

class PlistMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(PlistMalformed, IsRefused) { EXPECT_FALSE(plist::parse(GetParam().text).has_value()); }

// The reader is strict about structure. A number must fill its element, so "1.5x" is refused and
// not cut to 1.5, and an empty integer is an error although an empty string is not. In a
// dictionary each key needs a value and each value a key, and a plist element holds exactly one
// root value.
INSTANTIATE_TEST_SUITE_P(
    Documents, PlistMalformed,
    testing::Values(MalformedCase{"Empty", ""},
                    MalformedCase{"NotXml", "score=10"},
                    MalformedCase{"Unclosed", "<plist><dict><key>a</key><integer>1</integer></plist>"},
                    MalformedCase{"Truncated", "<plist><dict><key>a</key><integ"},
                    MalformedCase{"KeyWithoutValue", "<plist><dict><key>a</key></dict></plist>"},
                    MalformedCase{"ValueWithoutKey", "<plist><dict><integer>1</integer></dict></plist>"},
                    MalformedCase{"TextInDictionary", "<plist><dict>stray<key>a</key><true/></dict></plist>"},
                    MalformedCase{"KeyInArray", "<plist><array><key>a</key></array></plist>"},
                    MalformedCase{"WordInInteger", "<plist><integer>twelve</integer></plist>"},
                    MalformedCase{"EmptyInteger", "<plist><integer></integer></plist>"},
                    MalformedCase{"FractionInInteger", "<plist><integer>1.5</integer></plist>"},
                    MalformedCase{"TrailingJunkInReal", "<plist><real>1.5x</real></plist>"},
                    MalformedCase{"UnknownElement", "<plist><colour>red</colour></plist>"},
                    MalformedCase{"ElementInString", "<plist><string><b>x</b></string></plist>"},
                    MalformedCase{"TextInTrue", "<plist><true>yes</true></plist>"},
                    MalformedCase{"TwoRootValues", "<plist><string>a</string><string>b</string></plist>"},
                    MalformedCase{"EmptyPlist", "<plist></plist>"}),
    [](const testing::TestParamInfo<MalformedCase>& testCase) { return std::string(testCase.param.name); });

TEST(Plist, NestingLimit) {
    // The limit itself is still allowed; one level more is refused.
    EXPECT_TRUE(plist::parse(nestedArrayText(plist::kMaxDepth)).has_value());
    EXPECT_FALSE(plist::parse(nestedArrayText(plist::kMaxDepth + 1)).has_value());
    // Far too deep input is refused as well, without exhausting the stack.
    EXPECT_FALSE(plist::parse(nestedArrayText(100000)).has_value());

    // The writer refuses what the reader would refuse, so no unreadable file is ever written.
    EXPECT_TRUE(plist::write(nestedArrays(plist::kMaxDepth)).has_value());
    // nestedArrays and nestedArrayText count levels alike, so the writer is held to the very
    // boundary that was checked for the reader.
    EXPECT_FALSE(plist::write(nestedArrays(plist::kMaxDepth + 1)).has_value());
}

TEST(Plist, SizeLimit) {
    const std::string head = "<plist><string>";
    const std::string tail = "</string></plist>";
    // The filler makes up what the tags leave: 15 bytes of head and 17 of tail, so kMaxBytes - 32
    // characters.
    std::string text = head + std::string(plist::kMaxBytes - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(text.size(), plist::kMaxBytes);
    EXPECT_TRUE(plist::parse(text).has_value());
    // One more x inside the string keeps the document well formed, so its length, now kMaxBytes +
    // 1, is the only ground for refusing it.
    text.insert(head.size(), "x");
    EXPECT_FALSE(plist::parse(text).has_value());
}

TEST(Plist, TypedReadsCheckTheRoot) {
    const std::string dictionary = plist::write(Value(ValueMap{{"a", Value(1)}})).value_or("");
    const std::string array = plist::write(Value(ValueVector{Value(1)})).value_or("");
    EXPECT_TRUE(plist::parseDictionary(dictionary).has_value());
    // A root of the other kind gives no result at all rather than an empty container, so a caller
    // can tell a wrong document from an empty one.
    EXPECT_FALSE(plist::parseDictionary(array).has_value());
    EXPECT_TRUE(plist::parseArray(array).has_value());
    EXPECT_FALSE(plist::parseArray(dictionary).has_value());
    // Inside an array a null is simply left out, but at the root that would leave a document
    // without a value, which the reader refuses.
    EXPECT_FALSE(plist::write(Value()).has_value());
}

}  // namespace
