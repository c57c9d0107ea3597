#include "app/ProgressHandOver.h"

#include <rapidjson/document.h>

#include <string>

#include "board/SavedGameFile.h"
#include "core/JsonInput.h"
#include "core/StoredKeys.h"
#include "eng/UserDefault.h"

namespace {

constexpr const char* kCellMemberPrefix = "id_";
constexpr const char* kIntegerCellMembers[] = {"tag", "isAllocated", "diceType", "diceLevel", "specialFeature"};
constexpr const char* kNumberCellMembers[] = {"mid_Point_x", "mid_Point_y"};
constexpr const char* kIntegerCounters[] = {"score", "totalClearedCell"};
constexpr const char* kTrayDiceMembers[] = {"box", "diceType", "diceLevel"};
constexpr const char* kTrayDiceNames[] = {"block1", "block2"};
constexpr const char* kMovesKey = "xp";

// A value of a kind that no member of the saved game has, so that its checks reject the member.
eng::Value unexpectedKind() { return eng::Value(eng::ValueVector{}); }

const rapidjson::Value* memberOf(const rapidjson::Value& object, const char* name) {
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// An integer member: 0 when missing, the integer when it is one, otherwise a value the checks refuse.
eng::Value integerMember(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* member = memberOf(object, name);
    if (!member) return eng::Value(0);
    if (member->IsInt()) return eng::Value(member->GetInt());
    return unexpectedKind();
}

// A number member (integer or not): 0 when missing, the number when it is one, otherwise refused.
eng::Value numberMember(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* member = memberOf(object, name);
    if (!member) return eng::Value(0.0);
    if (member->IsNumber()) return eng::Value(member->GetDouble());
    return unexpectedKind();
}

eng::ValueMap integerMembers(const rapidjson::Value& object, const auto& names) {
    eng::ValueMap map;
    for (const char* name : names) map[name] = integerMember(object, name);
    return map;
}

// The cell dictionary of an empty cell of a fresh grid: a cell the hand-over leaves out holds no die.
eng::ValueMap emptyCellMap(int index) {
    const GameGridCell fresh = board::makeFreshCell(index % board::kGridColumns, index / board::kGridColumns);
    eng::ValueMap root = board::SavedGame::fromBoard({{index, fresh}}, {}, {}, {}).toValueMap();
    return root[std::to_string(index)].asValueMap();
}

bool hasCellMember(const rapidjson::Value& document) {
    for (int index = 0; index < board::kCellCount; ++index)
        if (memberOf(document, (kCellMemberPrefix + std::to_string(index)).c_str())) return true;
    return false;
}

// The value map of a saved game's file that the document describes, member by member.
eng::ValueMap handOverMap(const rapidjson::Value& document) {
    eng::ValueMap root;
    const bool hasCells = hasCellMember(document);
    for (int index = 0; index < board::kCellCount; ++index) {
        const rapidjson::Value* cell = memberOf(document, (kCellMemberPrefix + std::to_string(index)).c_str());
        if (!cell) {
            // The saved game holds every cell; the ones the host leaves out are empty.
            if (hasCells) root[std::to_string(index)] = emptyCellMap(index);
            continue;
        }
        if (!cell->IsObject()) {
            root[std::to_string(index)] = unexpectedKind();
            continue;
        }
        eng::ValueMap fields = integerMembers(*cell, kIntegerCellMembers);
        for (const char* name : kNumberCellMembers) fields[name] = numberMember(*cell, name);
        root[std::to_string(index)] = std::move(fields);
    }
    for (const char* name : kIntegerCounters) root[name] = integerMember(document, name);
    root[kMovesKey] = 0;
    for (const char* name : kTrayDiceNames)
        if (const rapidjson::Value* dice = memberOf(document, name); dice && dice->IsObject())
            root[name] = integerMembers(*dice, kTrayDiceMembers);
    return root;
}

}  // namespace

std::optional<board::SavedGame> parseHandOver(std::string_view json) {
    rapidjson::Document document;
    if (!json_input::parse(json, document) || !document.IsObject()) return std::nullopt;
    std::optional<board::SavedGame> game = board::savedGameFromValueMap(handOverMap(document));
    if (!game) return std::nullopt;
    // A board is at least one sound cell of the host's own.
    for (const auto& [index, cell] : game->cells)
        if (memberOf(document, (kCellMemberPrefix + std::to_string(index)).c_str())) return game;
    return std::nullopt;
}

HandOverResult importHandOver(eng::UserDefault& store, board::SavedGameFile& file) {
    const std::string text = store.getStringForKey(keys::kProgressJson, "");
    if (text.empty()) return HandOverResult::NONE;
    const std::optional<board::SavedGame> game = parseHandOver(text);
    if (game && !file.write(*game)) return HandOverResult::WRITE_FAILED;  // kept for the next start
    store.setStringForKey(keys::kProgressJson, "");
    return game ? HandOverResult::IMPORTED : HandOverResult::REJECTED;
}
