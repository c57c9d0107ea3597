#include "core/JsonInput.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace json_input {

namespace {

constexpr unsigned kParseFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;

// Accepts every value and refuses a container that opens below the depth limit.
class DepthCheck : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DepthCheck> {
public:
    explicit DepthCheck(int maxDepth) : maxDepth(maxDepth) {}
    bool StartObject() { return ++depth <= maxDepth; }
    bool EndObject(rapidjson::SizeType) { return --depth >= 0; }
    bool StartArray() { return ++depth <= maxDepth; }
    bool EndArray(rapidjson::SizeType) { return --depth >= 0; }

private:
    int maxDepth;
    int depth = 0;
};

}  // namespace

bool parse(std::string_view text, rapidjson::Document& document, std::size_t maxBytes, int maxDepth) {
    document.SetNull();
    if (text.size() > maxBytes) return false;
    // A first pass with nothing but a depth count, so that the tree is never built for a text
    // nested beyond the limit.
    rapidjson::MemoryStream memory(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(memory);
    DepthCheck depthCheck(maxDepth);
    rapidjson::Reader reader;
    if (reader.Parse<kParseFlags>(input, depthCheck).IsError()) return false;
    document.Parse<kParseFlags>(text.data(), text.size());
    if (!document.HasParseError()) return true;
    document.SetNull();
    return false;
}

}  // namespace json_input
