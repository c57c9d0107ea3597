// The bounded draws are written down (multiply-and-shift with redraws), not left to the standard
// library, so the same seed deals the same dice with libstdc++, libc++ or any other. The sequences
// below were worked out apart from this code, from the twister's published definition.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "eng/Random.h"

namespace {

struct Sequence {
    const char* what;
    std::uint32_t seed;
    int low;
    int high;
    std::vector<int> draws;
    /// How many twister outputs the draws take (more than the draws when some are redrawn).
    int outputs;
};

const std::vector<Sequence> kSequences = {
    {"a roll in per cent", 20261224, 1, 100, {33, 40, 82, 80, 37, 32, 25, 20, 73, 23, 19, 17}, 12},
    {"a die", 1, 1, 6, {3, 6, 5, 6, 1, 1, 2, 6, 1, 2, 1, 3, 2, 3, 3, 5}, 16},
    {"one of the tray's two boxes", 7, 1, 2, {1, 1, 2, 1, 1, 2, 2, 1, 2, 1, 2, 1, 2, 1, 1, 1}, 16},
    {"one of three", 11, 1, 3, {1, 1, 1, 2, 2, 1, 3, 3, 2, 1, 2, 1}, 12},
    {"a range across zero", 42, -5, 5, {-1, 3, 5, -3, 3, 3, 1, 1, -4, -1, -4, -4}, 12},
    {"every non-negative int", 3, 0, 2147483647, {1182829493, 151880524, 1520735868, 1803776833}, 4},
    {"every int", 9, -2147483647 - 1, 2147483647, {-2102926978, -582135460, 8051326, -3735051}, 4},
};

/// How many outputs a generator has given since `start`.
int outputsSince(std::mt19937 start, const std::mt19937& now) {
    for (int n = 0; n < 1000; ++n, start()) {
        if (start == now) return n;
    }
    return -1;
}

TEST(Random, TheTwisterIsTheStandardOne) {
    // The standard's own check value: the 10000th output of a default-seeded mt19937.
    std::mt19937 twister;
    twister.discard(9999);
    EXPECT_EQ(twister(), 4123659995u);
}

TEST(Random, ASeedDealsTheseDrawsOnEveryLibrary) {
    for (const Sequence& sequence : kSequences) {
        SCOPED_TRACE(sequence.what);
        std::mt19937 source(sequence.seed);
        const std::mt19937 start = source;
        std::vector<int> drawn;
        for (std::size_t i = 0; i < sequence.draws.size(); ++i)
            drawn.push_back(eng::random::uniformInt(source, sequence.low, sequence.high));
        EXPECT_EQ(drawn, sequence.draws);
        EXPECT_EQ(outputsSince(start, source), sequence.outputs);

        // The shared engine draws the same way.
        eng::random::seed(sequence.seed);
        drawn.clear();
        for (std::size_t i = 0; i < sequence.draws.size(); ++i)
            drawn.push_back(eng::random::uniformInt(sequence.low, sequence.high));
        EXPECT_EQ(drawn, sequence.draws);
    }
}

TEST(Random, AnOutputThatWouldMakeTheDrawUnevenIsDrawnAgain) {
    // For a count of 3 * 2^30 a quarter of the outputs fall in the uneven part: six draws from this
    // seed take seven outputs.
    std::mt19937 source(123);
    const std::mt19937 start = source;
    std::vector<std::uint32_t> drawn;
    for (int i = 0; i < 6; ++i) drawn.push_back(eng::random::below(source, 3u << 30));
    EXPECT_EQ(drawn, (std::vector<std::uint32_t>{2243484286u, 2296589841u, 921719326u, 1380201457u, 2225495881u,
                                                  1775909164u}));
    EXPECT_EQ(outputsSince(start, source), 7);
}

TEST(Random, ACountOfOneOrNoneTakesNoOutput) {
    std::mt19937 source(5);
    const std::mt19937 start = source;
    EXPECT_EQ(eng::random::below(source, 0), 0u);
    EXPECT_EQ(eng::random::below(source, 1), 0u);
    EXPECT_EQ(eng::random::uniformInt(source, 4, 4), 4);
    EXPECT_TRUE(source == start);
}

}  // namespace
