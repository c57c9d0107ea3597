#pragma once
// JSON that comes from outside the game (a board handed over by the host, a catalogue): read only
// within size and nesting limits, without recursion, with its UTF-8 checked, so that no text can
// exhaust the stack or the memory. Reads of the document check each value's type first.
#include <rapidjson/fwd.h>

#include <cstddef>
#include <string_view>

namespace json_input {

/// The largest text read.
inline constexpr std::size_t kMaxBytes = 1024 * 1024;
/// The deepest nesting of objects and arrays read; the root container is depth 1.
inline constexpr int kMaxDepth = 32;

/// Parses `text` into `document`; false when it is larger than `maxBytes`, nested deeper than
/// `maxDepth`, not valid UTF-8 or not well-formed JSON (the document is then left null).
bool parse(std::string_view text, rapidjson::Document& document, std::size_t maxBytes = kMaxBytes,
           int maxDepth = kMaxDepth);

}  // namespace json_input
