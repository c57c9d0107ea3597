#include "eng/NumberChars.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace eng {

namespace portable {

namespace {

// The longest text a double's general-format number can take that is worth reading whole: the
// digits of the longest exact decimal value are fewer than this.
constexpr std::size_t kLongestNumberText = 1100;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWithWord(const char* first, const char* last, const char* word) {
    const std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(last - first) < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(first[i])) != word[i]) return false;
    return true;
}

// How long the number at `first` is in from_chars' general format: [-](digits[.digits]|.digits)
// [(e|E)[+|-]digits], or [-]inf[inity] or [-]nan[(chars)]; 0 when there is none.
std::size_t numberLength(const char* first, const char* last) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    if (startsWithWord(p, last, "infinity")) return static_cast<std::size_t>(p + 8 - first);
    if (startsWithWord(p, last, "inf")) return static_cast<std::size_t>(p + 3 - first);
    if (startsWithWord(p, last, "nan")) {
        p += 3;
        if (p < last && *p == '(') {
            const char* q = p + 1;
            while (q < last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
            if (q < last && *q == ')') p = q + 1;
        }
        return static_cast<std::size_t>(p - first);
    }
    const char* digits = p;
    while (p < last && isDigit(*p)) ++p;
    bool hasDigits = p > digits;
    if (p < last && *p == '.') {
        const char* fraction = ++p;
        while (p < last && isDigit(*p)) ++p;
        hasDigits = hasDigits || p > fraction;
    }
    if (!hasDigits) return 0;
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        const char* exponent = q;
        while (q < last && isDigit(*q)) ++q;
        if (q > exponent) p = q;
    }
    return static_cast<std::size_t>(p - first);
}

template <typename T>
std::from_chars_result readNumber(const char* first, const char* last, T& value) {
    const std::size_t length = numberLength(first, last);
    if (length == 0) return {first, std::errc::invalid_argument};
    if (length > kLongestNumberText) return {first, std::errc::result_out_of_range};
    const std::string text(first, length);
    errno = 0;
    char* end = nullptr;
    const T number = std::is_same_v<T, float> ? static_cast<T>(std::strtof(text.c_str(), &end))
                                              : static_cast<T>(std::strtod(text.c_str(), &end));
    const char* stop = first + (end - text.c_str());
    // Out of range: too large, or so small that nothing but zero is left of it.
    if (errno == ERANGE && (std::isinf(number) || number == 0)) return {stop, std::errc::result_out_of_range};
    value = number;
    return {stop, std::errc()};
}

template <typename T>
T readBack(const char* text) {
    if constexpr (std::is_same_v<T, float>) return std::strtof(text, nullptr);
    else return std::strtod(text, nullptr);
}

template <typename T>
std::to_chars_result writeNumber(char* first, char* last, T value) {
    // A plain text is chosen only when it is no longer than the one with an exponent (under 30
    // characters); the buffer holds any plain text all the same.
    char plain[400], scientific[64];
    const char* text = plain;
    if (std::isnan(value)) std::snprintf(plain, sizeof plain, "%s", std::signbit(value) ? "-nan" : "nan");
    else if (std::isinf(value)) std::snprintf(plain, sizeof plain, "%s", value < 0 ? "-inf" : "inf");
    else if (value == 0) std::snprintf(plain, sizeof plain, "%s", std::signbit(value) ? "-0" : "0");
    else {
        // The fewest significant digits that read back as the same number...
        const int most = std::numeric_limits<T>::max_digits10;
        int digits = 1;
        for (;; ++digits) {
            std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
            if (digits == most || readBack<T>(scientific) == value) break;
        }
        // ... written plainly or with an exponent, whichever is shorter (plainly on a tie).
        const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
        std::snprintf(plain, sizeof plain, "%.*f", std::max(0, digits - 1 - exponent), static_cast<double>(value));
        if (std::strlen(plain) > std::strlen(scientific)) text = scientific;
    }
    const std::size_t length = std::strlen(text);
    if (static_cast<std::size_t>(last - first) < length) return {last, std::errc::value_too_large};
    std::memcpy(first, text, length);
    return {first + length, std::errc()};
}

}  // namespace

std::from_chars_result numberFromChars(const char* first, const char* last, double& value) {
    return readNumber(first, last, value);
}
std::from_chars_result numberFromChars(const char* first, const char* last, float& value) {
    return readNumber(first, last, value);
}
std::to_chars_result numberToChars(char* first, char* last, double value) { return writeNumber(first, last, value); }
std::to_chars_result numberToChars(char* first, char* last, float value) { return writeNumber(first, last, value); }

}  // namespace portable

#ifndef __EMSCRIPTEN__
std::from_chars_result numberFromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
std::from_chars_result numberFromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
std::to_chars_result numberToChars(char* first, char* last, double value) { return std::to_chars(first, last, value); }
std::to_chars_result numberToChars(char* first, char* last, float value) { return std::to_chars(first, last, value); }
#else
std::from_chars_result numberFromChars(const char* first, const char* last, double& value) {
    return portable::numberFromChars(first, last, value);
}
std::from_chars_result numberFromChars(const char* first, const char* last, float& value) {
    return portable::numberFromChars(first, last, value);
}
std::to_chars_result numberToChars(char* first, char* last, double value) {
    return portable::numberToChars(first, last, value);
}
std::to_chars_result numberToChars(char* first, char* last, float value) {
    return portable::numberToChars(first, last, value);
}
#endif

}  // namespace eng
