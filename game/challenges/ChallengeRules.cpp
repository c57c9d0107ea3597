/*
 * Turns a challenge record into the numbers of one attempt and counts them down during play.
 * fromRecord fills in the limit and the goal; after that useMove and useSecond lower the limit,
 * countChain serves score and combo goals, and countMerge serves merge goals. These four check the
 * kind first and change nothing when it isn't theirs, so a caller can report events without asking
 * what is being played. isGoalReached and refusesDrop read what is left without changing it.
 */
#include "challenges/ChallengeRules.h"

#include <algorithm>
#include <cstdio>

#include "challenges/ChallengeCatalogue.h"
#include "core/DiceRules.h"

namespace challenges {

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kTimeTextCapacity = 24;

const eng::Value& member(const eng::ValueMap& record, const char* key) { return eng::valueAt(record, key); }

// Nothing is converted: a value of another type, such as the string "5", yields the fallback.
int intMember(const eng::ValueMap& record, const char* key, int fallback) {
    const eng::Value& value = member(record, key);
    return value.getType() == eng::Value::Type::INTEGER ? value.asInt() : fallback;
}

// Elements that aren't integers are skipped and later ones move up: [3, "x", 7] becomes [3, 7].
// Positions matter, since countMerge pairs dice and counts by index.
std::vector<int> intList(const eng::ValueMap& record, const char* key) {
    std::vector<int> numbers;
    const eng::Value& value = member(record, key);
    if (value.getType() != eng::Value::Type::VECTOR) return numbers;
    for (const eng::Value& element : value.asValueVector())
        if (element.getType() == eng::Value::Type::INTEGER) numbers.push_back(element.asInt());
    return numbers;
}

GOAL_KIND goalOfType(const std::string& type, bool& isKnown) {
    isKnown = true;
    if (type == "score") return GOAL_SCORE;
    if (type == "merge") return GOAL_MERGE;
    if (type == "combos") return GOAL_COMBOS;
    if (type == "make") return GOAL_MAKE;
    isKnown = false;
    return GOAL_SCORE;
}

}  // namespace

ChallengeProgress ChallengeProgress::fromRecord(const eng::ValueMap& record) {
    ChallengeProgress progress;
    progress.difficulty = intMember(record, kDifficulty, kDefaultDifficulty);
    // A catalogue that asks for a negative reward pays nothing rather than taking coins away.
    progress.rewardCoins = std::max(0, intMember(record, kRewards, 0));
    progress.movesLeft = intMember(record, kMoves, 0);
    progress.timeLeft = intMember(record, kTime, 0);
    progress.targetDice = intList(record, kTargetDice);
    progress.targetCountsLeft = intList(record, kTargetCount);
    // Keeps the starting counts, as countMerge lowers targetCountsLeft.
    progress.targetCounts = progress.targetCountsLeft;
    // Moves are tested last, so a record with both limits is played on moves. With neither at 1 or
    // more the kind stays LIMIT_NONE.
    if (progress.timeLeft >= 1) progress.limitKind = LIMIT_TIME;
    if (progress.movesLeft >= 1) progress.limitKind = LIMIT_MOVES;

    const eng::Value& type = member(record, kType);
    bool isKnown = true;
    progress.goalKind = goalOfType(type.getType() == eng::Value::Type::STRING ? type.asString() : "score", isKnown);
    // An unknown type becomes a score goal of 0, which isGoalReached takes as met from the start.
    // A type that isn't a string is read as "score" and keeps its amount.
    const int amount = isKnown ? intMember(record, kParam1, 0) : 0;
    progress.goalLeft = amount;
    progress.goalAmount = amount;
    return progress;
}

bool ChallengeProgress::countChain(const board::MoveGain& gain) {
    if (gain.points < 1) return false;
    if (goalKind == GOAL_SCORE) {
        goalLeft = std::max(0, goalLeft - gain.points);
        return true;
    }
    // With 5 steps left, a chain of 4 merges takes off 3 and leaves 2; a single merge is no combo.
    if (goalKind == GOAL_COMBOS && gain.mergeCount >= 2) {
        // A chain of n merges is a combo of n − 1 steps.
        goalLeft = std::max(0, goalLeft - (gain.mergeCount - 1));
        return true;
    }
    return false;
}

std::vector<int> ChallengeProgress::countMerge(DICE_TYPE type, DICE_LEVEL level) {
    std::vector<int> dropped;
    if (goalKind != GOAL_MERGE) return dropped;
    for (std::size_t i = 0; i < targetDice.size() && i < targetCountsLeft.size(); ++i) {
        // The loop goes on after a hit, so a die named at two positions lowers both counts.
        if (dice::getDiceTypeFromNo(targetDice[i]) != type || dice::getDiceLevelFromNo(targetDice[i]) != level)
            continue;
        if (targetCountsLeft[i] <= 0) continue;
        --targetCountsLeft[i];
        dropped.push_back(static_cast<int>(i));
    }
    return dropped;
}

bool ChallengeProgress::isGoalReached() const {
    switch (goalKind) {
        case GOAL_SCORE:
        case GOAL_COMBOS: return goalLeft < 1;
        // all_of is true for an empty list, so a merge goal without counts is met at once.
        case GOAL_MERGE:
            return std::all_of(targetCountsLeft.begin(), targetCountsLeft.end(), [](int left) { return left < 1; });
        case GOAL_MAKE: return false;
    }
    return false;
}

bool ChallengeProgress::useMove() {
    if (limitKind != LIMIT_MOVES) return false;
    --movesLeft;
    return movesLeft < 1;
}

bool ChallengeProgress::useSecond() {
    if (limitKind != LIMIT_TIME) return false;
    --timeLeft;
    return timeLeft < 1;
}

// With 3 moves left and 2 dice still merging, one more drop is allowed (3 − 2 = 1); with 3 merging
// it is refused. A time limit ignores the dice in flight.
bool ChallengeProgress::refusesDrop(int movesInFlight) const {
    if (limitKind == LIMIT_TIME) return timeLeft <= 0;
    // Every placement costs its move once its merges are over; one still merging has its move spent.
    if (limitKind == LIMIT_MOVES) return movesLeft - movesInFlight <= 0;
    return false;
}

// Sets what is left instead of adding to it. Without a limit movesLeft is written too, but
// limitKind stays LIMIT_NONE, so refusesDrop still refuses nothing.
void ChallengeProgress::addLastChance() {
    if (limitKind == LIMIT_TIME)
        timeLeft = kLastChanceSeconds;
    else
        movesLeft = kLastChanceMoves;
}

std::string ChallengeProgress::limitText() const {
    switch (limitKind) {
        case LIMIT_MOVES: return std::to_string(movesLeft);
        case LIMIT_TIME: return timeText(timeLeft);
        case LIMIT_NONE: return "";
    }
    return "";
}

// Negative seconds show as "00". From an hour on the minutes aren't padded: 3905 gives 3905 / 3600
// = 1, then 305 / 60 = 5, then 5 seconds, so "1:5:05".
std::string timeText(int seconds) {
    char text[kTimeTextCapacity];
    const int t = std::max(0, seconds);
    if (t < kSecondsPerMinute)
        std::snprintf(text, sizeof text, "%02d", t);
    else if (t < kSecondsPerHour)
        std::snprintf(text, sizeof text, "%d:%02d", t / kSecondsPerMinute, t % kSecondsPerMinute);
    else
        std::snprintf(text, sizeof text, "%d:%d:%02d", t / kSecondsPerHour, t % kSecondsPerHour / kSecondsPerMinute,
                      t % kSecondsPerMinute);
    return text;
}

// LIMIT_NONE gets "MOVES" as well.
const char* limitTitle(LIMIT_KIND kind) { return kind == LIMIT_TIME ? "TIME" : "MOVES"; }

const char* goalTitle(GOAL_KIND kind) {
    switch (kind) {
        case GOAL_MERGE: return "MERGE";
        case GOAL_COMBOS: return "COMBO";
        case GOAL_SCORE:
        case GOAL_MAKE: return "SCORE";
    }
    return "SCORE";
}

}  // namespace challenges
