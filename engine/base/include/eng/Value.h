#pragma once
// The value variant the game stores settings, records and property lists in.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Value;
/// A list of values.
using ValueVector = std::vector<Value>;
/// A dictionary keyed by text; ordered, so that written files come out the same every time.
using ValueMap = std::map<std::string, Value>;
/// A dictionary keyed by integers.
using ValueMapIntKey = std::map<int, Value>;

/// One value of any of the kinds a property list or a settings record holds.
class Value {
public:
    enum class Type { NONE, INTEGER, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP, INT_KEY_MAP };

    Value();
    Value(int v);
    Value(unsigned v);
    Value(long long v);
    Value(float v);
    Value(double v);
    Value(bool v);
    Value(const char* v);
    Value(std::string v);
    Value(ValueVector v);
    Value(ValueMap v);
    Value(ValueMapIntKey v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;

    Type getType() const { return type; }
    bool isNull() const { return type == Type::NONE; }
    /// Whether the value is one of the number kinds (a boolean is not a number here).
    bool isNumber() const { return type == Type::INTEGER || type == Type::FLOAT || type == Type::DOUBLE; }

    /// The value as an integer: numbers truncate, a boolean is 1 or 0, text is parsed (0 when it is no number).
    int asInt() const;
    /// The value as a float, with the same rules as asInt.
    float asFloat() const;
    /// The value as a double, with the same rules as asInt.
    double asDouble() const;
    /// The value as a boolean: numbers are true when not zero, text is true unless empty, "0" or "false".
    bool asBool() const;
    /// The value as text: numbers printed, booleans as "true"/"false", containers as empty text.
    std::string asString() const;

    /// The list inside, or an empty one for other kinds (the const forms never fail).
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    const ValueMapIntKey& asIntKeyMap() const;
    /// Mutable access; turns the value into an empty container of that kind if it was another kind.
    ValueVector& asValueVector();
    ValueMap& asValueMap();
    ValueMapIntKey& asIntKeyMap();

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    /// A shared empty value, for look-ups that find nothing.
    static const Value Null;

private:
    void clear();
    void copyFrom(const Value& other);

    Type type = Type::NONE;
    union {
        int intValue;
        float floatValue;
        double doubleValue;
        bool boolValue;
    } number{};
    std::string text;
    std::unique_ptr<ValueVector> vector;
    std::unique_ptr<ValueMap> map;
    std::unique_ptr<ValueMapIntKey> intKeyMap;
};

/// The value stored under `key`, or Value::Null.
const Value& valueAt(const ValueMap& map, const std::string& key);

}  // namespace eng
