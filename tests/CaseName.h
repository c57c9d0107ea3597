#pragma once
// Names for the cases of a parameterized suite, so that a run lists what each case is
// (".../ADieOnAnEmptyCell") instead of its index or the bytes of its parameter.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace casename {

/// `text` as the last part of a test name: its words run together, each begun with a capital
/// ("a die on an empty cell" gives "ADieOnAnEmptyCell"); whatever is neither an ASCII letter nor a
/// digit parts words and is dropped. A leading "a", "an" or "the" is left out, and a colon, a
/// semicolon or a bracket ends the name: what follows explains the case in the table and would
/// only make the name long.
inline std::string fromText(std::string_view text) {
    for (const std::string_view article : {"a ", "an ", "the "}) {
        if (text.substr(0, article.size()) == article) text.remove_prefix(article.size());
    }
    std::string name;
    bool startsWord = true;
    for (const char ch : text) {
        if (ch == ':' || ch == ';' || ch == '(') break;
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\'') continue;  // "the continue's taps" gives "TheContinuesTaps"
        if (byte >= 0x80 || !std::isalnum(byte)) {
            startsWord = true;
            continue;
        }
        name += startsWord ? static_cast<char>(std::toupper(byte)) : ch;
        startsWord = false;
    }
    return name;
}

/// `value` as the last part of a test name, as it reads: every character that a test name cannot
/// hold becomes an underscore ("en_US.UTF-8" gives "en_US_UTF_8").
inline std::string fromValue(std::string_view value) {
    std::string name(value);
    for (char& ch : name) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x80 || !std::isalnum(byte)) ch = '_';
    }
    return name;
}

/// The name generator of a suite whose cases say what they are in their field `what`.
struct ByWhat {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return fromText(info.param.what);
    }
};

}  // namespace casename
