/*
 * Tests a variant value: how scalars and text read as other kinds, and how containers, moves and
 * oversized integers behave. The conversion table feeds one parameterised test that reads each
 * stored value in four ways, so a further conversion case needs only a new row. The other tests
 * build their own values and share no state.
 */
#include <gtest/gtest.h>

#include "eng/Value.h"

namespace {

using eng::Value;

// One stored value with what each reader must return; `name` also becomes part of the test's name.
struct Conversion {
    const char* name;
    Value value;
    int asInt;
    float asFloat;
    bool asBool;
    std::string asString;
};

class ValueConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(ValueConversion, ReadsAsEveryKind) {
    const Conversion& c = GetParam();
    EXPECT_EQ(c.value.asInt(), c.asInt);
    EXPECT_FLOAT_EQ(c.value.asFloat(), c.asFloat);
    EXPECT_EQ(c.value.asBool(), c.asBool);
    EXPECT_EQ(c.value.asString(), c.asString);
}

// Reals lose their fraction towards zero, so -3.5 reads as -3, and numeric text follows suit:
// "4.5" gives 4. Text that is no number reads as 0 yet counts as true; among the texts here just
// "", "0" and "false" are false. 1e20 does not fit an int and stops at 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueConversion,
    ::testing::Values(Conversion{"int", Value(42), 42, 42.0f, true, "42"},
                      Conversion{"negative", Value(-7), -7, -7.0f, true, "-7"},
                      Conversion{"float", Value(2.75f), 2, 2.75f, true, "2.75"},
                      Conversion{"double", Value(-3.5), -3, -3.5f, true, "-3.5"},
                      Conversion{"true", Value(true), 1, 1.0f, true, "true"},
                      Conversion{"false", Value(false), 0, 0.0f, false, "false"},
                      Conversion{"text number", Value("123"), 123, 123.0f, true, "123"},
                      Conversion{"text one", Value("1"), 1, 1.0f, true, "1"},
                      Conversion{"text zero", Value("0"), 0, 0.0f, false, "0"},
                      Conversion{"text real", Value("4.5"), 4, 4.5f, true, "4.5"},
                      Conversion{"text garbage", Value("abc"), 0, 0.0f, true, "abc"},
                      Conversion{"text false", Value("false"), 0, 0.0f, false, "false"},
                      Conversion{"empty text", Value(""), 0, 0.0f, false, ""},
                      Conversion{"none", Value(), 0, 0.0f, false, ""},
                      Conversion{"huge double clamps", Value(1e20), 2147483647, 1e20f, true, "1e+20"}),
    [](const auto& testInfo) {
        // GoogleTest accepts only letters, digits and underscores here, so "text one" becomes
        // text_one. The cast below is needed because isalnum() is undefined for negative char
        // values.
        std::string n = testInfo.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(Value, ContainersCopyDeeply) {
    eng::ValueMap inner{{"a", Value(1)}};
    Value original(eng::ValueMap{{"inner", Value(inner)}, {"list", Value(eng::ValueVector{Value(1), Value("x")})}});
    Value copy = original;
    // Writes two levels down in the copy; if the nested map were shared, the original would read 2
    // as well.
    copy.asValueMap()["inner"].asValueMap()["a"] = Value(2);
    EXPECT_EQ(original.asValueMap().at("inner").asValueMap().at("a").asInt(), 1);
    EXPECT_EQ(copy.asValueMap().at("inner").asValueMap().at("a").asInt(), 2);
    EXPECT_NE(original, copy);
}

TEST(Value, ConstContainerReadsOfOtherKindsAreEmpty) {
    const Value number(5);
    EXPECT_TRUE(number.asValueMap().empty());
    EXPECT_TRUE(number.asValueVector().empty());
    EXPECT_TRUE(number.asIntKeyMap().empty());
    // An absent key gives a null Value, not an exception as at() would.
    EXPECT_TRUE(eng::valueAt(eng::ValueMap{}, "missing").isNull());
}

TEST(Value, MovedFromValueIsEmpty) {
    Value a("text");
    Value b = std::move(a);
    EXPECT_EQ(b.asString(), "text");
    EXPECT_TRUE(a.isNull());  // NOLINT: checking the moved-from state on purpose
}

TEST(Value, LargeIntegersKeepTheirSize) {
    // 3000000000 is above the int maximum of 2147483647, so it is held as a double, which
    // represents whole numbers of this size exactly.
    Value big(3000000000LL);
    EXPECT_EQ(big.getType(), Value::Type::DOUBLE);
    EXPECT_DOUBLE_EQ(big.asDouble(), 3000000000.0);
}

}  // namespace
