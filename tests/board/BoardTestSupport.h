#pragma once
// What the board tests share: pictures for every frame a die uses, the game object on a fresh
// profile, a board scene that records its sounds and the ends of moves, and a fixture that drives it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/GameScene.h"
#include "core/RGame.h"
#include "eng/HeadlessStage.h"
#include "eng/RecordingJniBackend.h"
#include "eng/ScratchFiles.h"
#include "eng/Value.h"

namespace board_test {

/// Loads a small texture with a frame for every sheet picture the board and the dice use.
void addBoardFrames();
/// Points the game at an empty writable folder and selects `theme` with difficulty 45.
/// Points the game at `profileFolder` (empty: the shared folder of this test program) and
/// selects `theme` with difficulty 45.
void prepareGame(GAME_THEME theme, const std::string& profileFolder = "");

/// The board with its sounds and the ends of its moves written down.
class RecordingGameScene : public GameScene {
public:
    static RecordingGameScene* create() { return eng::createAutoreleased<RecordingGameScene>(); }

    void scoreDisplayAnimation() override;
    bool checkGameOverCondition() override;

    /// Every sound asked for, in order.
    std::vector<std::string> sounds;
    /// The merge points each ended move showed.
    std::vector<std::vector<int>> shownScores;
    int moveChecks = 0;

protected:
    void playBoardSound(const std::string& file) override { sounds.push_back(file); }
};

/// A running board on the headless stage, its entrance over, with helpers to set up the grid
/// and drag tray dice.
class BoardFixture : public ::testing::Test {
protected:
    explicit BoardFixture(GAME_THEME theme = GAME_THEME_DARK, eng::Size frame = eng::Size(1080, 1920))
        : theme(theme), frame(frame) {}
    void SetUp() override;
    void TearDown() override;
    /// Throws the board away and builds a new one from the fixture's seed.
    void startBoard();
    /// Makes the board scene startBoard runs: a recording endless board (also kept in `scene`).
    virtual GameScene* createBoard();

    /// Gives tray die `box` (1 or 2) the kind and value.
    void setTray(int box, DICE_TYPE type, DICE_LEVEL level);
    /// Puts dice on cells without merging them.
    void put(int cellIndex, DICE_LEVEL level, DICE_TYPE type = DICE_TYPE_COLORED);
    /// The world point of a cell's centre.
    eng::Vec2 cellInWorld(int cellIndex) const;
    /// Picks tray die `box` up and waits for the lift; the finger stays down.
    void pickUp(int box);
    /// Moves the finger so that the held die's centre lands on `world`.
    void moveHeldTo(const eng::Vec2& world);
    /// Picks up tray die `box`, drags it onto cell `cellIndex` and lets go.
    void dropOn(int box, int cellIndex);
    /// The cell record.
    const GameGridCell& cell(int cellIndex) const { return board->getGridCells().at(cellIndex); }
    /// Whether a sound was asked for.
    bool played(const std::string& file) const;
    /// Checks that every record agrees with the dice standing on the grid.
    void expectRecordsAgreeWithDice() const;
    /// The dice standing in the grid node (preview and dice on their way out excluded).
    std::vector<DiceElement*> standingDice() const;
    /// Sets the player's balance to exactly `coins`.
    void setCoins(int coins);
    /// Puts the player at the start of a level so long (level 200 or above: 2 412 dice or more to
    /// the next) that no level-up panel stops the games of a test; the player's experience only
    /// ever grows, so each call moves on to the next such level. Call it before startBoard().
    static void skipToALongLevel();
    /// The settings file as it is on disk now: what a program killed at this moment leaves.
    static eng::ValueMap storedOnDisk();
    /// Fills every cell but those listed with dice that cannot merge with each other.
    void fillAllBut(std::initializer_list<int> emptyCells);

    GAME_THEME theme;
    eng::Size frame;
    std::unique_ptr<eng::HeadlessStage> stage;
    std::shared_ptr<eng::jni::RecordingJniBackend> host;
    /// The host calls the board made while it started (the host's record starts empty after it).
    std::vector<eng::jni::StaticCall> startCalls;
    /// Called with each new board before its first frame (a replay attaches its player here).
    std::function<void(GameScene*)> onBoardBuilt;
    /// The seed of the shared random engine when the board is built.
    std::uint32_t boardSeed = 20261223;
    /// Each test on a profile of its own (a fresh game object and settings).
    bool usesFreshProfile = false;
    /// The next startBoard() restores the saved game the last board left (off: a fresh game).
    bool keepsSavedGame = false;
    /// The board runs the tutorial (the player is new); off: a player who has done it.
    bool startsTutorial = false;
    std::unique_ptr<eng::testing::ScratchFolder> profile;
    /// A writable folder the test names itself (a child process plays in its parent's); it goes
    /// before the fresh profile.
    std::string profileFolder;
    /// The running board, and the same as a recording endless board when it is one.
    GameScene* board = nullptr;
    RecordingGameScene* scene = nullptr;
    eng::Vec2 finger;
};

}  // namespace board_test
