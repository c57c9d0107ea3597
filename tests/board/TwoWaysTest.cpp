// The board's rules two ways: seeded games played on the animated scene with a finger and with
// the instant rules side by side end every move on the same grid, tray, score and coins.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "TwoWaysGame.h"

namespace {

using board_test::BoardFixture;

class TwoWaysTest : public BoardFixture {
protected:
    TwoWaysTest() { usesFreshProfile = true; }
};

TEST_F(TwoWaysTest, SeededGamesOnTheSceneAndOnTheInstantRulesAgreeAfterEveryMove) {
    int sevens = 0, chains = 0, trashes = 0, grenades = 0, taps = 0;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 8u, 13u, 18u, 21u, 29u, 34u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        skipToALongLevel();
        boardSeed = seed;
        startBoard();
        setCoins(1500);
        board_test::TwoWaysGame game(*stage, scene, seed);
        const board_test::TwoWaysResult result = game.play(600);
        for (const std::string& failure : result.failures) ADD_FAILURE() << failure;
        EXPECT_TRUE(result.isOver) << "the game ends with a full grid (" << result.moves << " moves)";
        EXPECT_TRUE(result.wasContinued);
        EXPECT_TRUE(scene->getIsGameFinished());
        sevens += result.sevensBlasted;
        chains += result.chainedMoves;
        trashes += result.trashes;
        grenades += result.grenades;
        taps += result.taps;
    }
    // Between them the games met every rule of a move.
    EXPECT_GT(sevens, 0);
    EXPECT_GT(chains, 0);
    EXPECT_GT(trashes, 0);
    EXPECT_GT(grenades, 0);
    EXPECT_EQ(taps, 10 * 7);
}

}  // namespace
