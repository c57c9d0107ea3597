// The merge search over cell sides, its waves and parents, and the clock of a merge.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "board/MergeSearch.h"

namespace {

using namespace board;

// A test places dice on one shared grid, searches from a cell, then reads the group and its waves.
// The grid outlives a search, together with the parents written into it, so a test that needs a
// clean board assigns a new one.
class MergeSearch : public ::testing::Test {
protected:
    // Writes the record directly and checks nothing, so a second call on the same cell replaces
    // its die. The tag and the midpoint stay as the fresh grid made them.
    void put(int index, DICE_LEVEL level, DICE_TYPE type = DICE_TYPE_COLORED) {
        cells[index].isAllocated = true;
        cells[index].diceType = type;
        cells[index].diceLevel = level;
    }
    void search(int index, bool requireOccupied = true) { search(cells[index], requireOccupied); }
    // The start need not be a record of the grid: a preview hands in a changed copy. The three
    // outputs are emptied first, so finds of an earlier search in the same test cannot be counted
    // again.
    void search(const GameGridCell& start, bool requireOccupied) {
        visited.clear();
        group.clear();
        waves.clear();
        getAdjacentInfectedElements(cells, start, requireOccupied, visited, group, waves);
    }
    // Sorted, so a check on who belongs to the group does not depend on the order in which the
    // search found them.
    std::vector<int> groupTags() const {
        std::vector<int> tags;
        for (const GameGridCell& c : group) tags.push_back(c.tag);
        std::sort(tags.begin(), tags.end());
        return tags;
    }

    GridCells cells = makeFreshGrid();
    std::vector<int> visited;
    std::vector<GameGridCell> group;
    MergeWaves waves;
};

TEST_F(MergeSearch, ThreeInARowFindsOneDiePerWaveEachWithItsParent) {
    put(7, DICE_LEVEL_TWO);
    put(8, DICE_LEVEL_TWO);
    put(9, DICE_LEVEL_TWO);
    search(7);
    EXPECT_EQ(groupTags(), (std::vector<int>{7, 8, 9}));
    // Three dice make two waves because the start is in none: 7 finds 8 in wave 1, and 8 finds 9
    // in wave 2. The count is checked before the lookups, since reading a missing key of a map
    // would add it.
    ASSERT_EQ(waves.size(), 2u);
    ASSERT_EQ(waves[1].size(), 1u);
    ASSERT_EQ(waves[2].size(), 1u);
    EXPECT_EQ(waves[1][0].tag, 8);
    EXPECT_EQ(waves[1][0].parentTag, 7);
    EXPECT_EQ(waves[1][0].parentPoint, cells[7].midPoint);
    EXPECT_EQ(waves[2][0].tag, 9);
    EXPECT_EQ(waves[2][0].parentTag, 8);
    EXPECT_EQ(waves[2][0].parentPoint, cells[8].midPoint);
    // The stored records carry the parents too.
    EXPECT_EQ(cells[9].parentTag, 8);
}

TEST_F(MergeSearch, ShapesThatMergeAndShapesThatDoNot) {
    struct Case {
        const char* name;
        std::vector<int> equal;       // cells holding a coloured two besides the start 7
        std::vector<int> plainTwos;   // cells holding a plain two
        // The start counts too, so 7 with one match gives 2. With no match the group is empty, not
        // 1.
        std::size_t groupSize;
    };
    // From 7, cell 8 is to the right, 13 above, and 12 and 14 touch only at the corners. In the L
    // shape 14 is therefore reached through 8; without 8 it is not found.
    const Case cases[] = {
        {"L shape", {8, 14}, {}, 3},
        {"corners only", {14, 12}, {}, 0},
        {"one equal neighbour", {8}, {}, 2},
        {"two on either side", {6, 8}, {}, 3},
        {"kind matters", {}, {8, 9}, 0},
        {"row ends do not wrap", {}, {}, 0},
    };
    for (const Case& c : cases) {
        cells = makeFreshGrid();
        put(7, DICE_LEVEL_TWO);
        for (int i : c.equal) put(i, DICE_LEVEL_TWO);
        for (int i : c.plainTwos) put(i, DICE_LEVEL_TWO, DICE_TYPE_PLAIN);
        search(7);
        EXPECT_EQ(group.size(), c.groupSize) << c.name;
    }
    // Cell 5 ends the bottom row and 6 begins the next, with 12 above it. A search that merely
    // added one to the index would join all three ones.
    cells = makeFreshGrid();
    put(5, DICE_LEVEL_ONE);
    put(6, DICE_LEVEL_ONE);
    put(12, DICE_LEVEL_ONE);
    search(5);
    EXPECT_TRUE(group.empty()) << "the last column's right is not the next row's first cell";
}

TEST_F(MergeSearch, DiceOnBothSidesShareTheFirstWave) {
    put(7, DICE_LEVEL_THREE);
    put(8, DICE_LEVEL_THREE);
    put(9, DICE_LEVEL_THREE);
    // Starting in the middle finds 7 and 9 from the same cell, hence one wave of two instead of
    // the two waves that a start at the end gives.
    search(8);
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(waves[1].size(), 2u);
    EXPECT_EQ(group.size(), 3u);
}

// Neighbours are looked at left, below, above, right, and the wave number grows after every cell
// that found someone new, so two arms of one group end in different waves and slide at different times.
TEST_F(MergeSearch, NeighboursComeLeftBelowAboveRightAndEachFindingCellOpensAWave) {
    struct Case {
        const char* name;
        std::vector<int> equal;  // cells holding a coloured five besides the start 14
        // In found order, with the start included. In the two arms, 14 finds 13 and 15, then 13
        // finds 12, and 14 itself follows before 15 finds 16. No wave lists the start.
        std::vector<int> groupOrder;
        std::map<int, std::vector<int>> waveTags;
    };
    const Case cases[] = {
        {"all four sides", {13, 8, 20, 15}, {13, 8, 20, 15, 14}, {{1, {13, 8, 20, 15}}}},
        {"two arms", {13, 12, 15, 16}, {13, 15, 12, 14, 16}, {{1, {13, 15}}, {2, {12}}, {3, {16}}}},
        {"an arm up and one down", {8, 2, 20, 26}, {8, 20, 2, 14, 26}, {{1, {8, 20}}, {2, {2}}, {3, {26}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cells = makeFreshGrid();
        put(14, DICE_LEVEL_FIVE);
        for (int i : c.equal) put(i, DICE_LEVEL_FIVE);
        search(14);
        // Left unsorted on purpose, as the order itself is under test here.
        std::vector<int> order;
        for (const GameGridCell& member : group) order.push_back(member.tag);
        EXPECT_EQ(order, c.groupOrder);
        std::map<int, std::vector<int>> waveTags;
        for (const auto& [wave, members] : waves)
            for (const GameGridCell& member : members) waveTags[wave].push_back(member.tag);
        EXPECT_EQ(waveTags, c.waveTags);
    }
}

TEST_F(MergeSearch, PreviewImaginesTheDieOnTheEmptyCellAndLeavesItOut) {
    put(8, DICE_LEVEL_FOUR);
    put(9, DICE_LEVEL_FOUR);
    put(13, DICE_LEVEL_FIVE);
    // The copy keeps the tag and midpoint of cell 7 and gets only a die, while the record in the
    // grid stays empty.
    GameGridCell imagined = cells[7];
    imagined.isAllocated = true;
    imagined.diceType = DICE_TYPE_COLORED;
    imagined.diceLevel = DICE_LEVEL_FOUR;
    search(imagined, false);
    EXPECT_EQ(groupTags(), (std::vector<int>{8, 9}));
    EXPECT_FALSE(cells[7].isAllocated) << "the search writes parents, never dice";

    // The same grid now yields 13, the five above, instead of the fours. The value to match thus
    // comes from the start handed in, not from the record of cell 7.
    imagined.diceLevel = DICE_LEVEL_FIVE;
    search(imagined, false);
    EXPECT_EQ(groupTags(), (std::vector<int>{13}));
}

TEST_F(MergeSearch, AnEmptyStartFindsNothingInTheRealSearch) {
    put(8, DICE_LEVEL_FOUR);
    put(9, DICE_LEVEL_FOUR);
    // The fours on 8 and 9 match each other, but with occupancy required the empty start stops the
    // search before they count.
    search(7, true);
    EXPECT_TRUE(group.empty());
}

TEST(MergeTiming, TwoWavesOfLowAndHighValues) {
    // Two waves of twos. The outer wave 2 slides at once and wave 1 follows at 0.14, so a die
    // further out sets off toward its parent before that parent moves.
    const MergeTiming low = mergeTimingFor(2, DICE_LEVEL_TWO);
    EXPECT_FLOAT_EQ(low.slideSeconds, 0.28f);
    EXPECT_FLOAT_EQ(low.tintDelay, 0.14f);
    EXPECT_FLOAT_EQ(low.tintSeconds, 0.112f);
    EXPECT_FLOAT_EQ(low.raiseDelay, 0.28f);
    EXPECT_FLOAT_EQ(low.nextCheckDelay, 0.38f);
    EXPECT_FLOAT_EQ(low.slideDelay(1), 0.14f);
    EXPECT_FLOAT_EQ(low.slideDelay(2), 0.0f);
    // From threes up to sevens the raise comes at 0.182, earlier than the 0.28 of the twos, though
    // the number of waves is the same.
    EXPECT_FLOAT_EQ(mergeTimingFor(2, DICE_LEVEL_THREE).raiseDelay, 0.182f);
    EXPECT_FLOAT_EQ(mergeTimingFor(2, DICE_LEVEL_SEVEN).raiseDelay, 0.182f);
}

TEST(MergeTiming, StretchAndWobbleFollowTheDirectionOfTheTarget) {
    const eng::Vec2 own(183, 183);
    struct Case { eng::Vec2 parent; float dw, dh; eng::Vec2 shift; eng::Vec2 wobble; };
    // Each parent lies 122 away on one axis. The size grows by 24 on that axis and the shift is
    // half of it, 12 toward the parent, so a shape placed by its centre grows on the parent's side
    // only.
    const Case cases[] = {
        {{61, 183}, 24, 0, {-12, 0}, {-1, 0}},
        {{305, 183}, 24, 0, {12, 0}, {1, 0}},
        {{183, 305}, 0, 24, {0, 12}, {0, 1}},
        {{183, 61}, 0, 24, {0, -12}, {0, -1}},
    };
    for (const Case& c : cases) {
        const MergeStretch s = mergeStretchToward(own, c.parent);
        EXPECT_EQ(s.deltaWidth, c.dw);
        EXPECT_EQ(s.deltaHeight, c.dh);
        EXPECT_EQ(s.shift, c.shift);
        EXPECT_EQ(wobbleDirection(own, c.parent), c.wobble);
    }
    // On a diagonal both axes count in full: the result is (1, 1), not a vector of length one.
    EXPECT_EQ(wobbleDirection(own, eng::Vec2(305, 305)), eng::Vec2(1, 1));
}

}  // namespace
