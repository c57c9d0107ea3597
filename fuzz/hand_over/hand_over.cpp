// The board a host hands over as JSON: any text gives a board that passes the saved game's own
// checks, or nothing.
#include <cstdint>
#include <optional>

#include "FuzzSupport.h"
#include "app/ProgressHandOver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<board::SavedGame> game = parseHandOver(fuzz::asText(data, size));
    if (!game) return 0;
    if (game->cells.empty()) fuzz::fail();
    for (const auto& [index, cell] : game->cells) {
        if (!board::isValidCellIndex(index) || cell.tag != index) fuzz::fail();
        if (cell.isAllocated && !board::isPlayableDice(cell.diceType, cell.diceLevel)) fuzz::fail();
    }
    return 0;
}
