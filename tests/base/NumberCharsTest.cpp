// The browser build's stand-ins for std::from_chars and std::to_chars on floating-point numbers
// must read and write exactly as the standard functions do here: the same shortest texts, the
// same values, the same stopping points and the same errors.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "eng/NumberChars.h"

namespace {

// The conversion writes no terminating zero, so the string is cut at the returned end pointer. 64
// characters leave room to spare, as a shortest double takes at most 24.
template <typename T>
std::string standardText(T value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Unlike the standard helper, this one also checks the error code, with EXPECT because gtest's
// ASSERT macros cannot be used in a function that returns a value.
template <typename T>
std::string portableText(T value) {
    char buffer[64];
    const auto result = eng::portable::numberToChars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(result.ec, std::errc());
    return std::string(buffer, result.ptr);
}

// A four-byte type keeps only the low 32 bits, so 0x3F800000 gives 1.0f. The bytes are copied
// because reading an integer through a floating-point pointer would be undefined.
template <typename T>
T fromBits(std::uint64_t bits) {
    T value;
    if constexpr (sizeof(T) == 4) {
        const auto narrow = static_cast<std::uint32_t>(bits);
        std::memcpy(&value, &narrow, sizeof value);
    } else {
        std::memcpy(&value, &bits, sizeof value);
    }
    return value;
}

// Edge cases come first, then finite values from random bit patterns up to 5000, then the quarters
// from -75 to 75. Infinities appear in the fixed list, so callers must cope with them; NaN never
// does, as it would fail every equality check.
template <typename T>
std::vector<T> sampleValues() {
    std::vector<T> values = {T(0), T(-0.0), T(1), T(-1), T(0.1), T(0.5), T(1.35), T(1.0 / 3), T(100000), T(123456),
                             T(1e-5), T(1e-4), T(1e21), T(1e22), T(2.5e-7), T(1e38), T(60), T(1.0 / 60), T(0.38),
                             std::numeric_limits<T>::max(), std::numeric_limits<T>::min(),
                             std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::epsilon(),
                             std::numeric_limits<T>::infinity(), -std::numeric_limits<T>::infinity()};
    // A fixed seed gives the same values on each run, so a failure can be repeated. Random bits
    // spread over all exponents, unlike a uniform draw from a range.
    std::mt19937_64 random(2024);
    while (values.size() < 5000) {
        const T value = fromBits<T>(random());
        if (std::isfinite(value)) values.push_back(value);
    }
    for (int i = -300; i <= 300 && values.size() < 6000; ++i) values.push_back(static_cast<T>(i * 0.25));
    return values;
}

TEST(NumberCharsTest, WritesTheSameShortestTextAsTheStandardLibrary) {
    for (double value : sampleValues<double>()) ASSERT_EQ(portableText(value), standardText(value)) << value;
    for (float value : sampleValues<float>()) ASSERT_EQ(portableText(value), standardText(value)) << value;
    EXPECT_EQ(portableText(std::numeric_limits<double>::quiet_NaN()), "nan");
}

// The text comes from the standard writer, so a fault in the portable writer cannot hide one in
// the reader.
TEST(NumberCharsTest, ReadsWhatItWritesAndWhatTheStandardLibraryReads) {
    for (double value : sampleValues<double>()) {
        const std::string text = standardText(value);
        double read = 0;
        const auto result = eng::portable::numberFromChars(text.data(), text.data() + text.size(), read);
        ASSERT_EQ(result.ec, std::errc()) << text;
        ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
        ASSERT_EQ(read, value) << text;
    }
    for (float value : sampleValues<float>()) {
        const std::string text = standardText(value);
        float read = 0;
        const auto result = eng::portable::numberFromChars(text.data(), text.data() + text.size(), read);
        ASSERT_EQ(result.ec, std::errc()) << text;
        ASSERT_EQ(read, value) << text;
    }
}

TEST(NumberCharsTest, StopsAndFailsWhereTheStandardLibraryDoes) {
    const char* const texts[] = {"12abc", " 1", "+1", "-", ".", "-.5", "5.", "1e", "1e+", "1e5x", "1E-3", "0x1p3",
                                 "inf", "-Infinity", "nan", "nan(123)x", "1e400", "-1e400", "1e-400", "",
                                 "3.5 ", "..5", "1.2.3", "e5", "00012.5", "2.", "-0", "infx", "1.7976931348623159e308"};
    // Stopping points are compared as offsets: "12abc" stops at 2, "1e+" at 1 because an exponent
    // without digits is not consumed, and "+1" at 0 because a leading plus is not accepted.
    for (const char* text : texts) {
        const char* end = text + std::strlen(text);
        double standard = -7, portable = -7;
        const auto a = std::from_chars(text, end, standard);
        const auto b = eng::portable::numberFromChars(text, end, portable);
        EXPECT_EQ(b.ec, a.ec) << '"' << text << '"';
        EXPECT_EQ(b.ptr - text, a.ptr - text) << '"' << text << '"';
        // Values are compared only after a successful read, and NaN is left out because it equals
        // nothing, itself included.
        if (a.ec == std::errc() && !std::isnan(standard)) EXPECT_EQ(portable, standard) << '"' << text << '"';
    }
}

// "0.123456" needs eight characters and the buffer holds four; on this error the returned pointer
// is the buffer's end.
TEST(NumberCharsTest, ATooSmallBufferIsReportedAsTheStandardLibraryDoes) {
    char buffer[4];
    const auto result = eng::portable::numberToChars(buffer, buffer + sizeof buffer, 0.123456);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    EXPECT_EQ(result.ptr, buffer + sizeof buffer);
}

}  // namespace
