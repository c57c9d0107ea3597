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

/// One 32-bit output of the twister (its result type may be wider than 32 bits; the values are not).
std::uint32_t next32(std::mt19937& source) { return static_cast<std::uint32_t>(source()); }
}  // namespace

std::mt19937& engine() { return state().generator; }

std::mt19937& effectsEngine() { return state().effects; }

void seed(std::uint32_t value) {
    state().seedValue = value;
    state().generator.seed(value);
    state().effects.seed(value);
}

std::uint32_t currentSeed() { return state().seedValue; }

std::uint32_t below(std::mt19937& source, std::uint32_t count) {
    if (count <= 1) return 0;
    // Multiply-and-shift: the high 32 bits of x * count are uniform in [0, count) once the low
    // 32 bits are not among the 2^32 mod count values that would favour some results.
    std::uint64_t product = static_cast<std::uint64_t>(next32(source)) * count;
    auto low = static_cast<std::uint32_t>(product);
    if (low < count) {
        const std::uint32_t threshold = static_cast<std::uint32_t>(-count) % count;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(next32(source)) * count;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

int uniformInt(std::mt19937& source, int low, int high) {
    if (high <= low) return low;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(high) - low);
    // The whole range of int has 2^32 values: every 32-bit output is one of them.
    const std::uint32_t offset = span == UINT32_MAX ? next32(source) : below(source, span + 1);
    return static_cast<int>(static_cast<std::int64_t>(low) + offset);
}

int uniformInt(int low, int high) { return uniformInt(engine(), low, high); }

}  // namespace eng::random
