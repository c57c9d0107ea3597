#pragma once
// The plain key-value store: small settings kept between launches in one property-list file,
// "UserDefault.xml" in the writable folder.
//
// The file is read on first use, after the temporary files of flushes that a killed program left
// beside it are removed. Sets change memory only; flush() writes the whole store at once,
// atomically, so a crash leaves the previous flush whole. A damaged file is quarantined and the
// store starts empty. A stored value of an unexpected kind (a hand-edited file, an older version)
// answers a typed read only when it converts cleanly, and gives the caller's default otherwise.
// Main thread only.
#include "eng/Value.h"

#include <string>

namespace eng {

/// The key-value store of plain settings.
class UserDefault {
public:
    /// The store's file in the writable folder.
    static constexpr const char* kFileName = "UserDefault.xml";

    /// The one store, created on first use.
    static UserDefault& getInstance();

    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    /// The boolean under `key`, or `fallback` when absent or not a boolean-like value.
    bool getBoolForKey(const std::string& key, bool fallback = false);
    /// The integer under `key`, or `fallback` when absent or not a number.
    int getIntegerForKey(const std::string& key, int fallback = 0);
    /// The float under `key`, or `fallback` when absent or not a number.
    float getFloatForKey(const std::string& key, float fallback = 0.0f);
    /// The double under `key`, or `fallback` when absent or not a number.
    double getDoubleForKey(const std::string& key, double fallback = 0.0);
    /// The text under `key`, or `fallback` when absent or a container.
    std::string getStringForKey(const std::string& key, const std::string& fallback = {});

    /// Stores a boolean under `key` (in memory until the next flush).
    void setBoolForKey(const std::string& key, bool value);
    /// Stores an integer under `key`.
    void setIntegerForKey(const std::string& key, int value);
    /// Stores a float under `key`.
    void setFloatForKey(const std::string& key, float value);
    /// Stores a double under `key`.
    void setDoubleForKey(const std::string& key, double value);
    /// Stores text under `key`.
    void setStringForKey(const std::string& key, const std::string& value);
    /// Forgets `key`.
    void deleteValueForKey(const std::string& key);
    /// Whether anything is stored under `key`.
    bool hasKey(const std::string& key);

    /// Writes the store to its file if anything changed since the last flush; false when the
    /// write failed (the changes stay in memory and the next flush tries again).
    bool flush();

    /// The file the store reads and flushes; the default is settled at first use, so the writable
    /// folder must be set before that.
    std::string getFilePath();
    /// Uses `path` as the store's file (empty: "UserDefault.xml" in the writable folder) and
    /// forgets what is in memory unflushed; the file is read again at the next use. For tests
    /// and for a change of the writable folder at start.
    void setFilePath(const std::string& path);

private:
    UserDefault() = default;
    ValueMap& values();
    void set(const std::string& key, Value value);

    std::string filePath;
    bool isLoaded = false;
    bool isDirty = false;
    ValueMap stored;
};

}  // namespace eng
