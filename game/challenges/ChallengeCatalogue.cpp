#include "challenges/ChallengeCatalogue.h"

#include "core/StoredKeys.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <map>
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
    bool isTooDeep() const { return tooDeep; }

private:
    bool enter() {
        tooDeep = ++depth > kMaxCatalogueDepth;
        return !tooDeep;
    }
    bool leave() {
        --depth;
        return true;
    }
    int depth = 0;
    bool tooDeep = false;
};

/// Whether the text nests no deeper than the limit before it ends or turns out not to be JSON (the
/// full parse then says what is wrong).
bool isWithinDepth(std::string_view text) {
    rapidjson::MemoryStream memory(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(memory);
    rapidjson::Reader reader;
    DepthCheck check;
    reader.Parse<kParseFlags>(input, check);
    return !check.isTooDeep();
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

// An integer member that is only taken within `low` … `high`.
void copyIntWithin(const rapidjson::Value& object, const char* name, int low, int high, eng::ValueMap& record) {
    const rapidjson::Value* value = memberOf(object, name);
    if (value && value->IsInt() && value->GetInt() >= low && value->GetInt() <= high) record[name] = value->GetInt();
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
    copyIntWithin(element, kDifficulty, keys::kLeastDifficulty, keys::kMostDifficulty, record);
    copyInt(element, kUnlocked, record);
    copyString(element, kType, record);
    copyIntOrList(element, kParam1, kTargetDice, record);
    copyIntOrList(element, kParam2, kTargetCount, record);
    return record;
}

}  // namespace

std::optional<std::vector<eng::ValueMap>> parseCatalogue(std::string_view text, std::string* fault) {
    const auto refuse = [fault](std::string why) -> std::optional<std::vector<eng::ValueMap>> {
        if (fault) *fault = std::move(why);
        return std::nullopt;
    };
    if (text.empty()) return refuse("it is empty");
    if (text.size() > kMaxCatalogueBytes)
        return refuse("it is larger than " + std::to_string(kMaxCatalogueBytes / 1024) + " KiB");
    // A NUL byte is never valid JSON, and the parser would take it for the end of the text.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        return refuse("it is not JSON: a NUL byte at offset " + std::to_string(nul));
    if (!isWithinDepth(text))
        return refuse("it nests deeper than " + std::to_string(kMaxCatalogueDepth) + " levels");
    rapidjson::Document document;
    document.Parse<kParseFlags>(text.data(), text.size());
    if (document.HasParseError())
        return refuse(std::string("it is not JSON: ") + rapidjson::GetParseError_En(document.GetParseError()) +
                      " at offset " + std::to_string(document.GetErrorOffset()));
    if (!document.IsArray()) return refuse("its root is not a list of challenges");
    std::vector<eng::ValueMap> records;
    records.reserve(document.Size());
    for (const rapidjson::Value& element : document.GetArray()) records.push_back(recordOf(element));
    return records;
}

std::vector<std::string> duplicateIdxNotes(const std::vector<eng::ValueMap>& records) {
    std::map<int, std::vector<std::size_t>> positions;
    for (std::size_t position = 0; position < records.size(); ++position) {
        const eng::Value& idx = eng::valueAt(records[position], kIdx);
        if (idx.getType() == eng::Value::Type::INTEGER) positions[idx.asInt()].push_back(position);
    }
    std::vector<std::string> notes;
    for (const auto& [idx, where] : positions) {
        if (where.size() < 2) continue;
        std::string list;
        for (std::size_t i = 0; i < where.size(); ++i)
            list += (i == 0 ? "" : i + 1 == where.size() ? " and " : ", ") + std::to_string(where[i]);
        notes.push_back(std::to_string(where.size()) + " challenges have \"idx\" " + std::to_string(idx) +
                        " (positions " + list + "); only the one at position " + std::to_string(where.back()) +
                        " is used");
    }
    return notes;
}

}  // namespace challenges
