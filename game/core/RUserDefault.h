#pragma once
// The encoded settings store: typed settings over the engine's plain key-value store, in which
// every key and every value is kept scrambled and Base64-encoded, never in the clear.
#include <string>

namespace eng {
class UserDefault;
}

/// Typed get and set of the game's settings, encoded on the way in and decoded on the way out.
class RUserDefault {
public:
    /// The one store, created on first use.
    static RUserDefault* getInstance();

    RUserDefault(const RUserDefault&) = delete;
    RUserDefault& operator=(const RUserDefault&) = delete;

    /// The boolean under `key`: true only when the stored text reads as the integer 1.
    bool getBoolForKey(const std::string& key, bool defaultValue);
    /// The integer under `key` (leading digits of the stored text).
    int getIntegerForKey(const std::string& key, int defaultValue);
    /// The float under `key`.
    float getFloatForKey(const std::string& key, float defaultValue);
    /// The text under `key`.
    std::string getStringForKey(const std::string& key, const std::string& defaultValue);

    /// Stores a boolean as the text "1" or "0".
    void setBoolForKey(const std::string& key, bool value);
    /// Stores an integer as its decimal text.
    void setIntegerForKey(const std::string& key, int value);
    /// Stores a float in six significant digits.
    void setFloatForKey(const std::string& key, float value);
    /// Stores text as it is.
    void setStringForKey(const std::string& key, const std::string& value);

    /// Writes the engine's store to its file.
    void flush();

    /// Scrambles (and, applied again, unscrambles) every byte of `text`.
    std::string getCipherText(const std::string& text) const;
    /// The stored form of `text`: Base64 of its scrambled bytes.
    std::string getEncodedText(const std::string& text) const;
    /// The plain form of stored text; empty when `text` is not valid Base64.
    std::string getDecodedText(const std::string& text) const;

private:
    RUserDefault() = default;
    /// The decoded value stored under `key`, or nothing when it is absent or does not decode.
    bool readStored(const std::string& key, std::string& plain);
    void writeStored(const std::string& key, const std::string& plain);
    eng::UserDefault& store() const;
};
