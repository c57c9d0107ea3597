/*
 * Stores settings by key in memory and saves them as one file. The first access through values()
 * loads the file, setters and deletion change only the map and mark it dirty, and flush writes it
 * out. Getters convert between stored types where they can and otherwise return the caller's
 * fallback. No lock is taken around the shared map and flags, so callers must not use the store
 * from several threads at once.
 */
#include "eng/UserDefault.h"

#include "eng/FileUtils.h"
#include "eng/NumberChars.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

namespace eng {

namespace {

// A number written as text, whole text only ("12", " -3.5 "); "12abc" is not a number.
std::optional<double> numberFromText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double number = 0;
    const auto [end, error] = numberFromChars(text.data(), text.data() + text.size(), number);
    // Text that reads as infinity or NaN is refused as well, so the getters fall back instead of
    // returning it.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) return std::nullopt;
    return number;
}

// The stored value as a number, when it is one or reads as one.
std::optional<double> asNumber(const Value& value) {
    switch (value.getType()) {
        case Value::Type::INTEGER:
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE: {
            const double number = value.asDouble();
            // Only NaN is refused here; a stored infinity passes, unlike one written as text.
            if (std::isnan(number)) return std::nullopt;
            return number;
        }
        case Value::Type::BOOLEAN: return value.asBool() ? 1.0 : 0.0;
        case Value::Type::STRING: return numberFromText(value.asString());
        default: return std::nullopt;
    }
}

}  // namespace

UserDefault& UserDefault::getInstance() {
    static UserDefault instance;
    return instance;
}

std::string UserDefault::getFilePath() {
    if (filePath.empty()) filePath = FileUtils::getInstance().getWritablePath() + kFileName;
    return filePath;
}

void UserDefault::setFilePath(const std::string& path) {
    // Changes not yet flushed are dropped with the old map, so flush first if they must be kept.
    // The next access loads from the new path.
    filePath = path;
    stored.clear();
    isLoaded = false;
    isDirty = false;
}

ValueMap& UserDefault::values() {
    if (!isLoaded) {
        // A damaged file is quarantined inside getValueMapFromFile and the store starts empty.
        FileUtils& files = FileUtils::getInstance();
        files.removeStaleTemporaries(getFilePath());
        stored = files.getValueMapFromFile(getFilePath());
        isLoaded = true;
    }
    return stored;
}

void UserDefault::set(const std::string& key, Value value) {
    Value& slot = values()[key];
    // Setting an equal value leaves the store clean, so a later flush has nothing to write for it.
    if (slot == value) return;
    slot = std::move(value);
    isDirty = true;
}

bool UserDefault::getBoolForKey(const std::string& key, bool fallback) {
    const Value& value = valueAt(values(), key);
    switch (value.getType()) {
        case Value::Type::BOOLEAN: return value.asBool();
        case Value::Type::STRING: {
            // Only the exact words "true" and "false" are matched. Other text is tried as a number
            // below: "0" gives false, "2" gives true and "yes" gives the fallback.
            const std::string text = value.asString();
            if (text == "true") return true;
            if (text == "false") return false;
            break;
        }
        default: break;
    }
    if (const auto number = asNumber(value)) return *number != 0.0;
    return fallback;
}

int UserDefault::getIntegerForKey(const std::string& key, int fallback) {
    const Value& value = valueAt(values(), key);
    if (value.getType() == Value::Type::INTEGER) return value.asInt();
    // Value's own conversion produces the int; a plain cast of a double outside int's range would
    // be undefined behaviour.
    if (const auto number = asNumber(value)) return Value(*number).asInt();
    return fallback;
}

float UserDefault::getFloatForKey(const std::string& key, float fallback) {
    const Value& value = valueAt(values(), key);
    // A stored float is returned directly, so even a NaN comes back as stored, whereas asNumber
    // would turn it into the fallback.
    if (value.getType() == Value::Type::FLOAT) return value.asFloat();
    if (const auto number = asNumber(value)) return static_cast<float>(*number);
    return fallback;
}

double UserDefault::getDoubleForKey(const std::string& key, double fallback) {
    if (const auto number = asNumber(valueAt(values(), key))) return *number;
    return fallback;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& fallback) {
    const Value& value = valueAt(values(), key);
    switch (value.getType()) {
        case Value::Type::STRING:
        case Value::Type::INTEGER:
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE:
        case Value::Type::BOOLEAN: return value.asString();
        // Null values and containers have no text form here and give the fallback.
        default: return fallback;
    }
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { set(key, Value(value)); }
void UserDefault::setIntegerForKey(const std::string& key, int value) { set(key, Value(value)); }
void UserDefault::setFloatForKey(const std::string& key, float value) { set(key, Value(value)); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { set(key, Value(value)); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { set(key, Value(value)); }

void UserDefault::deleteValueForKey(const std::string& key) {
    // Removing a key that does not exist leaves the store clean.
    if (values().erase(key) > 0) isDirty = true;
}

bool UserDefault::hasKey(const std::string& key) { return values().count(key) > 0; }

bool UserDefault::flush() {
    values();
    if (!isDirty) return true;
    // On failure isDirty stays set, so a later flush tries the write again with the values still
    // in memory.
    if (!FileUtils::getInstance().writeValueMapToFile(stored, getFilePath())) return false;
    isDirty = false;
    return true;
}

}  // namespace eng
