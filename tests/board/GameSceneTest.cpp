// The endless board on the headless stage: building, dragging, the preview, drops, merges, chains
// and seven blasts, with their timings, sounds and the agreement of the cell records with the dice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "BoardTestSupport.h"
#include "core/ThemeSelector.h"
#include "eng/Director.h"
#include "eng/Random.h"

namespace {

using board_test::BoardFixture;

constexpr float kAt = 0.01f;  // how far before or after a moment the tests look

// Fixture for the play tests. MergeShapes and ThreeInARow derive from it as well, so a change to
// these helpers reaches them, while BoardBuilding sits directly on BoardFixture.
class GameSceneTest : public BoardFixture {
protected:
    // Every die in the grid node stands on the cell that records it.
    void expectNoStrayDice() const {
        // A standing die carries its cell index as its tag. The index is checked before it is used
        // to look up a cell. A failed ASSERT leaves only this helper, and the calling test goes
        // on.
        for (DiceElement* dice : standingDice()) {
            ASSERT_TRUE(board::isValidCellIndex(dice->getTag()));
            EXPECT_EQ(cell(dice->getTag()).dice, dice) << "a die on the grid that no cell records";
        }
    }
    // Two seconds outlast the sequences timed in these tests, such as a blast that ends at 0.182 +
    // 0.45 = 0.632 s. Checks that depend on a moment in a move must therefore come before this
    // call.
    void settle() {
        stage->advance(2.0);
        expectRecordsAgreeWithDice();
        expectNoStrayDice();
    }
    // Looks for the running wobble action by its tag. An empty cell has no die and counts as not
    // wobbling.
    bool isWobbling(int cellIndex) const {
        const DiceElement* dice = cell(cellIndex).dice;
        return dice && dice->getActionByTag(GameScene::kWobbleActionTag) != nullptr;
    }
};

// Building the board.

struct ShapeCase {
    GAME_THEME theme;
    eng::Size frame;
};

// Builds a readable test name such as wood_1080x2340. googletest takes only letters, digits and
// underscores there, so the float sizes are cut to whole numbers.
std::string shapeName(const ShapeCase& c) {
    // The theme's enum value is the index, so these names must stay in the order of the enum. A
    // further theme needs its name here before it is used in a case, or the lookup runs past the
    // end.
    const char* const themes[] = {"", "dark", "white", "wood"};
    return std::string(themes[c.theme]) + "_" + std::to_string(static_cast<int>(c.frame.width)) + "x" +
           std::to_string(static_cast<int>(c.frame.height));
}

class BoardBuilding : public BoardFixture, public ::testing::WithParamInterface<ShapeCase> {
protected:
    // googletest sets the parameter before it constructs the fixture, so GetParam() already works
    // here and the base class can build the board for the wanted theme and frame.
    BoardBuilding() : BoardFixture(GetParam().theme, GetParam().frame) {}
};

TEST_P(BoardBuilding, GridCellsAndTrayStandWhereTheLayoutPutsThem) {
    const board::BoardLayout& layout = scene->getBoardLayout();
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    eng::LayerColor* boardLayer = scene->getBoardLayer();
    EXPECT_FLOAT_EQ(boardLayer->getContentSize().width, visible.width);
    EXPECT_FLOAT_EQ(boardLayer->getContentSize().height, layout.boardHeight);
    EXPECT_FLOAT_EQ(boardLayer->getScale(), layout.boardScale);
    EXPECT_EQ(boardLayer->getOpacity(), 0);
    // The middle of the layer is carried to world space through its position, anchor and scale
    // together, so an error in one of them shows here even when the size and scale checks above
    // pass.
    const eng::Vec2 boardCentre = boardLayer->convertToWorldSpace(
        eng::Vec2(visible.width / 2, layout.boardHeight / 2));
    EXPECT_NEAR(boardCentre.x, visible.width / 2, 0.01f);
    EXPECT_NEAR(boardCentre.y, layout.boardCentreY, 0.01f);

    eng::LayerColor* gridLayer = scene->getGridLayer();
    EXPECT_EQ(gridLayer->getParent(), boardLayer);
    // Six cells of 122 units make 732. The middle of the grid is therefore at 366, which is used
    // just below.
    EXPECT_EQ(gridLayer->getContentSize(), eng::Size(732, 732));
    // The centre goes from grid to world and back into the board layer, so the board's own scale
    // cancels out and the result can be compared with the layout's board units.
    const eng::Vec2 gridCentre = boardLayer->convertToNodeSpace(gridLayer->convertToWorldSpace(eng::Vec2(366, 366)));
    EXPECT_NEAR(gridCentre.x, visible.width / 2, 0.01f);
    EXPECT_NEAR(gridCentre.y, layout.gridCentreY, 0.01f);

    const ThemeProperty colours = ThemeSelector::getInstance()->getThemeAt(GetParam().theme);
    const std::uint8_t cellOpacity = GetParam().theme == GAME_THEME_WOOD ? 8 : 255;
    // The grid is 6 by 6 and numbered from the bottom left: the index rises by 1 to the right and
    // by 6 upward. Cell 7 thus has 8 on its right, 13 above it and 1 below it.
    for (int index = 0; index < 36; ++index) {
        eng::Sprite* image = scene->getCellSprite(index);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getParent(), gridLayer);
        EXPECT_EQ(image->getPosition(), cell(index).midPoint);
        EXPECT_EQ(image->getColor(), colours.color4);
        EXPECT_EQ(image->getOpacity(), cellOpacity);
        EXPECT_FLOAT_EQ(image->getScale(), 1) << "grown by the entrance";
    }
    for (int box = 1; box <= 2; ++box) {
        DiceElement* dice = scene->getTrayDice(box);
        ASSERT_NE(dice, nullptr);
        EXPECT_EQ(dice->getParent(), boardLayer);
        EXPECT_EQ(dice->getBoxNumber(), box);
        EXPECT_EQ(dice->getLocalZOrder(), 2);
        EXPECT_EQ(dice->getPosition(), eng::Vec2(box == 1 ? layout.trayLeftX : layout.trayRightX, layout.trayY));
        // The initial point is where a refused die slides back to, so it has to match the tray
        // position from the start.
        EXPECT_EQ(dice->getInitialPoint(), dice->getPosition());
        EXPECT_FLOAT_EQ(dice->getScale(), scene->getTrayDiceScale());
        // The tray scale brings the die to 114 units, the same width a placed die has on the grid.
        EXPECT_NEAR(dice->getBoundingBox().size.width, 114, 0.01f);
        EXPECT_FLOAT_EQ(dice->getDots().front()->getScale(), 1) << "the entrance shows the dots";
    }
}

// Wood runs on all three screen shapes, the other two themes on one each. The layout depends on
// the frame, so a new screen shape belongs in this list.
INSTANTIATE_TEST_SUITE_P(ThemesAndScreens, BoardBuilding,
                         ::testing::Values(ShapeCase{GAME_THEME_DARK, {1080, 1920}},
                                           ShapeCase{GAME_THEME_WHITE, {1080, 2340}},
                                           ShapeCase{GAME_THEME_WOOD, {1080, 1920}},
                                           ShapeCase{GAME_THEME_WOOD, {1080, 2340}},
                                           ShapeCase{GAME_THEME_WOOD, {1536, 2048}}),
                         [](const auto& info) { return shapeName(info.param); });

// Picking up and dragging.

TEST_F(GameSceneTest, PickingUpLiftsTheDieAboveTheFingerAndHoldsTheBoard) {
    // Touches are given in world coordinates while dice live in the board layer, hence the
    // conversion before each touch.
    DiceElement* left = scene->getTrayDice(1);
    const eng::Vec2 start = scene->getBoardLayer()->convertToWorldSpace(left->getPosition());
    // The finger lands off the die's centre on purpose: the lifted position checked below is
    // measured from the finger, and a centred touch could not tell the two apart.
    stage->touchDown(start + eng::Vec2(30, -30));
    EXPECT_EQ(scene->getHeldDice(), left);
    EXPECT_TRUE(scene->getIsTouchActive());
    EXPECT_EQ(left->getLocalZOrder(), 20);
    EXPECT_TRUE(played("sounds/dice-fail.mp3"));
    // The lift takes 0.2 s, so the die's resting place above the finger can only be checked after
    // it.
    stage->advance(0.2);
    const eng::Vec2 touchInBoard = scene->getBoardLayer()->convertToNodeSpace(start + eng::Vec2(30, -30));
    EXPECT_TRUE(left->getPosition().fuzzyEquals(
        touchInBoard + eng::Vec2(0, left->getBoundingBox().size.height / 2 + 60), 0.01f));

    // A second finger gets nothing while the first one holds the die.
    DiceElement* right = scene->getTrayDice(2);
    // The last argument is the finger's id. Finger 1 touches the other tray die and must not take
    // over the held one.
    stage->touchDown(scene->getBoardLayer()->convertToWorldSpace(right->getPosition()), 1);
    EXPECT_EQ(scene->getHeldDice(), left);
    stage->touchUp(start, 1);
    stage->touchUp(start);
    EXPECT_FALSE(scene->getIsTouchActive());
    // Longer than the 0.2 s slide back to the tray, so the first die is at rest before the next
    // touch.
    stage->advance(0.3);
    stage->touchDown(scene->getBoardLayer()->convertToWorldSpace(right->getPosition()), 2);
    EXPECT_EQ(scene->getHeldDice(), right) << "the board takes a touch again once the first one ended";
}

TEST_F(GameSceneTest, TouchesBesideTheTrayPickNothingUp) {
    DiceElement* left = scene->getTrayDice(1);
    const eng::Rect box = left->getBoundingBox();
    // The two touch points lie 39 and 45 units left of the die's edge, one on each side of the 40
    // unit margin. The offset is applied in board units before the conversion to world space.
    const eng::Vec2 justInside = scene->getBoardLayer()->convertToWorldSpace(
        eng::Vec2(box.getMinX() - 39, box.getMidY()));
    const eng::Vec2 outside = scene->getBoardLayer()->convertToWorldSpace(eng::Vec2(box.getMinX() - 45, box.getMidY()));
    // A touch that misses must not leave the board marked as busy, or the second touch would be
    // refused for the wrong reason.
    stage->touchDown(outside);
    EXPECT_EQ(scene->getHeldDice(), nullptr);
    EXPECT_FALSE(scene->getIsTouchActive());
    stage->touchUp(outside);
    stage->touchDown(justInside);
    EXPECT_EQ(scene->getHeldDice(), left) << "the hit box reaches 40 beyond the die";
}

TEST_F(GameSceneTest, TheDieFollowsTheFingerAtOnePointZeroOneTimesItsMovement) {
    pickUp(1);
    DiceElement* held = scene->getHeldDice();
    // Read after pickUp, which waits out the lift, so the movement measured below comes from the
    // drag alone.
    const eng::Vec2 before = scene->getBoardLayer()->convertToWorldSpace(held->getPosition());
    // The fixture keeps the finger's last place in this member. It is moved along with the touch
    // so that later moves and the release start from the right point.
    finger = finger + eng::Vec2(100, 50);
    stage->touchMove(finger);
    const eng::Vec2 after = scene->getBoardLayer()->convertToWorldSpace(held->getPosition());
    EXPECT_TRUE((after - before).fuzzyEquals(eng::Vec2(101, 50.5f), 0.01f));
}

TEST_F(GameSceneTest, ADragDuringTheLiftKeepsBothTheLiftAndTheDrag) {
    DiceElement* left = scene->getTrayDice(1);
    const eng::Vec2 start = scene->getBoardLayer()->convertToWorldSpace(left->getPosition());
    // The touch is sent directly because pickUp would wait until the lift is over, and this test
    // needs the drag to overlap it.
    stage->touchDown(start);
    // A quick flick: the finger moves every frame while the 0.2 s lift is still running.
    eng::Vec2 at = start;
    // Six steps of (10, 20) move the finger by (60, 120), which at 1.01 times should carry the die
    // by (60.6, 121.2).
    for (int frame = 0; frame < 6; ++frame) {
        at = at + eng::Vec2(10, 20);
        stage->touchMove(at);
        stage->step();
    }
    stage->advance(0.2);
    // The expected end is the lift measured from the first touch point plus the whole drag. A lift
    // that overwrote the position each frame would lose the drag. The drag is added in board
    // units, which equals the finger's movement only at a board scale of 1.
    const eng::Vec2 lifted = scene->getBoardLayer()->convertToNodeSpace(start) +
                             eng::Vec2(0, left->getBoundingBox().size.height / 2 + 60);
    EXPECT_TRUE(left->getPosition().fuzzyEquals(lifted + eng::Vec2(60, 120) * 1.01f, 0.05f))
        << left->getPosition().x << ", " << left->getPosition().y;
}

// The placing preview.

TEST_F(GameSceneTest, PreviewShowsAtOnceAndOnlyMergeableDiceWobbleAfterThreeTenths) {
    // The dice around cell 7 each test one rule. Cell 9 does not touch 7 and gets in only through
    // 8, the twos on 30 and 31 touch each other but not the group, and the plain two on 2 has the
    // right value but the wrong kind.
    put(8, DICE_LEVEL_TWO);    // right of 7: would merge
    put(9, DICE_LEVEL_TWO);    // right of 8: would merge
    put(13, DICE_LEVEL_TWO);   // above 7: would merge
    put(1, DICE_LEVEL_THREE);  // below 7: another value
    put(30, DICE_LEVEL_TWO);   // a two far away
    put(31, DICE_LEVEL_TWO);
    put(2, DICE_LEVEL_TWO, DICE_TYPE_PLAIN);  // another kind, touching 8
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
    pickUp(1);
    moveHeldTo(cellInWorld(7));

    EXPECT_EQ(scene->getHoveredCellIndex(), 7);
    DiceElement* preview = scene->getPreviewDice();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getOpacity(), 90);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->getPosition(), cell(7).midPoint);
    EXPECT_EQ(preview->getTag(), 7);
    EXPECT_EQ(preview->getDiceType(), DICE_TYPE_COLORED);
    EXPECT_EQ(preview->getDiceLevel(), DICE_LEVEL_TWO);
    EXPECT_EQ(preview->getLocalZOrder(), 2);

    // The two looks fall at 0.29 s and 0.31 s of hovering, on either side of the 0.3 s wait.
    stage->advance(0.3 - kAt);
    EXPECT_TRUE(scene->getWobblingDice().empty());
    stage->advance(2 * kAt);
    EXPECT_EQ(scene->getWobblingDice().size(), 3u);
    for (int index : {8, 9, 13}) EXPECT_TRUE(isWobbling(index)) << index;
    for (int index : {1, 30, 31, 2}) EXPECT_FALSE(isWobbling(index)) << index;

    // A quarter of a swing in, the sine easing has covered about 15 % of the way (a steady move would be at 25 %).
    stage->advance(0.125);
    // A full half swing is 24.4 units. About 15 % of it is 3.6, inside the limits of 2 and 5,
    // while a steady move would stand near 6.1 and fail.
    const float early = cell(8).midPoint.x - cell(8).dice->getPositionX();
    EXPECT_GT(early, 2.0f);
    EXPECT_LT(early, 5.0f);
    // Half a swing in each die has gone 0.2 of a cell toward the hovered cell, along its row or column.
    stage->advance(0.375);
    // 24.4 is 0.2 of the 122 unit cell. Cell 9 is two cells away from the hovered one yet moves by
    // the same 24.4, so the swing does not grow with distance. The look comes about 0.01 s late,
    // which near the turning point shifts the die by only about 0.02.
    EXPECT_TRUE(cell(8).dice->getPosition().fuzzyEquals(cell(8).midPoint + eng::Vec2(-24.4f, 0), 0.05f));
    EXPECT_TRUE(cell(9).dice->getPosition().fuzzyEquals(cell(9).midPoint + eng::Vec2(-24.4f, 0), 0.05f));
    EXPECT_TRUE(cell(13).dice->getPosition().fuzzyEquals(cell(13).midPoint + eng::Vec2(0, -24.4f), 0.05f));

    // Off the grid: the wobble stops, the dice are back on their cells, the preview hides.
    moveHeldTo(cellInWorld(3) - eng::Vec2(0, 300));
    // Cell 3 is in the bottom row, so 300 units below it lies outside the grid, and -1 stands for
    // no hovered cell.
    EXPECT_EQ(scene->getHoveredCellIndex(), -1);
    EXPECT_TRUE(scene->getWobblingDice().empty());
    for (int index : {8, 9, 13}) {
        EXPECT_FALSE(isWobbling(index));
        // The equality is exact and no time has passed, so the dice must be put back at once and
        // not slide back.
        EXPECT_EQ(cell(index).dice->getPosition(), cell(index).midPoint);
    }
    // Leaving the grid only hides the preview node, which is kept for the next cell. The release
    // of the touch is what removes it.
    ASSERT_EQ(scene->getPreviewDice(), preview);
    EXPECT_FALSE(preview->isVisible());
    stage->touchUp(finger);
    EXPECT_EQ(scene->getPreviewDice(), nullptr);
}

TEST_F(GameSceneTest, ANewHoveredCellRestartsTheWaitAndMovesThePreview) {
    put(8, DICE_LEVEL_ONE);
    put(9, DICE_LEVEL_ONE);
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_ONE);
    pickUp(1);
    // Cell 20 is empty and far from the ones, so the 0.2 s spent here starts a wait that would run
    // out during the next 0.2 s if the move to cell 7 did not restart it.
    moveHeldTo(cellInWorld(20));
    stage->advance(0.2);
    moveHeldTo(cellInWorld(7));
    EXPECT_EQ(scene->getPreviewDice()->getPosition(), cell(7).midPoint);
    stage->advance(0.2);
    EXPECT_TRUE(scene->getWobblingDice().empty()) << "0.4 s of hovering, but only 0.2 s on this cell";
    // Brings the time on cell 7 to 0.31 s, just past the 0.3 s wait.
    stage->advance(0.11);
    EXPECT_EQ(scene->getWobblingDice().size(), 2u);
    // This release drops the die on cell 7 and starts a merge with 8 and 9, which must end their
    // wobble as well.
    stage->touchUp(finger);
    EXPECT_TRUE(scene->getWobblingDice().empty());
}

// Dropping.

TEST_F(GameSceneTest, APlacementWithoutMergeEndsTheMoveAndRedrawsTheTrayDie) {
    setTray(1, DICE_TYPE_PLAIN, DICE_LEVEL_THREE);
    DiceElement* left = scene->getTrayDice(1);
    const int xpBefore = scene->getSessionXp();
    dropOn(1, 14);

    const GameGridCell& placed = cell(14);
    ASSERT_TRUE(placed.isAllocated);
    ASSERT_NE(placed.dice, nullptr);
    EXPECT_EQ(placed.diceType, DICE_TYPE_PLAIN);
    EXPECT_EQ(placed.diceLevel, DICE_LEVEL_THREE);
    EXPECT_EQ(placed.dice->getPosition(), placed.midPoint);
    // A placed die goes to layer 0, below the 2 of a resting tray die and the 20 of a held one.
    EXPECT_EQ(placed.dice->getLocalZOrder(), 0);
    EXPECT_NEAR(placed.dice->getBoundingBox().size.width, 114, 0.01f);
    EXPECT_TRUE(played("sounds/dice-fail.mp3"));
    // One entry is added to shownScores when a move ends. A move without a merge adds an empty
    // list, so the count gives the ended moves and the contents give the merges.
    EXPECT_EQ(scene->shownScores.size(), 1u) << "the move ends at once";
    EXPECT_TRUE(scene->shownScores[0].empty());
    EXPECT_EQ(scene->moveChecks, 1);
    EXPECT_EQ(scene->getGameMoves(), 1);
    // Placing a die earns one point of XP even when nothing merges, and the stored player XP has
    // to keep step with the session's count.
    EXPECT_EQ(scene->getSessionXp(), xpBefore + 1);
    EXPECT_EQ(RGame::getInstance()->getPlayerXp(), xpBefore + 1);

    EXPECT_EQ(scene->getHeldDice(), nullptr);
    // The tray node itself never goes onto the grid. It returns to its tray position for the next
    // drawn die while a separate node stands on cell 14.
    EXPECT_EQ(left->getPosition(), left->getInitialPoint());
    EXPECT_EQ(left->getLocalZOrder(), 2);
    EXPECT_FLOAT_EQ(left->getScale(), 0) << "the new tray die pops in";
    // 13/24 s is about 0.54 s, by which time the pop-in from scale 0 has reached the new die's
    // full scale.
    stage->advance(13.0 / 24.0);
    EXPECT_FLOAT_EQ(left->getScale(), left->getDieScale());
    expectRecordsAgreeWithDice();
}

TEST_F(GameSceneTest, RefusedDropsSlideBackWithTheClickSound) {
    put(14, DICE_LEVEL_FOUR);
    DiceElement* left = scene->getTrayDice(1);
    struct Case { const char* name; eng::Vec2 world; };
    const eng::Vec2 gapBetween14And15 = (cellInWorld(14) + cellInWorld(15)) * 0.5f;
    // Each target is off the grid, taken, or between cells. Cell 2 is in the bottom row, so 200
    // below it is outside, and cell 11 ends its row, so 130 to its right is beyond the edge.
    const Case cases[] = {
        {"below the grid", cellInWorld(2) - eng::Vec2(0, 200)},
        {"on an occupied cell", cellInWorld(14)},
        {"in the gap between two cells", gapBetween14And15 + eng::Vec2(0.5f, 0)},
        {"beside the grid", cellInWorld(11) + eng::Vec2(130, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->sounds.clear();
        pickUp(1);
        // Picking up plays the same click as a refusal, so the list is cleared a second time and
        // the single sound expected below can only come from the release.
        scene->sounds.clear();
        moveHeldTo(c.world);
        stage->touchUp(finger);
        EXPECT_EQ(scene->getHeldDice(), nullptr);
        EXPECT_EQ(scene->sounds, std::vector<std::string>{"sounds/dice-fail.mp3"});
        EXPECT_EQ(left->getLocalZOrder(), 2);
        EXPECT_FLOAT_EQ(left->getScale(), scene->getTrayDiceScale());
        // At 0.19 s the die must still be on its way, and at 0.2 s it must have arrived.
        stage->advance(0.2 - kAt);
        EXPECT_NE(left->getPosition(), left->getInitialPoint());
        stage->advance(kAt);
        EXPECT_TRUE(left->getPosition().fuzzyEquals(left->getInitialPoint(), 0.001f));
        // A refused drop is not a move: it neither counts nor triggers the check that follows a
        // move.
        EXPECT_EQ(scene->moveChecks, 0);
        EXPECT_EQ(scene->getGameMoves(), 0);
    }
    EXPECT_EQ(standingDice().size(), 1u);
    expectRecordsAgreeWithDice();
}

TEST_F(GameSceneTest, ACancelledTouchSendsTheDieBackAndFreesTheBoard) {
    pickUp(2);
    moveHeldTo(cellInWorld(20));
    // The die hovers over a free cell at this point, so a cancel treated like a release would
    // place it on 20.
    stage->touchCancel();
    EXPECT_FALSE(scene->getIsTouchActive());
    EXPECT_EQ(scene->getHeldDice(), nullptr);
    EXPECT_EQ(scene->getPreviewDice(), nullptr);
    stage->advance(0.2);
    EXPECT_FALSE(cell(20).isAllocated);
    pickUp(1);
    EXPECT_NE(scene->getHeldDice(), nullptr);
}

// Merging.

struct MergeShape {
    const char* name;
    std::vector<std::pair<int, DICE_TYPE>> others;  // twos besides the placed coloured two on 14
    bool merges;
};

class MergeShapes : public GameSceneTest, public ::testing::WithParamInterface<MergeShape> {};

TEST_P(MergeShapes, OnlySideBySideEqualDiceOfTheSameKindMerge) {
    const MergeShape& shape = GetParam();
    // The neighbours of 14 are 13, 15, 8 and 20. A die elsewhere can only join through one of
    // these.
    for (auto [index, type] : shape.others) put(index, DICE_LEVEL_TWO, type);
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
    dropOn(1, 14);
    settle();
    EXPECT_EQ(cell(14).diceLevel, shape.merges ? DICE_LEVEL_THREE : DICE_LEVEL_TWO);
    // All the other dice go when the shape merges, and all of them stay when it does not.
    for (auto [index, type] : shape.others) EXPECT_EQ(cell(index).isAllocated, !shape.merges) << index;
    EXPECT_EQ(scene->shownScores.size(), 1u);
    // Three dice of value two score 3 x 2 = 6.
    EXPECT_EQ(scene->shownScores[0], shape.merges ? std::vector<int>{6} : std::vector<int>{});
}

// The L runs 14, 15, 21 and the other bend 14, 8, 7. In "corners" both dice touch 14 only
// diagonally. In "mixed kinds" just 13 matches, which makes a group of two, one short of the three
// a merge needs.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MergeShapes,
    ::testing::Values(MergeShape{"L", {{15, DICE_TYPE_COLORED}, {21, DICE_TYPE_COLORED}}, true},
                      MergeShape{"bent the other way", {{8, DICE_TYPE_COLORED}, {7, DICE_TYPE_COLORED}}, true},
                      MergeShape{"corners", {{21, DICE_TYPE_COLORED}, {7, DICE_TYPE_COLORED}}, false},
                      MergeShape{"one neighbour", {{15, DICE_TYPE_COLORED}}, false},
                      MergeShape{"plain twos", {{15, DICE_TYPE_PLAIN}, {16, DICE_TYPE_PLAIN}}, false},
                      MergeShape{"mixed kinds", {{15, DICE_TYPE_PLAIN}, {13, DICE_TYPE_COLORED}}, false}),
    [](const auto& info) {
        // googletest does not allow spaces in test names, so they become underscores.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Times are in seconds from the drop. With G = 0.28 s, ones and twos are raised when the slide
// ends, while threes and up are raised at 0.65 x 0.28 = 0.182 s and sound 0.28 s after that, at
// 0.462 s.
struct RowCase {
    DICE_LEVEL level;
    double raiseAt;
    const char* raiseSound;
    double raiseSoundAt;
};

class ThreeInARow : public GameSceneTest, public ::testing::WithParamInterface<RowCase> {};

// A placed on 7, B on 8 and C on 9: B is wave 1 (parent A), C wave 2 (parent B), two waves, G = 0.28 s.
TEST_P(ThreeInARow, WavesSlideLastFirstAndTheRaiseComesOnTime) {
    const RowCase& row = GetParam();
    put(8, row.level);
    put(9, row.level);
    // The references keep the dice alive after the scene removes them, so that their missing
    // parent can still be read later.
    eng::RefPtr<DiceElement> b = cell(8).dice;
    eng::RefPtr<DiceElement> c = cell(9).dice;
    setTray(1, DICE_TYPE_COLORED, row.level);
    dropOn(1, 7);
    eng::RefPtr<DiceElement> a = cell(7).dice;
    ASSERT_NE(a.get(), nullptr);
    const double t0 = stage->now();
    // Advances to a moment counted from the drop instead of by a step, so the looks do not add up
    // their rounding errors. It only works forward, so the moments must come in rising order.
    auto at = [&](double t) { stage->advance(t0 + t - stage->now()); };
    const ThemeProperty colours = RGame::getInstance()->getSEL_ThemeProperty();
    const eng::Color3B oldColour = a->getColor();
    // The new colour's slot is counted from the value before the raise: a merge of threes uses 22
    // + 3 = 25.
    const eng::Color3B newColour = colours.colorAt(22 + row.level);

    // At once: the members' cells are empty, their dice have lost their dots and lean toward their parents.
    for (int index : {8, 9}) {
        EXPECT_FALSE(cell(index).isAllocated);
        EXPECT_EQ(cell(index).dice, nullptr);
        EXPECT_EQ(cell(index).diceLevel, DICE_LEVEL_NONE);
        EXPECT_EQ(cell(index).diceType, DICE_TYPE_COLORED) << "the kind stays in the emptied record";
        EXPECT_EQ(cell(index).specialFeature, 2);
    }
    EXPECT_TRUE(a->getDots().empty());
    EXPECT_TRUE(b->getDots().empty());
    EXPECT_NEAR(c->getContentSize().width, b->getContentSize().width, 0.01f);
    // The die is 24 wider and its centre moves 12 toward the parent. Its far edge therefore stays
    // where it was and only the near edge reaches out.
    EXPECT_NEAR(c->getContentSize().width, a->getContentSize().width + 24, 0.01f);
    EXPECT_EQ(c->getPosition(), cell(9).midPoint - eng::Vec2(12, 0));
    EXPECT_EQ(b->getPosition(), cell(8).midPoint - eng::Vec2(12, 0));
    // The score is fixed at the drop, well before the raise shows: three threes give 9.
    EXPECT_EQ(scene->getMergeScores(), std::vector<int>{3 * row.level});

    // What a player sees at each moment, looked at in time order.
    std::vector<std::pair<double, std::function<void()>>> moments{
        {0.02,
         [&] {
             EXPECT_LT(c->getPositionX(), cell(9).midPoint.x - 12) << "the last wave moves at once";
             EXPECT_EQ(b->getPosition(), cell(8).midPoint - eng::Vec2(12, 0));
         }},
        {0.14 - kAt,
         [&] {
             EXPECT_EQ(b->getPosition(), cell(8).midPoint - eng::Vec2(12, 0)) << "wave 1 waits one wave";
             EXPECT_LT(c->getPositionX(), cell(8).midPoint.x + 10);
             EXPECT_EQ(a->getColor(), oldColour);
         }},
        {0.14 + kAt,
         [&] {
             EXPECT_LT(b->getPositionX(), cell(8).midPoint.x - 12);
             EXPECT_EQ(c->getParent(), nullptr) << "C has reached B's centre and is gone";
             EXPECT_NE(a->getColor(), oldColour);
         }},
        {0.252 + kAt,
         [&] {
             // The colour change is complete at 0.9 x 0.28 = 0.252 s, before the dice have
             // finished sliding.
             EXPECT_EQ(a->getColor(), newColour);
             EXPECT_EQ(b->getColor(), newColour);
         }},
        {row.raiseAt - kAt,
         [&] {
             EXPECT_EQ(a->getDiceLevel(), row.level);
             EXPECT_EQ(cell(7).diceLevel, row.level);
         }},
        {row.raiseAt + kAt,
         [&] {
             // The die and the cell's record must rise together, and the placed die stays the one
             // on cell 7 instead of being replaced.
             EXPECT_EQ(a->getDiceLevel(), row.level + 1);
             EXPECT_EQ(cell(7).diceLevel, row.level + 1);
             EXPECT_EQ(cell(7).dice, a.get());
         }},
        {0.28 + kAt, [&] { EXPECT_EQ(b->getParent(), nullptr); }},
        {0.38 - kAt,
         [&] {
             // The look for a further merge comes 0.1 s after the slide, at 0.28 + 0.1 = 0.38 s.
             // Until then the move has not ended and no scores are shown.
             EXPECT_TRUE(scene->isScheduled(GameScene::kCheckingNextKey));
             EXPECT_TRUE(scene->shownScores.empty());
         }},
        {0.38 + kAt,
         [&] {
             EXPECT_FALSE(scene->isScheduled(GameScene::kCheckingNextKey));
             ASSERT_EQ(scene->shownScores.size(), 1u) << "the check after the raise finds nothing more";
             EXPECT_EQ(scene->shownScores[0], std::vector<int>{3 * row.level});
             EXPECT_EQ(scene->moveChecks, 1);
         }},
    };
    // The raise comes before the 0.252 s colour check at 0.182 s but after it at 0.28 s, so the
    // list has no fixed order. With a raise at 0.28 s two looks fall on the same moment, and the
    // stable sort keeps them as listed.
    std::stable_sort(moments.begin(), moments.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [time, look] : moments) {
        SCOPED_TRACE("at " + std::to_string(time) + " s");
        at(time);
        look();
    }

    // The later sounds come at 0.462 s, after the move has already ended at 0.38 s, so the wait
    // runs past whichever is later.
    at(std::max(row.raiseSoundAt, 0.38) + 0.5);
    EXPECT_TRUE(played(row.raiseSound));
    settle();
}

INSTANTIATE_TEST_SUITE_P(Values, ThreeInARow,
                         ::testing::Values(RowCase{DICE_LEVEL_ONE, 0.28, "sounds/merge_1.mp3", 0.28},
                                           RowCase{DICE_LEVEL_TWO, 0.28, "sounds/merge_2.mp3", 0.28},
                                           RowCase{DICE_LEVEL_THREE, 0.182, "sounds/merge_3.mp3", 0.462},
                                           RowCase{DICE_LEVEL_FIVE, 0.182, "sounds/merge_5.mp3", 0.462}),
                         [](const auto& info) { return "value" + std::to_string(info.param.level); });

TEST_F(GameSceneTest, RaisesToFourAndUpTurnTheDieAndSendTheDotsOut) {
    put(8, DICE_LEVEL_THREE);
    put(9, DICE_LEVEL_THREE);
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_THREE);
    dropOn(1, 7);
    DiceElement* a = cell(7).dice;
    stage->advance(0.182 + kAt);
    EXPECT_EQ(a->getDiceLevel(), DICE_LEVEL_FOUR);
    // Only 0.01 s of the 0.28 s turn has passed, so a die set to 90 degrees should still be close
    // to that.
    EXPECT_GT(a->getRotation(), 80) << "set to 90, turning back to 0";
    ASSERT_EQ(a->getDots().size(), 4u);
    EXPECT_FALSE(played("sounds/merge_3.mp3"));
    EXPECT_TRUE(scene->isScheduled(GameScene::kMergeSoundKey));
    // This reaches 0.472 s, just past the sound due at 0.182 + 0.28 = 0.462 s and the end of the
    // turn.
    stage->advance(0.28);
    EXPECT_NEAR(a->getRotation(), 0, 0.01f);
    EXPECT_TRUE(played("sounds/merge_3.mp3"));
}

TEST_F(GameSceneTest, ATwoChainsIntoAThreeAndThenAFour) {
    // The twos on 15 and 16 merge with the placed two. The three that results then stands between
    // the threes on 8 and 20, which did not match it before.
    put(15, DICE_LEVEL_TWO);
    put(16, DICE_LEVEL_TWO);
    put(8, DICE_LEVEL_THREE);   // below 14
    put(20, DICE_LEVEL_THREE);  // above 14
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
    dropOn(1, 14);
    // At 0.39 s the first merge is over and the check at 0.38 s has just started the second.
    stage->advance(0.38 + kAt);
    EXPECT_EQ(cell(14).diceLevel, DICE_LEVEL_THREE);
    EXPECT_FALSE(cell(8).isAllocated) << "the chain's second merge has begun";
    EXPECT_FALSE(cell(20).isAllocated);
    EXPECT_TRUE(scene->shownScores.empty());
    // One wave of threes: G = 0.14 s, raise after 0.091 s, next check after 0.24 s.
    stage->advance(0.091);
    EXPECT_EQ(cell(14).diceLevel, DICE_LEVEL_FOUR);
    // The second merge began at 0.38 s, so its check is due at 0.38 + 0.24 = 0.62 s. The looks
    // fall at 0.61 s and 0.63 s.
    stage->advance(0.24 - 0.091 - 2 * kAt);
    EXPECT_TRUE(scene->shownScores.empty());
    stage->advance(2 * kAt);
    ASSERT_EQ(scene->shownScores.size(), 1u);
    // A chain is one move: its merges, 3 x 2 and 3 x 3, share one score list, and the check runs
    // once.
    EXPECT_EQ(scene->shownScores[0], (std::vector<int>{6, 9}));
    EXPECT_EQ(scene->moveChecks, 1);
    settle();
    EXPECT_EQ(cell(14).diceType, DICE_TYPE_COLORED);
    EXPECT_EQ(standingDice().size(), 1u);
}

TEST_F(GameSceneTest, ThreeSevensBlowAwayAndLeaveThePlacedCellEmpty) {
    put(8, DICE_LEVEL_SEVEN, DICE_TYPE_PLAIN);
    put(9, DICE_LEVEL_SEVEN, DICE_TYPE_PLAIN);
    setTray(1, DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN);
    dropOn(1, 7);
    const double t0 = stage->now();
    // Held by reference because the cell lets go of the die when the blast begins, while the test
    // follows it to its end.
    eng::RefPtr<DiceElement> seven = cell(7).dice;
    stage->advance(0.182 - kAt);
    EXPECT_FALSE(played("sounds/merge.mp3"));
    stage->advance(2 * kAt);
    EXPECT_TRUE(played("sounds/merge.mp3"));
    EXPECT_FALSE(cell(7).isAllocated);
    EXPECT_EQ(cell(7).dice, nullptr);
    // Unlike the cells of merged members, which keep their kind, a blasted cell loses both kind
    // and value.
    EXPECT_EQ(cell(7).diceType, DICE_TYPE_NONE);
    EXPECT_EQ(cell(7).diceLevel, DICE_LEVEL_NONE);
    EXPECT_EQ(seven->getLocalZOrder(), 5);
    EXPECT_EQ(seven->getDiceLevel(), DICE_LEVEL_SEVEN);
    eng::RefPtr<eng::Node> blast;
    // The blast is recognised by its layer, 4, and its place on cell 7. The shaking die is on
    // layer 5 and so is drawn over it.
    for (eng::Node* child : scene->getGridLayer()->getChildren())
        if (child->getLocalZOrder() == 4 && child->getPosition() == cell(7).midPoint) blast = child;
    ASSERT_NE(blast.get(), nullptr);
    EXPECT_EQ(blast->getColor(), eng::Color3B(252, 210, 37));
    EXPECT_EQ(blast->getOpacity(), 160);
    // The move ends as soon as the blast starts, with 3 x 7 = 21, and does not wait for the
    // animation.
    ASSERT_EQ(scene->shownScores.size(), 1u);
    EXPECT_EQ(scene->shownScores[0], std::vector<int>{21});
    // The blast and the shaking die both last 0.45 s from the raise at 0.182 s.
    const float restScale = seven->getScale();
    stage->advance(t0 + 0.182 + 0.3 - stage->now());
    EXPECT_LT(seven->getScale(), restScale);
    // Both nodes must still be there at 0.612 s and gone at 0.662 s, around the end at 0.182 +
    // 0.45 = 0.632 s.
    stage->advance(t0 + 0.182 + 0.45 - 0.02 - stage->now());
    EXPECT_NE(seven->getParent(), nullptr);
    EXPECT_NE(blast->getParent(), nullptr);
    stage->advance(0.05);
    EXPECT_EQ(blast->getParent(), nullptr);
    EXPECT_EQ(seven->getParent(), nullptr);
    EXPECT_NEAR(seven->getRotation(), -8 + 16 - 10 + 20, 0.01f) << "the shakes add up to 18 degrees";
    settle();
    EXPECT_EQ(scene->moveChecks, 0) << "a blast ends the move without the per-move check";
    EXPECT_TRUE(standingDice().empty());
}

TEST_F(GameSceneTest, ASixRaisedToASevenBesideTwoSevensBlows) {
    // The sixes on 8 and 9 merge with the one dropped on 7. The plain sevens below and above 7 can
    // join only once that die has become a seven.
    put(8, DICE_LEVEL_SIX);
    put(9, DICE_LEVEL_SIX);
    put(1, DICE_LEVEL_SEVEN, DICE_TYPE_PLAIN);
    put(13, DICE_LEVEL_SEVEN, DICE_TYPE_PLAIN);
    setTray(2, DICE_TYPE_COLORED, DICE_LEVEL_SIX);
    dropOn(2, 7);
    stage->advance(0.182 + kAt);
    // Dice merge only with their own kind, so the coloured six has to turn plain when raised or it
    // would not match the two plain sevens.
    EXPECT_EQ(cell(7).diceType, DICE_TYPE_PLAIN) << "every seven is plain";
    EXPECT_EQ(cell(7).diceLevel, DICE_LEVEL_SEVEN);
    // Reaches 0.39 s, just after the 0.38 s check that starts the second merge.
    stage->advance(0.38 - 0.182);
    EXPECT_FALSE(cell(1).isAllocated);
    EXPECT_FALSE(cell(13).isAllocated);
    // The second merge has one wave, so its blast comes 0.65 x 0.14 = 0.091 s after 0.38 s, at
    // 0.471 s, and the look is at 0.481 s.
    stage->advance(0.091);
    EXPECT_FALSE(cell(7).isAllocated);
    settle();
    EXPECT_EQ(scene->shownScores, (std::vector<std::vector<int>>{{18, 21}}));
    EXPECT_EQ(scene->moveChecks, 0);
    // The sound of the six is delayed to 0.182 + 0.28 = 0.462 s and the blast follows at 0.471 s.
    // Only 0.009 s lie between them, so a small change to either delay can swap their order.
    const auto merge6 = std::find(scene->sounds.begin(), scene->sounds.end(), "sounds/merge_6.mp3");
    const auto blast = std::find(scene->sounds.begin(), scene->sounds.end(), "sounds/merge.mp3");
    EXPECT_NE(merge6, scene->sounds.end());
    EXPECT_NE(blast, scene->sounds.end());
    EXPECT_LT(merge6, blast);
    EXPECT_TRUE(standingDice().empty());
}

// A second die while a merge is still playing.

TEST_F(GameSceneTest, ACellVacatedByARunningMergeTakesANewDie) {
    put(8, DICE_LEVEL_TWO);
    put(9, DICE_LEVEL_TWO);
    eng::RefPtr<DiceElement> leaving = cell(9).dice;
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
    setTray(2, DICE_TYPE_COLORED, DICE_LEVEL_FIVE);
    dropOn(1, 7);
    stage->advance(0.05);
    ASSERT_NE(leaving->getParent(), nullptr) << "the die that left cell 9 is still sliding";
    // With the 0.25 s lift the five lands about 0.3 s after the first drop. The raise at 0.28 s
    // has shown, but the first move is still waiting for its check at 0.38 s.
    dropOn(2, 9);
    EXPECT_TRUE(cell(9).isAllocated);
    EXPECT_EQ(cell(9).diceLevel, DICE_LEVEL_FIVE);
    EXPECT_NE(cell(9).dice, leaving.get());
    expectRecordsAgreeWithDice();
    settle();
    EXPECT_EQ(cell(7).diceLevel, DICE_LEVEL_THREE);
    EXPECT_EQ(cell(9).diceLevel, DICE_LEVEL_FIVE);
    EXPECT_EQ(scene->moveChecks, 2);
}

TEST_F(GameSceneTest, ASecondMoveIsDecidedOnTheBoardTheFirstMoveLeaves) {
    // Move 1 places a two on 7 beside the twos on 8 and 9: it is decided at once, a three on 7.
    // Before its raise shows, move 2 places a two on 13, above 7, beside the two on 19: move 1's
    // merge ends first, and move 2 meets a three on 7, so it merges with nothing.
    put(8, DICE_LEVEL_TWO);
    put(9, DICE_LEVEL_TWO);
    // If the second move were decided while 7 still showed a two, then 7, 13 and 19 would be three
    // connected twos and would merge.
    put(19, DICE_LEVEL_TWO);
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
    setTray(2, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
    dropOn(1, 7);
    eng::RefPtr<DiceElement> first = cell(7).dice;
    // dropOn waits 0.25 s for the lift, so the second die lands 0.25 s after the first: before its raise.
    pickUp(2);
    EXPECT_EQ(cell(7).diceLevel, DICE_LEVEL_TWO) << "the first move's raise has not shown yet";
    // A move counts as resolving from its drop until it ends. Only 0.25 s have passed here, short
    // of the raise at 0.28 s.
    EXPECT_EQ(scene->getResolvingMoveCount(), 1u);
    moveHeldTo(cellInWorld(13));
    stage->touchUp(finger);
    // No time passes between the release and these checks, so the first move has to be carried to
    // its end inside the drop itself.
    EXPECT_EQ(cell(7).dice, first.get());
    EXPECT_EQ(cell(7).diceLevel, DICE_LEVEL_THREE) << "the first move ended before the second was decided";
    EXPECT_FALSE(cell(8).isAllocated);
    EXPECT_FALSE(cell(9).isAllocated);
    EXPECT_EQ(cell(13).diceLevel, DICE_LEVEL_TWO);
    EXPECT_EQ(scene->getResolvingMoveCount(), 0u) << "the second move merged with nothing";
    expectRecordsAgreeWithDice();
    for (int frame = 0; frame < 90; ++frame) {
        stage->step();
        expectRecordsAgreeWithDice();
        // Stops at the first bad frame, since the same disagreement would otherwise be reported
        // again for each frame left.
        if (::testing::Test::HasFailure()) break;
    }
    settle();
    EXPECT_EQ(cell(7).diceLevel, DICE_LEVEL_THREE);
    EXPECT_EQ(cell(19).diceLevel, DICE_LEVEL_TWO);
    EXPECT_EQ(standingDice().size(), 3u);
    EXPECT_EQ(scene->moveChecks, 2) << "both moves end, each once";
    // The lists appear in the order the moves were made: 3 x 2 for the first, nothing for the
    // second.
    EXPECT_EQ(scene->shownScores, (std::vector<std::vector<int>>{{6}, {}}));
}

TEST_F(GameSceneTest, AMoveDroppedWhileAChainPlaysEndsTheChainFirst) {
    // Move 1: fours on 2 and 3, a four dropped on 4 becomes a five beside the fives on 5 and 10, then a six.
    put(2, DICE_LEVEL_FOUR);
    put(3, DICE_LEVEL_FOUR);
    put(5, DICE_LEVEL_FIVE);
    put(10, DICE_LEVEL_FIVE);
    // Move 2, dropped while move 1 still chains: ones on 30, 31 and 32.
    put(31, DICE_LEVEL_ONE);
    put(32, DICE_LEVEL_ONE);
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_FOUR);
    setTray(2, DICE_TYPE_COLORED, DICE_LEVEL_ONE);
    dropOn(1, 4);
    // This die lands 0.25 s after the first one. The five on 4 has shown since 0.182 s, but its
    // merge with 5 and 10 would not start before 0.38 s.
    dropOn(2, 30);
    // Move 1's whole chain stands as decided, at once; move 2's merge plays.
    EXPECT_EQ(cell(4).diceLevel, DICE_LEVEL_SIX);
    for (int index : {2, 3, 5, 10}) EXPECT_FALSE(cell(index).isAllocated) << index;
    // Only the second move is still playing. The first has ended during the drop and has had its
    // check.
    EXPECT_EQ(scene->getResolvingMoveCount(), 1u);
    EXPECT_EQ(scene->moveChecks, 1);
    for (int frame = 0; frame < 120; ++frame) {
        stage->step();
        expectRecordsAgreeWithDice();
        if (::testing::Test::HasFailure()) break;
    }
    settle();
    EXPECT_EQ(cell(4).diceLevel, DICE_LEVEL_SIX);
    EXPECT_EQ(cell(30).diceLevel, DICE_LEVEL_TWO);
    EXPECT_EQ(standingDice().size(), 2u);
    EXPECT_EQ(scene->moveChecks, 2);
    // Move 1 scores 3 x 4 and 3 x 5 in one list, and move 2 scores 3 x 1 in its own.
    EXPECT_EQ(scene->shownScores, (std::vector<std::vector<int>>{{12, 15}, {3}}));
}

TEST_F(GameSceneTest, QuickMovesUntilTheGridIsFullKeepEveryRecordRight) {
    // Dice dropped at random moments, often while the merges of earlier moves still play. The
    // player is early in a long level, so that no level-up panel stops the game.
    RGame::getInstance()->setPlayerXp(6 * 100 * 101);
    // The board is started again after the XP is set, so that the session begins from the new
    // amount.
    startBoard();
    // A fixed seed gives the same cells, tray sides and pauses on each run, so a failure can be
    // repeated.
    eng::random::seed(77);
    int moves = 0;
    // The limit of 300 keeps the loop finite if the game never ends. The check after the loop then
    // fails and gives the number of moves.
    while (!scene->getIsGameFinished() && moves < 300) {
        std::vector<int> empty;
        for (const auto& [index, record] : scene->getGridCells())
            if (!record.isAllocated) empty.push_back(index);
        ASSERT_FALSE(empty.empty());
        // Both ends of the range can be drawn, hence the size less one. The list is rebuilt from
        // the records for each move because merges free cells again.
        const int target = empty[eng::random::uniformInt(0, static_cast<int>(empty.size()) - 1)];
        dropOn(eng::random::uniformInt(1, 2), target);
        ++moves;
        // Between 0 and 30 frames pass before the next pick-up, so drops meet earlier merges at
        // many different stages.
        const int frames = eng::random::uniformInt(0, 30);
        for (int f = 0; f < frames; ++f) {
            stage->step();
            expectRecordsAgreeWithDice();
        }
        if (::testing::Test::HasFailure()) break;
    }
    settle();
    EXPECT_EQ(scene->getResolvingMoveCount(), 0u);
    EXPECT_EQ(scene->getGameMoves(), moves);
    EXPECT_TRUE(scene->getIsGameFinished()) << moves << " moves";
    // Every move ends once: with the per-move check, or with a blast.
    int blasts = 0;
    // Each comparison adds 1 for a blast sound and 0 for another. The blast skips the per-move
    // check, so no move is counted in both numbers.
    for (const std::string& sound : scene->sounds) blasts += sound == "sounds/merge.mp3";
    EXPECT_EQ(scene->moveChecks + blasts, moves);
}

TEST_F(GameSceneTest, MovesReplayFromTheSameSeed) {
    // Plays twelve moves with the left tray die and notes the kind and value of each die before it
    // is dropped.
    auto play = [this] {
        std::vector<std::pair<int, int>> drawn;
        for (int move = 0; move < 12; ++move) {
            DiceElement* left = scene->getTrayDice(1);
            drawn.emplace_back(left->getDiceType(), left->getDiceLevel());
            // The targets are 0, 3, 6 up to 33, each used once. A merge leaves its result on the
            // cell of the placed die, so the next target is still free.
            dropOn(1, move * 3);
            stage->advance(1.5);
            expectRecordsAgreeWithDice();
            expectNoStrayDice();
        }
        return drawn;
    };
    const auto first = play();
    EXPECT_EQ(scene->getGameMoves(), 12);
    startBoard();
    // The draws can only match if startBoard() puts the random generator back to the state it had
    // before the first run.
    EXPECT_EQ(play(), first);
}

}  // namespace
