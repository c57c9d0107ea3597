#include "bot/BotPolicy.h"

#include <algorithm>
#include <vector>

#include "board/GrenadeControl.h"
#include "board/TrashCan.h"
#include "eng/Random.h"

namespace bot {

namespace {

using board::BoardMove;
using board::BoardState;

/// What the bot sees in a board: room is worth most, then pairs of equal dice (a third one merges).
constexpr double kEmptyCellValue = 6;
constexpr double kEqualPairValue = 3;
/// A placement that fills the grid ends the game.
constexpr double kGameOverValue = -1000;
/// The lookahead follows this many of the best first placements.
constexpr std::size_t kLookaheadWidth = 8;
/// The random policy's chances (in per cent) of a throw and of a grenade, when the coins allow.
constexpr int kRandomTrashPercent = 4;
constexpr int kRandomGrenadePercent = 6;

struct Candidate {
    BoardMove move;
    /// Points of the move and what the board it leaves is worth besides.
    int points = 0;
    double value = kGameOverValue * 2;
};

bool isEqualDice(const GameGridCell& a, const GameGridCell& b) {
    return a.isAllocated && b.isAllocated && a.diceType == b.diceType && a.diceLevel == b.diceLevel;
}

std::vector<int> cellsWhere(const BoardState& board, bool occupied) {
    std::vector<int> cells;
    for (const auto& [index, cell] : board.cells)
        if (cell.isAllocated == occupied) cells.push_back(index);
    return cells;
}

/// The placements of tray die `box` (0: both dice) by what they are worth, best first.
std::vector<Candidate> placements(const BoardState& board, int onlyBox) {
    std::vector<Candidate> found;
    const bool sameDice = board.tray[0].type == board.tray[1].type && board.tray[0].level == board.tray[1].level;
    for (int box = 1; box <= 2; ++box) {
        if (onlyBox != 0 && box != onlyBox) continue;
        // Two equal tray dice make the same boards (the new die is drawn from the same grid).
        if (onlyBox == 0 && box == 2 && sameDice) continue;
        for (int cell : cellsWhere(board, false)) {
            BoardState after = board;
            const board::MoveOutcome outcome = board::previewDiceAt(after, box, cell);
            Candidate candidate{{BoardMove::Kind::PLACE, box, cell}, outcome.gain.points, 0};
            candidate.value = outcome.gain.points + (after.isFull ? kGameOverValue : boardValue(after));
            found.push_back(candidate);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) { return a.value > b.value; });
    return found;
}

Candidate bestGreedy(const BoardState& board) {
    const std::vector<Candidate> found = placements(board, 0);
    return found.empty() ? Candidate{} : found.front();
}

Candidate bestLookahead(const BoardState& board) {
    std::vector<Candidate> first = placements(board, 0);
    if (first.size() > kLookaheadWidth) first.resize(kLookaheadWidth);
    Candidate best;
    for (const Candidate& candidate : first) {
        BoardState after = board;
        board::previewDiceAt(after, candidate.move.box, candidate.move.cellIndex);
        double total = candidate.value;
        if (!after.isFull) {
            const std::vector<Candidate> second = placements(after, 3 - candidate.move.box);
            if (!second.empty()) total = candidate.points + second.front().value;
        }
        if (total > best.value) {
            best = candidate;
            best.value = total;
        }
    }
    return best;
}

Candidate bestPlacement(const BoardState& board, Policy policy) {
    return policy == Policy::LOOKAHEAD ? bestLookahead(board) : bestGreedy(board);
}

BoardMove randomMove(const BoardState& board, const PowerUpRule& powerUps, std::mt19937& choices) {
    auto pick = [&choices](const std::vector<int>& cells) {
        return cells[eng::random::below(choices, static_cast<std::uint32_t>(cells.size()))];
    };
    const int box = eng::random::uniformInt(choices, 1, 2);
    const int roll = eng::random::uniformInt(choices, 1, 100);
    const std::vector<int> occupied = cellsWhere(board, true);
    if (powerUps.usesTrash && roll <= kRandomTrashPercent && board.coins >= board::TrashCan::kPrice)
        return {BoardMove::Kind::TRASH, box, -1};
    if (powerUps.usesGrenade && roll <= kRandomGrenadePercent && board.coins >= board::GrenadeControl::kPrice &&
        !occupied.empty())
        return {BoardMove::Kind::GRENADE, 0, pick(occupied)};
    return {BoardMove::Kind::PLACE, box, pick(cellsWhere(board, false))};
}

}  // namespace

std::optional<Policy> policyFromName(std::string_view name) {
    if (name == "random") return Policy::RANDOM;
    if (name == "greedy") return Policy::GREEDY;
    if (name == "lookahead") return Policy::LOOKAHEAD;
    return std::nullopt;
}

const char* policyName(Policy policy) {
    switch (policy) {
        case Policy::RANDOM: return "random";
        case Policy::GREEDY: return "greedy";
        case Policy::LOOKAHEAD: return "lookahead";
    }
    return "";
}

std::optional<PowerUpRule> powerUpsFromName(std::string_view name) {
    PowerUpRule rule;
    if (name == "on") return rule;
    rule.usesTrash = name == "trash";
    rule.usesGrenade = name == "grenade";
    if (name == "off" || rule.usesTrash || rule.usesGrenade) return rule;
    return std::nullopt;
}

const char* powerUpsName(const PowerUpRule& rule) {
    if (rule.usesTrash && rule.usesGrenade) return "on";
    if (rule.usesTrash) return "trash only";
    if (rule.usesGrenade) return "grenade only";
    return "off";
}

double boardValue(const BoardState& board) {
    double value = 0;
    for (const auto& [index, cell] : board.cells) {
        if (!cell.isAllocated) {
            value += kEmptyCellValue;
            continue;
        }
        const int column = index % board::kGridColumns;
        if (column + 1 < board::kGridColumns && isEqualDice(cell, board.cells.at(index + 1))) value += kEqualPairValue;
        if (index + board::kGridColumns < board::kCellCount && isEqualDice(cell, board.cells.at(index + board::kGridColumns)))
            value += kEqualPairValue;
    }
    return value;
}

BoardMove chooseMove(const BoardState& board, Policy policy, const PowerUpRule& powerUps, std::mt19937& choices) {
    if (policy == Policy::RANDOM) return randomMove(board, powerUps, choices);
    const Candidate place = bestPlacement(board, policy);
    if (place.points > 0) return place.move;
    const int emptyCells = board::countEmptyCells(board.cells);
    if (powerUps.usesGrenade && emptyCells <= powerUps.grenadeAtEmptyCells && board.coins >= board::GrenadeControl::kPrice) {
        // The die whose going leaves the best next placement.
        Candidate best;
        for (int cell : cellsWhere(board, true)) {
            BoardState after = board;
            board::clearCell(after.cells[cell]);
            const Candidate next = bestPlacement(after, policy);
            if (next.value > best.value) best = {{BoardMove::Kind::GRENADE, 0, cell}, next.points, next.value};
        }
        if (best.value > place.value) return best.move;
    }
    // With the grenade in use, only coins that do not pay for one go into the trash.
    if (powerUps.usesTrash && emptyCells <= powerUps.trashAtEmptyCells && board.coins >= board::TrashCan::kPrice &&
        (!powerUps.usesGrenade || board.coins < board::GrenadeControl::kPrice)) {
        // Throw away the die that does worse on its own.
        const std::vector<Candidate> first = placements(board, 1);
        const std::vector<Candidate> second = placements(board, 2);
        const double firstValue = first.empty() ? kGameOverValue : first.front().value;
        const double secondValue = second.empty() ? kGameOverValue : second.front().value;
        return {BoardMove::Kind::TRASH, firstValue <= secondValue ? 1 : 2, -1};
    }
    return place.move;
}

}  // namespace bot
