#pragma once
// The one random engine of the game. Every draw goes through it, so a seed replays a whole game.
#include <cstdint>
#include <random>

namespace eng::random {

/// The shared Mersenne twister (seeded from the system at start unless `seed` is called).
std::mt19937& engine();
/// The generator of what only shows (the particles of a blast). It is kept apart so that how many
/// frames a picture lasted never changes which dice the game draws; `seed` seeds it too.
std::mt19937& effectsEngine();
/// Restarts both sequences from `value` (the command line's `--seed N`).
void seed(std::uint32_t value);
/// The seed the current sequence started from.
std::uint32_t currentSeed();
/// A uniform integer from `low` to `high`, both included (`high` below `low` gives `low`).
int uniformInt(int low, int high);

}  // namespace eng::random
