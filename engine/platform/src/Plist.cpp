/*
 * Converts between XML property lists and Value trees. Reading loads the text with pugixml, finds
 * the single root element and lets Reader descend through it, and any malformed part makes the
 * whole parse return nullopt rather than a partial tree. Writing builds a pugixml document through
 * Writer and collects its bytes in StringSink. Both directions apply the same depth and size
 * limits, counting the root value as depth 1. Some types change on a round trip: dates and data
 * come back as strings, and integer map keys as string keys.
 */
#include "eng/Plist.h"

#include <pugixml.hpp>

#include "eng/NumberChars.h"
#include "eng/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace eng::plist {

namespace {

constexpr const char* kDoctype =
    "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"";
constexpr std::size_t kNumberBufferBytes = 64;

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Empty text counts as blank, which is what lets an element such as <true/> pass in Reader::read.
bool isBlank(const char* text) {
    for (; *text; ++text)
        if (!isXmlSpace(*text)) return false;
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool isTextNode(const pugi::xml_node& node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The text of a leaf element; false when it holds elements rather than only text. The document
// says it is UTF-8, so broken sequences (raw bytes, or character references to surrogates) are
// replaced here and never reach the game's stores.
bool leafText(const pugi::xml_node& element, std::string& text) {
    // Text may be split over several nodes, for example around a CDATA section, so the pieces are
    // joined before the UTF-8 check. An element without children gives an empty string and
    // succeeds.
    text.clear();
    for (const pugi::xml_node& child : element.children()) {
        if (!isTextNode(child)) return false;
        text += child.value();
    }
    if (!isValidUtf8(text)) text = toValidUtf8(text);
    return true;
}

std::optional<Value> parseInteger(std::string_view text) {
    text = trimmed(text);
    // std::from_chars does not accept a leading plus, so "+12" is cut to "12" first; a lone "+"
    // becomes empty and is rejected.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    long long whole = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
    // Digits too large for long long are kept as a double instead of failing: 9223372036854775808
    // is one past the maximum and takes this path.
    if (error == std::errc::result_out_of_range) {
        double big = 0;
        const auto [bigEnd, bigError] = numberFromChars(text.data(), text.data() + text.size(), big);
        if (bigError != std::errc() || bigEnd != text.data() + text.size()) return std::nullopt;
        return Value(big);
    }
    // The parse must use up the whole text. For "12abc" from_chars succeeds but stops at the "a",
    // so end differs from the end of the text and the value is refused.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return Value(whole);
}

std::optional<Value> parseReal(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double number = 0;
    const auto [end, error] = numberFromChars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return Value(number);
}

class Reader {
public:
    // Containers recurse back into this method with depth + 1, while every other element must be a
    // leaf holding only text. An unknown element name gives nullopt, which fails each enclosing
    // container too.
    std::optional<Value> read(const pugi::xml_node& element, int depth) {
        const std::string_view name = element.name();
        if (name == "dict") return readDict(element, depth);
        if (name == "array") return readArray(element, depth);
        std::string text;
        if (!leafText(element, text)) return std::nullopt;
        if (name == "string") return Value(std::move(text));
        if (name == "integer") return parseInteger(text);
        if (name == "real") return parseReal(text);
        if (name == "true" || name == "false") {
            if (!isBlank(text.c_str())) return std::nullopt;
            return Value(name == "true");
        }
        // Dates are not interpreted; the trimmed text is stored as a string, so writing it again
        // produces a string element.
        if (name == "date") return Value(std::string(trimmed(text)));
        // The encoded text is kept as it is, not decoded; only the whitespace used to wrap its
        // lines is removed.
        if (name == "data") {
            std::string packed;
            for (char c : text)
                if (!isXmlSpace(c)) packed += c;
            return Value(std::move(packed));
        }
        return std::nullopt;
    }

private:
    // Covers the indentation between elements. Blank CDATA does not qualify, so inside a dict or
    // array it is rejected as a node that is not an element.
    static bool isIgnorable(const pugi::xml_node& node) {
        return node.type() == pugi::node_pcdata && isBlank(node.value());
    }

    std::optional<Value> readDict(const pugi::xml_node& element, int depth) {
        // Only containers are checked, so a container at depth kMaxDepth may still hold leaves one
        // level deeper. The check also bounds the recursion on deeply nested input.
        if (depth > kMaxDepth) return std::nullopt;
        ValueMap map;
        std::optional<std::string> pendingKey;
        for (const pugi::xml_node& child : element.children()) {
            if (isIgnorable(child)) continue;
            if (child.type() != pugi::node_element) return std::nullopt;
            // Children must alternate between key and value. pendingKey holds the key whose value
            // is awaited; while it is empty, the next element has to be a key.
            if (!pendingKey) {
                std::string key;
                if (std::string_view(child.name()) != "key" || !leafText(child, key)) return std::nullopt;
                pendingKey = std::move(key);
                continue;
            }
            std::optional<Value> value = read(child, depth + 1);
            if (!value) return std::nullopt;
            // With a duplicate key the last value wins.
            map[*pendingKey] = std::move(*value);
            pendingKey.reset();
        }
        // A key left over at the end has no value, so the whole dict is refused.
        if (pendingKey) return std::nullopt;
        return Value(std::move(map));
    }

    std::optional<Value> readArray(const pugi::xml_node& element, int depth) {
        if (depth > kMaxDepth) return std::nullopt;
        ValueVector items;
        for (const pugi::xml_node& child : element.children()) {
            if (isIgnorable(child)) continue;
            if (child.type() != pugi::node_element) return std::nullopt;
            std::optional<Value> value = read(child, depth + 1);
            if (!value) return std::nullopt;
            items.push_back(std::move(*value));
        }
        return Value(std::move(items));
    }
};

// The single element inside `parent`; null when there is none, more than one, or stray text.
pugi::xml_node onlyElementChild(const pugi::xml_node& parent) {
    pugi::xml_node found;
    for (const pugi::xml_node& child : parent.children()) {
        if (child.type() == pugi::node_pcdata && isBlank(child.value())) continue;
        if (child.type() == pugi::node_declaration || child.type() == pugi::node_doctype) continue;
        // A second element, or any other kind of node such as CDATA, yields a null node, which
        // parse treats as failure.
        if (child.type() != pugi::node_element || found) return {};
        found = child;
    }
    return found;
}

// Text for pugixml, which stores C strings: a NUL cannot be held in XML at all and is dropped.
std::string withoutNul(const std::string& text) {
    if (text.find('\0') == std::string::npos) return text;
    std::string cleaned;
    for (char c : text)
        if (c != '\0') cleaned += c;
    return cleaned;
}

std::string formatDouble(double number) {
    if (std::isnan(number)) return "nan";
    // parseReal strips a leading plus before converting, so the sign written here does not reach
    // the number parser.
    if (std::isinf(number)) return number > 0 ? "+infinity" : "-infinity";
    char buffer[kNumberBufferBytes];
    const auto result = numberToChars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

// The float's shortest text, unless reading that text as a double and narrowing it could land on
// a neighbouring float; then the double's exact text.
std::string formatFloat(float number) {
    if (std::isnan(number) || std::isinf(number)) return formatDouble(number);
    char buffer[kNumberBufferBytes];
    const auto result = numberToChars(buffer, buffer + sizeof buffer, number);
    double reread = 0;
    numberFromChars(buffer, result.ptr, reread);
    // For 0.1f the short text "0.1" rereads as the double 0.1, which narrows to the same float, so
    // it is kept instead of the longer digits of the widened value.
    if (static_cast<float>(reread) == number) return std::string(buffer, result.ptr);
    return formatDouble(static_cast<double>(number));
}

class Writer {
public:
    // Appends the value under parent and returns false when nesting goes past kMaxDepth. Nodes
    // added before a failure stay in the document, so the caller must discard it.
    bool write(pugi::xml_node parent, const Value& value, int depth) {
        switch (value.getType()) {
            // A null writes nothing yet counts as success. In an array it disappears and later
            // items move up: 1, null, 2 is written as two elements.
            case Value::Type::NONE: return true;
            case Value::Type::INTEGER: leaf(parent, "integer", std::to_string(value.asInt())); return true;
            case Value::Type::FLOAT: leaf(parent, "real", formatFloat(value.asFloat())); return true;
            case Value::Type::DOUBLE: leaf(parent, "real", formatDouble(value.asDouble())); return true;
            case Value::Type::BOOLEAN: parent.append_child(value.asBool() ? "true" : "false"); return true;
            case Value::Type::STRING: leaf(parent, "string", value.asString()); return true;
            case Value::Type::VECTOR: {
                if (depth > kMaxDepth) return false;
                pugi::xml_node array = parent.append_child("array");
                for (const Value& item : value.asValueVector())
                    if (!write(array, item, depth + 1)) return false;
                return true;
            }
            case Value::Type::MAP: {
                if (depth > kMaxDepth) return false;
                pugi::xml_node dict = parent.append_child("dict");
                for (const auto& [key, item] : value.asValueMap())
                    if (!entry(dict, key, item, depth)) return false;
                return true;
            }
            // Plist keys are text, so the integer 7 is written as key "7", and reading it back
            // gives a MAP rather than an INT_KEY_MAP.
            case Value::Type::INT_KEY_MAP: {
                if (depth > kMaxDepth) return false;
                pugi::xml_node dict = parent.append_child("dict");
                for (const auto& [key, item] : value.asIntKeyMap())
                    if (!entry(dict, std::to_string(key), item, depth)) return false;
                return true;
            }
        }
        return false;
    }

private:
    static void leaf(pugi::xml_node parent, const char* name, const std::string& text) {
        pugi::xml_node element = parent.append_child(name);
        // NULs must go before c_str() is passed on, since the C string would otherwise end at the
        // first one. Empty text adds no child, and leafText reads such an element back as an empty
        // string.
        if (!text.empty()) element.append_child(pugi::node_pcdata).set_value(toValidUtf8(withoutNul(text)).c_str());
    }

    bool entry(pugi::xml_node dict, const std::string& key, const Value& item, int depth) {
        // The key is skipped along with its null value; a key written alone would make readDict
        // refuse the dict.
        if (item.isNull()) return true;
        leaf(dict, "key", key);
        return write(dict, item, depth + 1);
    }
};

// Collects pugixml's output. A raw carriage return would come back as a line feed from any XML
// reader, so it is written as a character reference; pugixml escapes everything else it must.
class StringSink : public pugi::xml_writer {
public:
    // pugixml may deliver the document in several chunks, so each call appends to text. Bytes are
    // judged one at a time, which makes it irrelevant where a chunk ends.
    void write(const void* data, std::size_t size) override {
        const char* bytes = static_cast<const char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            if (bytes[i] == '\r') text += "&#13;";
            else text += bytes[i];
        }
    }
    std::string text;
};

}  // namespace

std::optional<Value> parse(std::string_view text) {
    if (text.size() > kMaxBytes) return std::nullopt;
    pugi::xml_document document;
    // By default pugixml drops text made only of whitespace. The extra flag keeps it when it is an
    // element's sole content, so a string holding a single space survives.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    if (!document.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8)) return std::nullopt;
    pugi::xml_node root = onlyElementChild(document);
    if (!root) return std::nullopt;
    // The plist wrapper is optional: a bare dict or array at the top is read the same way. When
    // present, the wrapper must hold exactly one element.
    if (std::string_view(root.name()) == "plist") {
        root = onlyElementChild(root);
        if (!root) return std::nullopt;
    }
    return Reader().read(root, 1);
}

std::optional<ValueMap> parseDictionary(std::string_view text) {
    std::optional<Value> root = parse(text);
    if (!root || root->getType() != Value::Type::MAP) return std::nullopt;
    // root is local and about to go, so its map is moved out rather than copied.
    return std::move(root->asValueMap());
}

std::optional<ValueVector> parseArray(std::string_view text) {
    std::optional<Value> root = parse(text);
    if (!root || root->getType() != Value::Type::VECTOR) return std::nullopt;
    return std::move(root->asValueVector());
}

std::optional<std::string> write(const Value& root) {
    // A null root would leave the plist element empty, which parse refuses.
    if (root.isNull()) return std::nullopt;
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    document.append_child(pugi::node_doctype).set_value(kDoctype);
    pugi::xml_node plist = document.append_child("plist");
    plist.append_attribute("version") = "1.0";
    if (!Writer().write(plist, root, 1)) return std::nullopt;

    StringSink sink;
    document.save(sink, "\t", pugi::format_indent, pugi::encoding_utf8);
    // Checked on the finished bytes, because escaping and indentation make the output longer than
    // the values: one carriage return becomes five characters. Anything larger would be turned
    // away by parse.
    if (sink.text.size() > kMaxBytes) return std::nullopt;
    // A member of a local object is not moved implicitly on return, so without std::move the whole
    // text would be copied.
    return std::move(sink.text);
}

}  // namespace eng::plist
