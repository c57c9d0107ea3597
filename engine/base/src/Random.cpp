/*
 * Keeps one state, created on first use, with two generators started from the same seed; drawing
 * from one does not advance the other.
 */
#include "eng/Random.h"

namespace eng::random {
namespace {
struct State {
    std::uint32_t seedValue;
    std::mt19937 generator;
    std::mt19937 effects;
    State() : seedValue(std::random_device{}()), generator(seedValue), effects(seedValue) {}
};
State& state() {
    static State s;
    return s;
}
}  // namespace

std::mt19937& engine() { return state().generator; }

std::mt19937& effectsEngine() { return state().effects; }

void seed(std::uint32_t value) {
    state().seedValue = value;
    state().generator.seed(value);
    state().effects.seed(value);
}

std::uint32_t currentSeed() { return state().seedValue; }

// Both ends are included. An empty or reversed range returns `low` without advancing the
// generator.
int uniformInt(int low, int high) {
    if (high <= low) return low;
    return std::uniform_int_distribution<int>(low, high)(engine());
}

}  // namespace eng::random
