/*
 * Keeps settings in the engine's UserDefault with both the key and the value transformed by a
 * position-dependent XOR and then Base64. Writers turn a value into text and pass it to
 * writeStored; readers get the text back from readStored and parse it, falling back to the
 * caller's default when it is absent or unreadable. The transform is deterministic, so encoding a
 * key again finds its entry. No values are cached here, and flush passes on to the engine store.
 */
#include "core/RUserDefault.h"

#include <sodium.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/SettingsCipher.h"
#include "eng/UserDefault.h"

namespace {

constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;
constexpr int kByteMask = 0xFF;
constexpr int kFloatTextCapacity = 32;

/// Strict standard Base64: padding required, no other characters; nothing when `text` is not that.
std::optional<std::string> decodeBase64(const std::string& text) {
    // Four characters hold at most three bytes; the extra three cover a length that is not a
    // multiple of four. The text "MQ==" gets 6 bytes of room and decodes to 1, so the string is
    // cut to the real length afterwards.
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    // The first null means no characters are skipped, and the null end pointer makes the library
    // reject text it could not read to the end.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(),
                          nullptr, &length, nullptr, kBase64Variant) != 0)
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

std::string encodeBase64(const std::string& bytes) {
    std::string text(sodium_base64_encoded_len(bytes.size(), kBase64Variant), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      kBase64Variant);
    text.resize(text.size() - 1);  // the terminating zero the library counts in
    return text;
}

/// The leading integer of `text` as the C conversion reads it, clamped to int; nothing without digits.
std::optional<int> parseInteger(const std::string& text) {
    // Trailing text is ignored, so "12abc" gives 12. A number too long even for long long is held
    // at that type's limit by strtoll, so it still ends at INT_MAX or INT_MIN below.
    const char* begin = text.c_str();
    char* end = nullptr;
    long long value = std::strtoll(begin, &end, 10);
    if (end == begin) return std::nullopt;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::optional<float> parseFloat(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    float value = std::strtof(begin, &end);
    if (end == begin) return std::nullopt;
    return value;
}

}  // namespace

RUserDefault* RUserDefault::getInstance() {
    static RUserDefault instance;
    return &instance;
}

eng::UserDefault& RUserDefault::store() const { return eng::UserDefault::getInstance(); }

// Each byte is XORed with the low eight bits of the counter plus the offset, and the counter
// restarts on each call. Applying it twice therefore restores the text: 0x31 with a mask of 5
// gives 0x34, and again 0x31. Changing the constants would make existing keys unfindable and
// values unreadable. The result can hold any byte, hence the Base64 around it.
std::string RUserDefault::getCipherText(const std::string& text) const {
    std::string out(text);
    int counter = settings_cipher::kStart;
    for (char& byte : out) {
        byte = static_cast<char>(static_cast<unsigned char>(byte) ^ ((counter + settings_cipher::kOffset) & kByteMask));
        counter = counter < settings_cipher::kLimit ? counter + settings_cipher::kStep : settings_cipher::kStart;
    }
    return out;
}

std::string RUserDefault::getEncodedText(const std::string& text) const { return encodeBase64(getCipherText(text)); }

// Bad Base64 gives an empty string, just as an encoded empty string does. readStored has to tell
// these apart, so it calls decodeBase64 itself.
std::string RUserDefault::getDecodedText(const std::string& text) const {
    std::optional<std::string> bytes = decodeBase64(text);
    return bytes ? getCipherText(*bytes) : std::string();
}

// Leaves plain untouched when it returns false, which covers both a missing key and a value that
// is not Base64.
bool RUserDefault::readStored(const std::string& key, std::string& plain) {
    const std::string storedKey = getEncodedText(key);
    if (!store().hasKey(storedKey)) return false;
    std::optional<std::string> bytes = decodeBase64(store().getStringForKey(storedKey));
    if (!bytes) return false;
    plain = getCipherText(*bytes);
    return true;
}

void RUserDefault::writeStored(const std::string& key, const std::string& plain) {
    store().setStringForKey(getEncodedText(key), getEncodedText(plain));
}

bool RUserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    std::string plain;
    if (!readStored(key, plain)) return defaultValue;
    std::optional<int> number = parseInteger(plain);
    // Only 1 is true; another number such as 0 or 2 is false, and text without a number gives the
    // default.
    return number ? *number == 1 : defaultValue;
}

int RUserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    std::string plain;
    if (!readStored(key, plain)) return defaultValue;
    return parseInteger(plain).value_or(defaultValue);
}

float RUserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    std::string plain;
    if (!readStored(key, plain)) return defaultValue;
    return parseFloat(plain).value_or(defaultValue);
}

// A stored empty string is returned as it is, not replaced by the default.
std::string RUserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::string plain;
    return readStored(key, plain) ? plain : defaultValue;
}

void RUserDefault::setBoolForKey(const std::string& key, bool value) { writeStored(key, value ? "1" : "0"); }

void RUserDefault::setIntegerForKey(const std::string& key, int value) { writeStored(key, std::to_string(value)); }

void RUserDefault::setFloatForKey(const std::string& key, float value) {
    char text[kFloatTextCapacity];
    // Keeps six significant digits, so 0.1234567 reads back as 0.123457.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    writeStored(key, text);
}

void RUserDefault::setStringForKey(const std::string& key, const std::string& value) { writeStored(key, value); }

// Flushes the shared engine store, including entries written to it directly under plain keys.
void RUserDefault::flush() { store().flush(); }
