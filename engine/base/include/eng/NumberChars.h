#pragma once
// Floating-point numbers to and from text the way std::from_chars and std::to_chars do it: no
// locale, no leading spaces or '+', the shortest text that reads back as the same number. Where
// the standard library has them (the desktop, the phone) these are the standard functions; the
// browser's C++ library (Emscripten 3.1.6) lacks the floating-point ones, and there the portable
// versions below stand in.
#include <charconv>

namespace eng {

/// Reads a double or a float at the start of [first, last), as std::from_chars (general format).
std::from_chars_result numberFromChars(const char* first, const char* last, double& value);
std::from_chars_result numberFromChars(const char* first, const char* last, float& value);
/// Writes the shortest text of `value` that reads back the same, as std::to_chars without a format.
std::to_chars_result numberToChars(char* first, char* last, double value);
std::to_chars_result numberToChars(char* first, char* last, float value);

/// The stand-ins, on strtod and snprintf in the "C" locale; every build has them, so that their
/// results can be checked against the standard functions where both exist.
namespace portable {
std::from_chars_result numberFromChars(const char* first, const char* last, double& value);
std::from_chars_result numberFromChars(const char* first, const char* last, float& value);
std::to_chars_result numberToChars(char* first, char* last, double value);
std::to_chars_result numberToChars(char* first, char* last, float value);
}  // namespace portable

}  // namespace eng
