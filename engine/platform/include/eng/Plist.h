#pragma once
// Apple's XML property lists, the format of the game's stored dictionaries, sprite sheets and
// particle files.
//
// How the kinds map:
//  - dict -> MAP, array -> VECTOR, string -> STRING, true/false -> BOOLEAN;
//  - integer -> INTEGER, or DOUBLE when it lies beyond int's range (so 3000000000 keeps its size);
//  - real -> DOUBLE. FLOAT values are written as reals in the shortest text that reads back to the
//    very same float, so they return as DOUBLE with an identical asFloat();
//  - date and data are read as their text (data without its line breaks); the game never writes them;
//  - INT_KEY_MAP is written as a dict with decimal keys and so reads back as MAP;
//  - null values have no form in a property list and are left out, and so are NUL characters in
//    text, which XML cannot hold; other control characters are written as character references;
//  - text is UTF-8 both ways: each broken sequence in a key or a text is read and written as
//    U+FFFD, so a file never holds bytes that a strict reader would refuse it for.
// Every other kind the writer writes reads back as the same kind with the same value.
//
// Files come from outside the program, so reading is bounded: a document larger than kMaxBytes or
// with containers nested deeper than kMaxDepth is refused like a malformed one.
#include "eng/Value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace eng::plist {

/// The largest document read or written.
inline constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;
/// The deepest nesting of dicts and arrays read or written; the root container is depth 1.
inline constexpr int kMaxDepth = 64;

/// Reads a property-list document; its root value, or nothing when the text is malformed, too
/// large or too deep. A bare root dict or array without the plist element is accepted too.
std::optional<Value> parse(std::string_view text);
/// Reads a document whose root is a dict; nothing when it is not one or cannot be read.
std::optional<ValueMap> parseDictionary(std::string_view text);
/// Reads a document whose root is an array; nothing when it is not one or cannot be read.
std::optional<ValueVector> parseArray(std::string_view text);

/// Writes `root` as a complete document (XML declaration, DOCTYPE, plist element); nothing when
/// it holds containers nested deeper than kMaxDepth or the text would exceed kMaxBytes, since
/// such a file could not be read back.
std::optional<std::string> write(const Value& root);

}  // namespace eng::plist
