// The scripted first game on the headless stage: its board, what each step lets the player pick
// up and where it lets a die go, the marker and the hand, and the end that makes the next board a
// real game, with nothing charged, stored or saved on the way.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "board/SavedGameFile.h"
#include "core/StoredKeys.h"
#include "eng/Application.h"
#include "eng/Director.h"

namespace {

using board_test::BoardFixture;

// Both flags are set in the constructor because GoogleTest runs it before SetUp and before the
// test body. The helpers that assert return void, as ASSERT macros require; a failed assertion
// leaves only the helper, and the calling test goes on.
class TutorialTest : public BoardFixture {
protected:
    TutorialTest() {
        usesFreshProfile = true;
        startsTutorial = true;
    }
    RGame* game() const { return RGame::getInstance(); }
    eng::Vec2 boardToWorld(const eng::Vec2& p) const { return scene->getBoardLayer()->convertToWorldSpace(p); }
    // The trash slot's position is in the board layer's coordinates while touches are in world
    // coordinates, so it is converted first. The check that a die is held comes before the move,
    // so a step that refuses the die fails here and not later at the trash.
    void throwIntoTrash(int box) {
        pickUp(box);
        ASSERT_NE(scene->getHeldDice(), nullptr);
        moveHeldTo(boardToWorld(scene->getTrash().getSlot()->getPosition()));
        stage->touchUp(finger);
        stage->advance(0.5);
    }
    // The drag has to be running before the finger moves, so the press is held for a quarter of a
    // second and then checked.
    void grenadeOnto(int cellIndex) {
        eng::Sprite* icon = scene->getGrenade().getIcon();
        finger = boardToWorld(icon->getPosition());
        stage->touchDown(finger);
        stage->advance(0.25);
        ASSERT_TRUE(scene->getIsGrenadeDragging());
        // The finger moves by the gap between the icon's place at this moment and the cell, not
        // straight to the cell, because the icon need not sit under the finger once the drag has
        // begun. The division shortens the way a little: a gap of 101 units becomes 100 units of
        // finger travel.
        finger = finger + (cellInWorld(cellIndex) - boardToWorld(icon->getPosition())) / 1.01f;
        stage->touchMove(finger);
        stage->touchUp(finger);
        stage->advance(0.5);
    }
    /// Plays steps 1 and 2 as the hints ask.
    void placeBothDice() {
        // The order is fixed: the left die goes to cell 17 first, and the step must have become 2
        // before the right die is dropped on cell 14.
        dropOn(1, 17);
        stage->advance(2);
        ASSERT_EQ(scene->getTutorialStep(), 2);
        dropOn(2, 14);
        stage->advance(2);
        ASSERT_EQ(scene->getTutorialStep(), 3);
    }
};

TEST_F(TutorialTest, TheFirstBoardComesFromTheTutorialFileWithItsFirstStepShown) {
    ASSERT_TRUE(scene->getIsTutorialGame());
    EXPECT_EQ(scene->getTutorialStep(), 1);
    EXPECT_EQ(scene->getTutorialTargetCell(), 17);
    EXPECT_FALSE(cell(17).isAllocated);
    EXPECT_FALSE(cell(14).isAllocated);
    EXPECT_TRUE(cell(11).isAllocated);
    EXPECT_EQ(scene->getTrayDice(1)->getDiceLevel(), DICE_LEVEL_TWO);
    EXPECT_EQ(scene->getTrayDice(2)->getDiceLevel(), DICE_LEVEL_ONE);
    eng::ImageView* marker = scene->getTutorial().getMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getPosition(), scene->getCellSprite(17)->getPosition());
    EXPECT_NEAR(marker->getScale(), scene->getTrayDiceScale(), 0.001f);
    eng::Label* hint = scene->getTutorial().getHint();
    EXPECT_EQ(hint->getString(), "Drag and drop the dice onto grid\n to make a larger number");
    // The English text is set in every language and only its visibility depends on the language,
    // so the string check above holds on any machine.
    EXPECT_EQ(hint->isVisible(), eng::Application::getCurrentLanguageCode() == "en");
    EXPECT_EQ(scene->getHud().getHomeButton()->getOpacity(), 0) << "the HUD stays out of sight";
    EXPECT_GT(scene->getTrayDice(2)->getShadeOverlay()->getOpacity(), 0) << "the right die waits dimmed";
    EXPECT_GT(scene->getTutorial().getHand()->getNumberOfRunningActions(), 0u) << "the hand shows the drag";
}

TEST_F(TutorialTest, StepOneTakesOnlyTheLeftDieAndOnlyOnItsCell) {
    pickUp(2);
    EXPECT_EQ(scene->getHeldDice(), nullptr) << "the right die waits";
    // The touch is ended even though no die was picked up, so that the next drop begins with a
    // fresh press.
    stage->touchUp(finger);
    // The sum gives cell 10, the one checked below, while the target of this step is cell 17.
    dropOn(1, 16 - 6 * 1);  // an empty cell beside the target
    stage->advance(0.5);
    EXPECT_FALSE(cell(10).isAllocated);
    EXPECT_EQ(scene->getTutorialStep(), 1);
    // A refused die must be back at its starting point in the tray within the half second.
    EXPECT_EQ(scene->getTrayDice(1)->getPosition(), scene->getTrayDice(1)->getInitialPoint());
}

TEST_F(TutorialTest, TheFourStepsLeadToTheEndAndChargeStoreAndSaveNothing) {
    // A saved game left from before would make the check at the end fail, so it is removed first.
    // The two flags are likewise put to false, and coins and XP are noted before the first move.
    board::SavedGameFile().remove();
    game()->setUserDataBoolForKey(keys::kTrashUsed, false);
    game()->setUserDataBoolForKey(keys::kGrenadeUsed, false);
    const int coins = game()->getCoinsCount();
    const int xp = game()->getPlayerXp();

    placeBothDice();
    EXPECT_EQ(scene->getTutorialTargetCell(), -1);
    EXPECT_EQ(scene->getTutorial().getMarker(), nullptr);

    // This is cell 3. The refused drop must leave both the step and the left die as they were,
    // since the same die is used again below.
    dropOn(1, 0 + 3);  // the grid takes no die in the trash step
    stage->advance(0.5);
    EXPECT_EQ(scene->getTutorialStep(), 3);
    // Picking the die up and letting it go outside the trash must not use it up either;
    // throwIntoTrash then checks that it can be held again.
    pickUp(1);
    stage->touchUp(finger);
    stage->advance(0.3);
    throwIntoTrash(1);
    EXPECT_EQ(scene->getTutorialStep(), 4);

    pickUp(1);
    EXPECT_EQ(scene->getHeldDice(), nullptr) << "only the grenade in the last step";
    stage->touchUp(finger);
    // Without this check the test below would also pass on a cell that was empty before the
    // grenade came.
    ASSERT_TRUE(cell(14).isAllocated);
    grenadeOnto(14);
    EXPECT_FALSE(cell(14).isAllocated);
    stage->advance(1.5);
    EXPECT_TRUE(scene->getIsResultPanelShown()) << "the end panel";
    EXPECT_FALSE(game()->getTutorial());
    // Only 2 s of stage time have passed since the grenade was let go, 0.5 s in grenadeOnto and
    // 1.5 s here, so a write delayed by 5 s would not be on disk yet.
    const eng::ValueMap stored = storedOnDisk();
    ASSERT_TRUE(stored.count(keys::kTutorial)) << "the end is written at once, not 5 s later";
    EXPECT_FALSE(stored.at(keys::kTutorial).asBool());

    EXPECT_EQ(game()->getCoinsCount(), coins);
    EXPECT_EQ(game()->getPlayerXp(), xp);
    EXPECT_FALSE(game()->getUserDataBoolForKey(keys::kTrashUsed, false));
    EXPECT_FALSE(game()->getUserDataBoolForKey(keys::kGrenadeUsed, false));
    EXPECT_FALSE(board::SavedGameFile().exists());
    int completed = 0;
    // Each matching call adds 1 and each other call 0, so reporting the end twice fails as well as
    // not reporting it.
    for (const auto& call : host->callsTo("trackEvent"))
        completed += std::get<std::string>(call.arguments.at(0)) == "tutorial_completed";
    EXPECT_EQ(completed, 1);
}

TEST_F(TutorialTest, LeavingDuringTheTutorialStartsItAgainAtStepOne) {
    dropOn(1, 17);
    stage->advance(2);
    ASSERT_EQ(scene->getTutorialStep(), 2);
    stage->pressKey(eng::KeyCode::BACK);
    stage->advance(1);
    ASSERT_NE(eng::Director::getInstance()->getRunningScene(), scene);
    EXPECT_TRUE(game()->getTutorial()) << "only the end panel clears the tutorial";
    // The checks below read the scene that this call starts. The die dropped on cell 17 before
    // leaving must not show up there.
    startBoard();
    EXPECT_TRUE(scene->getIsTutorialGame());
    EXPECT_EQ(scene->getTutorialStep(), 1);
    EXPECT_FALSE(cell(17).isAllocated) << "the tutorial board again, not a saved game";
}

}  // namespace
