#pragma once
// Saved games for the saved-game tests: a fixed board with dice and empty cells, and seeded random
// records of every kind the board can save.
#include <limits>
#include <ostream>
#include <random>

#include "board/BoardGrid.h"
#include "board/SavedGame.h"
#include "eng/Plist.h"

namespace board {
/// Failures show the game as its property list.
inline void PrintTo(const SavedGame& game, std::ostream* out) {
    *out << eng::plist::write(eng::Value(game.toValueMap())).value_or("(too large to print)");
}
}  // namespace board

namespace saved_game_test {

/// Cells of the fixed board that hold a die, and one that is empty.
inline constexpr int kColoredThreeCell = 7;
inline constexpr int kPlainSevenCell = 8;
inline constexpr int kEmptyCell = 3;

/// A board with a coloured three on cell 7, a plain seven on cell 8 and every other cell empty.
inline board::SavedGame fixedGame() {
    board::GridCells cells = board::makeFreshGrid();
    auto put = [&](int index, DICE_TYPE type, DICE_LEVEL level) {
        cells[index].isAllocated = true;
        cells[index].diceType = type;
        cells[index].diceLevel = level;
    };
    put(kColoredThreeCell, DICE_TYPE_COLORED, DICE_LEVEL_THREE);
    put(kPlainSevenCell, DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN);
    board::SavedCounters counters;
    counters.score = 120;
    counters.watchVideoChance = false;
    counters.totalClearedCell = 9;
    counters.grenadeTutorialShown = true;
    counters.gameMoves = 14;
    return board::SavedGame::fromBoard(cells, counters, {1, DICE_TYPE_COLORED, DICE_LEVEL_TWO},
                                       {2, DICE_TYPE_PLAIN, DICE_LEVEL_FIVE});
}

/// A random playable die.
inline board::SavedTrayDice randomTrayDice(std::mt19937& random, int box) {
    std::uniform_int_distribution<int> level(DICE_LEVEL_ONE, DICE_LEVEL_SEVEN);
    std::bernoulli_distribution coloured(0.6);
    const auto value = static_cast<DICE_LEVEL>(level(random));
    // A seven is always plain.
    return {box, coloured(random) && value != DICE_LEVEL_SEVEN ? DICE_TYPE_COLORED : DICE_TYPE_PLAIN, value};
}

/// A random board as the game could save it: any mix of dice and empty cells, centres anywhere
/// a float can say, any special feature and any counts of 0 or more.
inline board::SavedGame randomGame(std::mt19937& random) {
    board::GridCells cells = board::makeFreshGrid();
    std::bernoulli_distribution hasDice(std::uniform_real_distribution<double>(0, 1)(random));
    std::bernoulli_distribution movesCentre(0.2);
    std::uniform_real_distribution<float> anywhere(-1e7f, 1e7f);
    std::uniform_int_distribution<int> anyScore(0, std::numeric_limits<int>::max());
    std::uniform_int_distribution<int> feature(-3, 40);
    for (auto& [index, cell] : cells) {
        if (hasDice(random)) {
            const board::SavedTrayDice dice = randomTrayDice(random, 1);
            cell.isAllocated = true;
            cell.diceType = dice.diceType;
            cell.diceLevel = dice.diceLevel;
        }
        if (movesCentre(random)) cell.midPoint = eng::Vec2(anywhere(random), anywhere(random) / 3e3f);
        cell.specialFeature = feature(random);
    }
    board::SavedCounters counters;
    counters.score = anyScore(random);
    counters.watchVideoChance = std::bernoulli_distribution(0.5)(random);
    counters.totalClearedCell = std::uniform_int_distribution<int>(0, 5000)(random);
    counters.grenadeTutorialShown = std::bernoulli_distribution(0.5)(random);
    counters.gameMoves = std::uniform_int_distribution<int>(0, 100000)(random);
    return board::SavedGame::fromBoard(cells, counters, randomTrayDice(random, 1), randomTrayDice(random, 2));
}

}  // namespace saved_game_test
