// The trash and the grenade on the headless stage: the lid, the die over the trash and its grown
// rectangle, the prices at their boundaries, the redraw of a trashed die, the grenade's preview,
// its blast and its particles.
#include <gtest/gtest.h>

#include <string>

#include "BoardTestSupport.h"
#include "CaseName.h"
#include "core/DiceColors.h"
#include "core/StoredKeys.h"
#include "core/ThemeSelector.h"

namespace {

using board_test::BoardFixture;

// Drives the scene through touches alone. The helpers pick a thing up and bring it over its goal;
// the test then lifts the finger and checks coins, dice, tracked events and dialogs. finger holds
// the last touch point in world coordinates and must be kept up to date for the release.
class PowerUpTest : public BoardFixture {
protected:
    // Set in the constructor because GoogleTest calls SetUp only afterwards, so the flag already
    // stands by then.
    PowerUpTest() { usesFreshProfile = true; }
    RGame* game() const { return RGame::getInstance(); }
    // The trash and the grenade give their positions within the board layer, whereas touches are
    // made in world coordinates.
    eng::Vec2 boardToWorld(const eng::Vec2& p) const { return scene->getBoardLayer()->convertToWorldSpace(p); }

    /// Moves the held die so that its centre is at `pointInBoard`.
    void moveHeldInBoard(const eng::Vec2& pointInBoard) { moveHeldTo(boardToWorld(pointInBoard)); }
    /// Picks tray die 1 up and brings it onto the trash slot, opening the lid.
    void holdOverTrash() {
        pickUp(1);
        moveHeldInBoard(scene->getTrash().getSlot()->getPosition());
        // Stops the helper early if the die did not arrive, though the calling test still goes on.
        ASSERT_TRUE(scene->getIsDiceOverTrash());
    }
    /// Picks the grenade up and brings it over cell `cellIndex`.
    void holdGrenadeOver(int cellIndex) {
        eng::Sprite* icon = scene->getGrenade().getIcon();
        finger = boardToWorld(icon->getPosition());
        stage->touchDown(finger);
        // The grenade is given a moment after the touch before the drag is checked and its
        // position read.
        stage->advance(0.25);
        ASSERT_TRUE(scene->getIsGrenadeDragging());
        // Read again after the pick-up, since the icon may no longer sit where it was touched.
        const eng::Vec2 at = boardToWorld(icon->getPosition());
        // The icon travels 1.01 times as far as the finger, so the way still to go is divided by
        // that: for 101 units the finger moves 100.
        finger = finger + (cellInWorld(cellIndex) - at) / 1.01f;
        stage->touchMove(finger);
    }
    int callsTo(const std::string& event) const {
        // Counts by the event's name, the first argument of each recorded call, so other tracked
        // events do not disturb the number.
        int count = 0;
        for (const auto& call : host->callsTo("trackEvent"))
            if (std::get<std::string>(call.arguments.at(0)) == event) ++count;
        return count;
    }
    bool hasDialog(const char* name) const { return scene->getOverlayLayer()->getChildByName(name) != nullptr; }
};

// The lid.

TEST_F(PowerUpTest, TheLidOpensRaisedAndTiltedAndClosesBackToRest) {
    const board::TrashCan& trash = scene->getTrash();
    eng::Sprite* lid = trash.getLid();
    eng::Sprite* bin = trash.getBin();
    const eng::Vec2 lidRest(trash.getTrashX(), trash.getLidY());
    EXPECT_EQ(lid->getPosition(), lidRest);
    EXPECT_LT(bin->getPosition().y, lid->getPosition().y);

    scene->applyTrashButtonAnimation();
    // The opening lasts 14 units; the little extra makes sure its last step has been taken before
    // the values are read.
    stage->advance(14 * board::TrashCan::kUnit + 0.02);
    EXPECT_NEAR(lid->getPositionY(), lidRest.y + 25, 0.01f);
    EXPECT_NEAR(lid->getRotation(), -50, 0.01f);
    EXPECT_NEAR(lid->getScale(), 1.4f, 0.001f);

    scene->stopTrashButtonAnimation();
    // Closing takes longer than opening, 17 units, and must land exactly on the rest position, or
    // the lid would drift with each use.
    stage->advance(17 * board::TrashCan::kUnit + 0.02);
    EXPECT_EQ(lid->getPosition(), lidRest);
    EXPECT_FLOAT_EQ(lid->getRotation(), 0);
    // The bin is checked as well as the lid: after closing it has to be back at its own scale and
    // place.
    EXPECT_FLOAT_EQ(bin->getScaleX(), 1.4f);
    EXPECT_FLOAT_EQ(bin->getScaleY(), 1.4f);
    EXPECT_EQ(bin->getPosition(), eng::Vec2(trash.getTrashX(), trash.getBinY()));
}

// A die over the trash.

struct EdgeCase {
    const char* what;
    // Where the die's box edge goes, relative to the slot's: which side and how far beyond it.
    char side;
    // The gap between the facing edges of the two boxes, not between their centres.
    float beyond;
    bool staysOver;
};

class TrashEdges : public PowerUpTest, public ::testing::WithParamInterface<EdgeCase> {};

// Once open, the trash reaches 30 further on each side than its slot. The die therefore has to be
// brought in first and then moved out to the edge; 29 beyond still counts as over, 31 no longer
// does.
TEST_P(TrashEdges, AnOpenTrashKeepsTheDieWithinThirtyOfItsSlot) {
    const EdgeCase& c = GetParam();
    setCoins(500);
    holdOverTrash();
    DiceElement* held = scene->getHeldDice();
    const eng::Rect slot = scene->getTrash().getSlotBox();
    // Measured while the die is held, because its scale, and with it its box, differs from the one
    // in the tray.
    const eng::Size die = held->getBoundingBox().size;
    // Starts at the slot's middle and changes one axis only, so that a single edge decides.
    eng::Vec2 centre(slot.getMidX(), slot.getMidY());
    // Half the die's height is added to the gap because the die is placed by its centre: its upper
    // edge then lies exactly the gap below the slot.
    if (c.side == 'b') centre.y = slot.getMinY() - c.beyond - die.height / 2;
    if (c.side == 'a') centre.y = slot.getMaxY() + c.beyond + die.height / 2;
    if (c.side == 'r') centre.x = slot.getMaxX() + c.beyond + die.width / 2;
    moveHeldInBoard(centre);
    EXPECT_EQ(scene->getIsDiceOverTrash(), c.staysOver) << c.what;
    stage->touchUp(finger);
    stage->advance(1);
    // Letting go over the trash costs 100 of the 500 coins; anywhere else it is free.
    EXPECT_EQ(game()->getCoinsCount(), c.staysOver ? 400 : 500) << c.what;
    EXPECT_FALSE(scene->getIsDiceOverTrash());
    // Whether redrawn or sent back, the die in the box ends at tray size.
    EXPECT_FLOAT_EQ(scene->getTrayDice(1)->getScale(), scene->getTrayDiceScale());
}

INSTANTIATE_TEST_SUITE_P(Sides, TrashEdges,
                         ::testing::Values(EdgeCase{"29 below", 'b', 29, true}, EdgeCase{"31 below", 'b', 31, false},
                                           EdgeCase{"29 above", 'a', 29, true}, EdgeCase{"31 above", 'a', 31, false},
                                           EdgeCase{"29 right", 'r', 29, true}, EdgeCase{"31 right", 'r', 31, false}),
                         casename::ByWhat());

// Prices.

struct PriceCase {
    const char* what;
    bool isGrenade;
    int coins;
    // Decides all expectations below: paid, marked as used and tracked once, or refused with the
    // coins kept and the dialog shown.
    bool works;
};

class Prices : public PowerUpTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(Prices, APowerUpWorksWithItsPriceAndRefusesOneCoinLess) {
    const PriceCase& c = GetParam();
    const char* flag = c.isGrenade ? keys::kGrenadeUsed : keys::kTrashUsed;
    const char* event = c.isGrenade ? "hint_grenade" : "hint_trash";
    // Cleared first, so a flag found set afterwards can only come from this use.
    game()->setUserDataBoolForKey(flag, false);
    setCoins(c.coins);
    // The grenade needs a die under it; in the trash rows this one just stands by.
    put(20, DICE_LEVEL_FOUR);
    // Forgets calls recorded during the set-up, so the count of events starts with this use.
    host->clearCalls();
    if (c.isGrenade)
        holdGrenadeOver(20);
    else
        holdOverTrash();
    stage->touchUp(finger);
    stage->advance(1);
    // The working rows hold exactly the price, so nothing is left; a refusal takes nothing.
    EXPECT_EQ(game()->getCoinsCount(), c.works ? 0 : c.coins) << c.what;
    EXPECT_EQ(game()->getUserDataBoolForKey(flag, false), c.works) << c.what;
    EXPECT_EQ(callsTo(event), c.works ? 1 : 0) << c.what;
    EXPECT_EQ(hasDialog("OutOfCoinDialog"), !c.works) << c.what;
    if (c.isGrenade) {
        EXPECT_EQ(cell(20).isAllocated, !c.works) << c.what;
        // The icon goes home after a blast just as after a refusal, ready for the next use.
        EXPECT_EQ(scene->getGrenade().getIcon()->getPosition(), scene->getGrenade().getGrenadeHomePoint());
    } else {
        EXPECT_EQ(scene->getTrayDice(1)->getPosition(), scene->getTrayDice(1)->getInitialPoint());
    }
}

INSTANTIATE_TEST_SUITE_P(Boundaries, Prices,
                         ::testing::Values(PriceCase{"trash with 100", false, 100, true},
                                           PriceCase{"trash with 99", false, 99, false},
                                           PriceCase{"grenade with 200", true, 200, true},
                                           PriceCase{"grenade with 199", true, 199, false}),
                         casename::ByWhat());

TEST_F(PowerUpTest, TheTrashedDieIsRedrawnInItsOwnSlotAndPopsIn) {
    setCoins(300);
    // Fixes the die to be thrown, so that the check on the new one has a known kind and level to
    // compare with.
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_FIVE);
    DiceElement* other = scene->getTrayDice(2);
    const DICE_TYPE otherType = other->getDiceType();
    const DICE_LEVEL otherLevel = other->getDiceLevel();
    holdOverTrash();
    stage->touchUp(finger);
    // Short enough to catch the new die while it is still growing; the check on its scale would
    // fail once the pop has ended.
    stage->advance(0.06);
    // Fetched again after the release and not kept from before, so the test does not rely on the
    // node staying the same.
    DiceElement* redrawn = scene->getTrayDice(1);
    EXPECT_EQ(redrawn->getPosition(), redrawn->getInitialPoint());
    EXPECT_LT(redrawn->getScale(), scene->getTrayDiceScale()) << "popping in";
    stage->advance(1);
    EXPECT_FLOAT_EQ(redrawn->getScale(), scene->getTrayDiceScale());
    // Only the exact pair is ruled out: a plain five or a coloured die of another level would be a
    // proper result.
    EXPECT_FALSE(redrawn->getDiceType() == DICE_TYPE_COLORED && redrawn->getDiceLevel() == DICE_LEVEL_FIVE)
        << "the new die is not the one thrown away";
    EXPECT_EQ(other->getDiceType(), otherType);
    EXPECT_EQ(other->getDiceLevel(), otherLevel);
    EXPECT_EQ(other->getPosition(), other->getInitialPoint());
}

// The grenade.

TEST_F(PowerUpTest, TheGrenadePreviewsOccupiedCellsOnlyAndGoesHomeFreeFromAnEmptyOne) {
    setCoins(500);
    put(20, DICE_LEVEL_THREE);
    holdGrenadeOver(20);
    EXPECT_EQ(scene->getHoveredCellIndex(), 20);
    ASSERT_NE(scene->getPreviewDice(), nullptr);
    EXPECT_TRUE(scene->getPreviewDice()->isVisible());
    EXPECT_EQ(scene->getPreviewDice()->getColor(), eng::Color3B::BLACK);
    // Over a die the icon shrinks to 0.7 of its usual 1.4, that is 0.98.
    EXPECT_NEAR(scene->getGrenade().getIcon()->getScale(), 1.4f * 0.7f, 0.001f);
    // On to the empty cell beside it.
    const eng::Vec2 step = cellInWorld(21) - cellInWorld(20);
    finger = finger + step / 1.01f;
    stage->touchMove(finger);
    // An empty cell counts as no target: the index falls back to -1, the preview hides and the
    // icon regains its size.
    EXPECT_EQ(scene->getHoveredCellIndex(), -1);
    EXPECT_FALSE(scene->getPreviewDice()->isVisible());
    EXPECT_NEAR(scene->getGrenade().getIcon()->getScale(), 1.4f, 0.001f);
    stage->touchUp(finger);
    stage->advance(0.3);
    // With no target the release is neither paid for nor refused, so there is no dialog either,
    // and the die on 20 stays.
    EXPECT_EQ(game()->getCoinsCount(), 500);
    EXPECT_FALSE(hasDialog("OutOfCoinDialog"));
    EXPECT_EQ(scene->getGrenade().getIcon()->getPosition(), scene->getGrenade().getGrenadeHomePoint());
    EXPECT_TRUE(cell(20).isAllocated);
}

struct BlastCase {
    const char* what;
    DICE_TYPE type;
    DICE_LEVEL level;
};

class GrenadeBlasts : public PowerUpTest, public ::testing::WithParamInterface<BlastCase> {};

TEST_P(GrenadeBlasts, TheParticlesTakeTheDiesColourExceptForASeven) {
    const BlastCase& c = GetParam();
    // Exactly the price of one grenade.
    setCoins(200);
    put(20, c.level, c.type);
    holdGrenadeOver(20);
    stage->touchUp(finger);
    // The particles are already there at this point; that the cell is empty is checked only after
    // a further 0.5.
    stage->advance(0.1);
    eng::ParticleSystem* blast = scene->getLastBlast();
    ASSERT_NE(blast, nullptr) << c.what;
    EXPECT_FLOAT_EQ(blast->getScale(), 0.5f);
    EXPECT_EQ(blast->getPosition(), cell(20).midPoint);
    const eng::Color3B color = game()->getDiceColor(c.type, c.level);
    const eng::Color4F start = blast->getStartColor();
    const eng::Color4F end = blast->getEndColor();
    if (c.level == DICE_LEVEL_SEVEN) {
        // The expected colours are read from a fresh system made from the same file, so they
        // follow the file when its colours are changed.
        auto* own = eng::ParticleSystem::create("Particles/particle_grenade7.plist");
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(start.r, own->getStartColor().r) << "the seven's file keeps its colours";
        EXPECT_EQ(end.a, own->getEndColor().a);
    } else {
        // Dice colours are bytes from 0 to 255, particle colours floats from 0 to 1, so 255
        // becomes 1.
        EXPECT_NEAR(start.r, color.r / 255.0f, 1e-4);
        EXPECT_NEAR(start.g, color.g / 255.0f, 1e-4);
        EXPECT_NEAR(start.b, color.b / 255.0f, 1e-4);
        EXPECT_FLOAT_EQ(start.a, 1);
        EXPECT_NEAR(end.r, color.r / 255.0f, 1e-4);
        // The particles keep the die's colour to the end and fade through alpha alone, from 1 to
        // 0.
        EXPECT_FLOAT_EQ(end.a, 0);
    }
    stage->advance(0.5);
    EXPECT_FALSE(cell(20).isAllocated);
    // Emptying a cell has to clear the record and the die node together; a leftover of either
    // would show here.
    expectRecordsAgreeWithDice();
    // The emptied cell takes a die like any other.
    setTray(1, DICE_TYPE_PLAIN, DICE_LEVEL_ONE);
    dropOn(1, 20);
    stage->advance(0.1);
    EXPECT_TRUE(cell(20).isAllocated);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GrenadeBlasts,
                         ::testing::Values(BlastCase{"coloured five", DICE_TYPE_COLORED, DICE_LEVEL_FIVE},
                                           BlastCase{"plain two", DICE_TYPE_PLAIN, DICE_LEVEL_TWO},
                                           BlastCase{"seven", DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN}),
                         casename::ByWhat());

}  // namespace
