/*
 * Stores one value as a type tag plus a number union, a string and three owning container
 * pointers. The tag decides which of them is meaningful, and a container tag goes with a non-null
 * pointer of that kind. Constructors and assignments set both together, the const readers convert
 * without changing the value, and the mutable container accessors switch the kind when needed.
 * Containers hold further values, so copying and comparing recurse through the whole tree.
 */
#include "eng/Value.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace eng {

const Value Value::Null;

Value::Value() = default;
Value::Value(int v) : type(Type::INTEGER) { number.intValue = v; }
Value::Value(unsigned v) : type(Type::INTEGER) { number.intValue = static_cast<int>(v); }
// Starts as DOUBLE and switches to INTEGER when the number fits: 5 is stored as an int, 3000000000
// as a double.
Value::Value(long long v) : type(Type::DOUBLE) {
    // Integers beyond int's range keep their size as doubles rather than wrapping.
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
        type = Type::INTEGER;
        number.intValue = static_cast<int>(v);
    } else {
        number.doubleValue = static_cast<double>(v);
    }
}
Value::Value(float v) : type(Type::FLOAT) { number.floatValue = v; }
Value::Value(double v) : type(Type::DOUBLE) { number.doubleValue = v; }
Value::Value(bool v) : type(Type::BOOLEAN) { number.boolValue = v; }
// Without this overload a string literal would convert to bool, which the language prefers over
// building a std::string. A null pointer becomes empty text, still of kind STRING.
Value::Value(const char* v) : type(Type::STRING), text(v ? v : "") {}
Value::Value(std::string v) : type(Type::STRING), text(std::move(v)) {}
Value::Value(ValueVector v) : type(Type::VECTOR), vector(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type(Type::MAP), map(std::make_unique<ValueMap>(std::move(v))) {}
Value::Value(ValueMapIntKey v) : type(Type::INT_KEY_MAP), intKeyMap(std::make_unique<ValueMapIntKey>(std::move(v))) {}
Value::Value(const Value& other) { copyFrom(other); }
Value::Value(Value&& other) noexcept
    : type(other.type), number(other.number), text(std::move(other.text)), vector(std::move(other.vector)),
      map(std::move(other.map)), intKeyMap(std::move(other.intKeyMap)) {
    // The moved-from value has lost its container, so its tag must go back to NONE; otherwise
    // mutable access would dereference a null pointer.
    other.type = Type::NONE;
}
Value::~Value() = default;

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // Copying first leaves this value untouched if an allocation throws, and lets a value be
        // assigned from an element inside its own container.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        type = other.type;
        number = other.number;
        text = std::move(other.text);
        vector = std::move(other.vector);
        map = std::move(other.map);
        intKeyMap = std::move(other.intKeyMap);
        other.type = Type::NONE;
    }
    return *this;
}

void Value::clear() {
    type = Type::NONE;
    number = {};
    text.clear();
    vector.reset();
    map.reset();
    intKeyMap.reset();
}

// Expects a freshly constructed target: containers absent from `other` are not reset here. Each
// container is cloned, so the two values share nothing afterwards.
void Value::copyFrom(const Value& other) {
    type = other.type;
    number = other.number;
    text = other.text;
    if (other.vector) vector = std::make_unique<ValueVector>(*other.vector);
    if (other.map) map = std::make_unique<ValueMap>(*other.map);
    if (other.intKeyMap) intKeyMap = std::make_unique<ValueMapIntKey>(*other.intKeyMap);
}

namespace {
// Converting an out-of-range double to int is undefined, so the limits are handled before the
// cast. NaN gives 0, 3.9 gives 3 and -3.9 gives -3.
int clampToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

double parseNumber(const std::string& s) {
    if (s.empty()) return 0.0;
    errno = 0;
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // strtod leaves `end` at the start when it finds no number. Trailing text is ignored, so
    // "12abc" gives 12.
    if (end == s.c_str()) return 0.0;
    return d;
}
}  // namespace

int Value::asInt() const {
    switch (type) {
        case Type::INTEGER: return number.intValue;
        case Type::FLOAT: return clampToInt(number.floatValue);
        case Type::DOUBLE: return clampToInt(number.doubleValue);
        case Type::BOOLEAN: return number.boolValue ? 1 : 0;
        case Type::STRING: {
            // Whole numbers are parsed as such so that large integers keep every digit.
            char* end = nullptr;
            errno = 0;
            long long v = std::strtoll(text.c_str(), &end, 10);
            // A fraction, an exponent or an overflow of long long goes on to parseNumber instead.
            // "1.5e3" stops at the point and becomes 1500 there, while "3000000000" is taken here
            // and clamped to 2147483647.
            if (end != text.c_str() && *end != '.' && *end != 'e' && *end != 'E' && errno == 0)
                return clampToInt(static_cast<double>(v));
            return clampToInt(parseNumber(text));
        }
        default: return 0;
    }
}

float Value::asFloat() const {
    switch (type) {
        case Type::FLOAT: return number.floatValue;
        default: return static_cast<float>(asDouble());
    }
}

double Value::asDouble() const {
    switch (type) {
        case Type::INTEGER: return number.intValue;
        case Type::FLOAT: return number.floatValue;
        case Type::DOUBLE: return number.doubleValue;
        case Type::BOOLEAN: return number.boolValue ? 1.0 : 0.0;
        case Type::STRING: return parseNumber(text);
        default: return 0.0;
    }
}

bool Value::asBool() const {
    switch (type) {
        case Type::INTEGER: return number.intValue != 0;
        case Type::FLOAT: return number.floatValue != 0.0f;
        case Type::DOUBLE: return number.doubleValue != 0.0;
        case Type::BOOLEAN: return number.boolValue;
        // The comparison is exact, so "0.0" and "False" count as true.
        case Type::STRING: return !(text.empty() || text == "0" || text == "false");
        default: return false;
    }
}

std::string Value::asString() const {
    char buffer[64];
    switch (type) {
        case Type::INTEGER: return std::to_string(number.intValue);
        // Seven digits print 0.1f as "0.1" without float noise. The double below uses 17 digits,
        // enough to read back the same number, so 0.1 prints as 0.10000000000000001.
        case Type::FLOAT: std::snprintf(buffer, sizeof buffer, "%.7g", number.floatValue); return buffer;
        case Type::DOUBLE: std::snprintf(buffer, sizeof buffer, "%.17g", number.doubleValue); return buffer;
        case Type::BOOLEAN: return number.boolValue ? "true" : "false";
        case Type::STRING: return text;
        default: return {};
    }
}

namespace {
// Shared fallbacks that let the const accessors return a reference even when there is no container
// of the requested kind.
const ValueVector emptyVector;
const ValueMap emptyMap;
const ValueMapIntKey emptyIntKeyMap;
}  // namespace

const ValueVector& Value::asValueVector() const { return vector ? *vector : emptyVector; }
const ValueMap& Value::asValueMap() const { return map ? *map : emptyMap; }
const ValueMapIntKey& Value::asIntKeyMap() const { return intKeyMap ? *intKeyMap : emptyIntKeyMap; }

ValueVector& Value::asValueVector() {
    // Switching kinds discards the old content. A value already of this kind keeps its elements,
    // so repeated calls reach the same list.
    if (type != Type::VECTOR) { clear(); type = Type::VECTOR; vector = std::make_unique<ValueVector>(); }
    return *vector;
}
ValueMap& Value::asValueMap() {
    if (type != Type::MAP) { clear(); type = Type::MAP; map = std::make_unique<ValueMap>(); }
    return *map;
}
ValueMapIntKey& Value::asIntKeyMap() {
    if (type != Type::INT_KEY_MAP) { clear(); type = Type::INT_KEY_MAP; intKeyMap = std::make_unique<ValueMapIntKey>(); }
    return *intKeyMap;
}

bool Value::operator==(const Value& other) const {
    // Kinds must match before contents are compared, so integer 1 and double 1.0 are unequal.
    if (type != other.type) return false;
    switch (type) {
        case Type::NONE: return true;
        case Type::INTEGER: return number.intValue == other.number.intValue;
        case Type::FLOAT: return number.floatValue == other.number.floatValue;
        case Type::DOUBLE: return number.doubleValue == other.number.doubleValue;
        case Type::BOOLEAN: return number.boolValue == other.number.boolValue;
        case Type::STRING: return text == other.text;
        case Type::VECTOR: return asValueVector() == other.asValueVector();
        case Type::MAP: return asValueMap() == other.asValueMap();
        case Type::INT_KEY_MAP: return asIntKeyMap() == other.asIntKeyMap();
    }
    return false;
}

// Uses find, so a missing key adds no entry. A stored empty value looks the same to the caller as
// a missing key. The reference to a found value lasts while its entry stays in the map.
const Value& valueAt(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

}  // namespace eng
