#include "challenges/ChallengeCatalogue.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <string>

namespace challenges {

namespace {

// Iterative parsing keeps the parser off the call stack; encoding validation refuses broken UTF-8.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

/// A first pass that only counts nesting: a document tree of deep nesting would be freed
/// recursively, so a too-deep text must never become one.
class DepthCheck : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DepthCheck> {
public:
    bool StartObject() { return enter(); }
    bool EndObject(rapidjson::SizeType) { return leave(); }
    bool StartArray() { return enter(); }
    bool EndArray(rapidjson::SizeType) { return leave(); }

private:
    bool enter() { return ++depth <= kMaxCatalogueDepth; }
    bool leave() {
        --depth;
        return true;
    }
    int depth = 0;
};

bool isWithinDepth(std::string_view text) {
    rapidjson::MemoryStream memory(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(memory);
    rapidjson::Reader reader;
    DepthCheck check;
    return !reader.Parse<kParseFlags>(input, check).IsError();
}

/// The first member called `name`, or null.
const rapidjson::Value* memberOf(const rapidjson::Value& object, const char* name) {
    const auto member = object.FindMember(name);
    return member == object.MemberEnd() ? nullptr : &member->value;
}

void copyInt(const rapidjson::Value& object, const char* name, eng::ValueMap& record) {
    const rapidjson::Value* value = memberOf(object, name);
    if (value && value->IsInt()) record[name] = value->GetInt();
}

void copyString(const rapidjson::Value& object, const char* name, eng::ValueMap& record) {
    const rapidjson::Value* value = memberOf(object, name);
    if (value && value->IsString()) record[name] = std::string(value->GetString(), value->GetStringLength());
}

void copyBool(const rapidjson::Value& object, const char* name, eng::ValueMap& record) {
    const rapidjson::Value* value = memberOf(object, name);
    if (value && value->IsBool()) record[name] = value->GetBool();
}

/// An integer member goes under its own name, an array under `listKey` with its integer elements.
void copyIntOrList(const rapidjson::Value& object, const char* name, const char* listKey, eng::ValueMap& record) {
    const rapidjson::Value* value = memberOf(object, name);
    if (!value) return;
    if (value->IsInt()) {
        record[name] = value->GetInt();
    } else if (value->IsArray()) {
        eng::ValueVector numbers;
        for (const rapidjson::Value& element : value->GetArray())
            if (element.IsInt()) numbers.emplace_back(element.GetInt());
        record[listKey] = std::move(numbers);
    }
}

eng::ValueMap recordOf(const rapidjson::Value& element) {
    eng::ValueMap record;
    if (!element.IsObject()) return record;
    copyInt(element, kIdx, record);
    copyString(element, kIcon, record);
    copyString(element, kTitle, record);
    copyInt(element, kRewards, record);
    copyInt(element, kMoves, record);
    copyInt(element, kTime, record);
    copyBool(element, kColorOnly, record);
    copyInt(element, kDifficulty, record);
    copyInt(element, kUnlocked, record);
    copyString(element, kType, record);
    copyIntOrList(element, kParam1, kTargetDice, record);
    copyIntOrList(element, kParam2, kTargetCount, record);
    return record;
}

}  // namespace

std::optional<std::vector<eng::ValueMap>> parseCatalogue(std::string_view text) {
    // A NUL byte is never valid JSON, and the parser would take it for the end of the text.
    if (text.empty() || text.size() > kMaxCatalogueBytes || text.find('\0') != std::string_view::npos) return {};
    if (!isWithinDepth(text)) return {};
    rapidjson::Document document;
    document.Parse<kParseFlags>(text.data(), text.size());
    if (document.HasParseError() || !document.IsArray()) return {};
    std::vector<eng::ValueMap> records;
    records.reserve(document.Size());
    for (const rapidjson::Value& element : document.GetArray()) records.push_back(recordOf(element));
    return records;
}

}  // namespace challenges
