#pragma once
// Reading the challenge catalogue: a JSON array with one object per challenge. Each member is
// taken only when its JSON value has the expected type; anything else is left out of the record,
// so a damaged or hand-edited catalogue never gives a challenge a wrong value.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "eng/Value.h"

namespace challenges {

/// The catalogue's file, looked up in the resource search paths.
inline constexpr const char* kCatalogueFile = "json/challenges.json";
/// A longer catalogue text is refused: the real one is a few kilobytes.
inline constexpr std::size_t kMaxCatalogueBytes = 256 * 1024;
/// Deeper nesting is refused: a catalogue needs three levels (list, challenge, die list).
inline constexpr int kMaxCatalogueDepth = 16;

// The keys of a challenge record.
inline constexpr const char* kIdx = "idx";
inline constexpr const char* kIcon = "icon";
inline constexpr const char* kTitle = "title";
inline constexpr const char* kRewards = "rewards";
inline constexpr const char* kMoves = "moves";
inline constexpr const char* kTime = "time";
inline constexpr const char* kColorOnly = "color_only";
inline constexpr const char* kDifficulty = "difficulty";
inline constexpr const char* kUnlocked = "unlocked";
inline constexpr const char* kType = "type";
inline constexpr const char* kParam1 = "param1";
inline constexpr const char* kParam2 = "param2";
/// Where an array "param1" goes: the die numbers a merge goal names.
inline constexpr const char* kTargetDice = "target_dice";
/// Where an array "param2" goes: how many merges of each of those dice the goal needs.
inline constexpr const char* kTargetCount = "target_count";

/// The records of every element of the catalogue `text`, in file order; an element that is not an
/// object gives an empty record. Nothing when the text is not a JSON array, is malformed (broken
/// UTF-8 included), is longer than kMaxCatalogueBytes or nests deeper than kMaxCatalogueDepth.
/// A member named twice in one element is read from its first occurrence.
/// `fault`, when given, gets why a text was refused, in words that follow "the catalogue could
/// not be used: ".
std::optional<std::vector<eng::ValueMap>> parseCatalogue(std::string_view text, std::string* fault = nullptr);

/// One text per "idx" that more than one element of `records` has, naming it and its positions
/// (0-based, file order); the later element is the one the game uses.
std::vector<std::string> duplicateIdxNotes(const std::vector<eng::ValueMap>& records);

}  // namespace challenges
