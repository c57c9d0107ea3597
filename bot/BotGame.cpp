#include "bot/BotGame.h"

namespace bot {

std::uint32_t gameSeed(std::uint32_t runSeed, int game) {
    // splitmix64 over the run's seed and the game's number: neighbouring runs share no games.
    std::uint64_t z = (static_cast<std::uint64_t>(runSeed) << 32) + static_cast<std::uint64_t>(game) + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<std::uint32_t>(z ^ (z >> 31));
}

GameStats playGame(std::uint32_t seed, const BotSettings& settings) {
    return playGame(seed, settings, [](const board::BoardState&, const board::BoardMove&) {});
}

}  // namespace bot
