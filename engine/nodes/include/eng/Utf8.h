#pragma once
// Turning the game's UTF-8 text into code points, one per letter of a label.
#include <string>
#include <string_view>

namespace eng {

/// The code point that stands in for bytes that are not valid UTF-8.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// The code points of `text`; each malformed, overlong or truncated sequence becomes one
/// kReplacementCharacter, so damaged text still shows as something and never stops a label.
std::u32string decodeUtf8(std::string_view text);

}  // namespace eng
