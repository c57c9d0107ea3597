// The saved game's reader: a stored or damaged "GameSloat_1.plist" gives a board the scene can put
// back (every cell a grid cell, every allocated cell a real die) or nothing, and what it gives
// survives being written and read again unchanged.
#include <cstdint>
#include <optional>

#include "FuzzSupport.h"
#include "board/SavedGame.h"
#include "eng/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<board::SavedGame> game = board::savedGameFromPlistText(fuzz::asText(data, size));
    if (!game) return 0;
    // All 36 cells or none: no die is lost without the file being set aside.
    if (!game->cells.empty() && game->cells.size() != static_cast<std::size_t>(board::kCellCount)) fuzz::fail();
    for (const auto& [index, cell] : game->cells) {
        if (!board::isValidCellIndex(index) || cell.tag != index) fuzz::fail();
        if (cell.isAllocated && !board::isPlayableDice(cell.diceType, cell.diceLevel)) fuzz::fail();
    }
    // Counts a replay can hold.
    for (const std::optional<int>& count : {game->score, game->totalClearedCell, game->xp})
        if (count && *count < 0) fuzz::fail();
    const std::optional<board::SavedGame> again = board::savedGameFromValueMap(game->toValueMap());
    if (!again || again->cells != game->cells || again->block1 != game->block1 || again->block2 != game->block2)
        fuzz::fail();
    return 0;
}
