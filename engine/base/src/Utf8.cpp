/*
 * Decodes UTF-8 into code points and encodes them back. Validation and repair both rest on that
 * round trip: decoding replaces what is malformed, so re-encoding reproduces the input exactly
 * when it was well formed.
 */
#include "eng/Utf8.h"

#include <cstdint>

namespace eng {

namespace {
constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateLast = 0xDFFF;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Expects a code point that decodeUtf8 has already checked, since it tests neither surrogates nor
// the upper limit.
void appendUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}
}  // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra;
        char32_t code;
        char32_t smallest;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            // `smallest` is the lowest code point that needs this length; C0 80 decodes to 0,
            // below 0x80, and is rejected as overlong.
            extra = 1, code = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07, smallest = 0x10000;
        } else {
            // A stray continuation byte or impossible lead is skipped alone, so decoding resumes
            // at the very next byte.
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        int taken = 0;
        while (taken < extra && j < text.size() && isContinuation(static_cast<unsigned char>(text[j]))) {
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
            ++j;
            ++taken;
        }
        const bool valid = taken == extra && code >= smallest && code <= kMaxCodePoint &&
                           (code < kSurrogateFirst || code > kSurrogateLast);
        out.push_back(valid ? code : kReplacementCharacter);
        // Resumes at the first byte not consumed, so E2 82 41 gives one replacement and then the
        // letter A.
        i = j;
    }
    return out;
}

// A genuine U+FFFD in the text encodes back to its own three bytes and therefore still counts as
// valid.
bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    if (i == text.size()) return true;  // the common case: plain ASCII
    const std::u32string codes = decodeUtf8(text.substr(i));
    std::string again;
    for (char32_t code : codes) appendUtf8(code, again);
    return again == text.substr(i);
}

std::string toValidUtf8(std::string_view text) {
    if (isValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (char32_t code : decodeUtf8(text)) appendUtf8(code, out);
    return out;
}

}  // namespace eng
