#pragma once
// The game's text is UTF-8: turned into code points (one per letter of a label), and made valid
// before it is stored in a file that says it is UTF-8.
#include <string>
#include <string_view>

namespace eng {

/// The code point that stands in for bytes that are not valid UTF-8.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// The code points of `text`; each malformed, overlong or truncated sequence becomes one
/// kReplacementCharacter, so damaged text still shows as something and never stops a label.
std::u32string decodeUtf8(std::string_view text);

/// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool isValidUtf8(std::string_view text);

/// `text` with each sequence that decodeUtf8 would replace written as U+FFFD; valid text comes
/// back unchanged.
std::string toValidUtf8(std::string_view text);

}  // namespace eng
