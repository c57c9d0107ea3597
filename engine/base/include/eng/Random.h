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
/// A uniform integer from `low` to `high`, both included (`high` below `low` gives `low`), drawn
/// from the shared engine.
int uniformInt(int low, int high);
/// The same draw from another generator (the bot's own choices).
///
/// The standard's distributions leave their method to the library (libstdc++ and libc++ turn the
/// same twister outputs into different dice), so the draw is written down here and is the same on
/// every platform: Lemire's multiply-and-shift on the twister's 32-bit outputs, redrawing an output
/// whose low product bits fall among the 2^32 mod n values that would make the result uneven.
int uniformInt(std::mt19937& source, int low, int high);
/// A uniform integer in [0, `count`) by the method above (0 when `count` is 0 or 1).
std::uint32_t below(std::mt19937& source, std::uint32_t count);

}  // namespace eng::random
