// The board a host hands over as JSON: any text gives a board that passes the saved game's own
// checks, or nothing; the board it gives is saved and read back the same.
#include <cstdint>
#include <optional>

#include "FuzzSupport.h"
#include "app/ProgressHandOver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<board::SavedGame> game = parseHandOver(fuzz::asText(data, size));
    if (!game) return 0;
    // Every cell, so that the file it is written to reads back as the same board.
    if (game->cells.size() != static_cast<std::size_t>(board::kCellCount)) fuzz::fail();
    for (const auto& [index, cell] : game->cells) {
        if (!board::isValidCellIndex(index) || cell.tag != index) fuzz::fail();
        if (cell.isAllocated && !board::isPlayableDice(cell.diceType, cell.diceLevel)) fuzz::fail();
    }
    if (board::savedGameFromValueMap(game->toValueMap()) != game) fuzz::fail();
    for (const std::optional<int>& count : {game->score, game->totalClearedCell, game->xp})
        if (count && *count < 0) fuzz::fail();
    return 0;
}
