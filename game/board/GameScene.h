#pragma once
// The endless board: the 6 × 6 grid with its cells and dice, the tray of two, picking up, dragging
// and dropping a die, the placing preview, and the merges, chains and seven blasts that follow a drop.
//
// The board's rules without pictures (the merge search, the move rules, the new-dice rule, the
// layout) live in plain functions beside this class. When the player lets go, the scene asks the
// instant rules for the move's whole outcome, keeps it in the saved game at once and plays it back
// as animation (MovePlayback); a restart or leaving ends the playback, never the move.
//
// The scene conducts its pieces: the HUD, the power-ups, the playback, the result panels
// (ResultFlow), the tutorial guide, the saved-game file. Its own source files follow its concerns:
// GameScene.cpp the set-up, the touches and the session; GameSceneMerges.cpp the preview and the
// merges; GameSceneResults.cpp the panels and the offers at the end of a move;
// GameScenePowerUps.cpp the trash and the grenade; GameSceneTutorial.cpp the scripted first game.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/RScene.h"
#include "board/BoardConfig.h"
#include "board/BoardGrid.h"
#include "board/BoardHud.h"
#include "board/BoardLayout.h"
#include "board/DiceElement.h"
#include "board/GrenadeControl.h"
#include "board/MergeSearch.h"
#include "board/MoveRules.h"
#include "board/MovePlayback.h"
#include "board/ResultFlow.h"
#include "board/ReplayRecorder.h"
#include "board/SavedGameFile.h"
#include "board/TapToClearOverlay.h"
#include "board/TrashCan.h"
#include "board/TutorialGuide.h"
#include "eng/Event.h"
#include "eng/EventListener.h"
#include "eng/ParticleSystem.h"
#include "eng/Scene.h"
#include "eng/Widget.h"
#include "app/RDialog.h"

class RGame;

/// The scene of the endless game.
class GameScene : public RScene {
public:
    /// Builds the board scene and starts a game on it; null when the set-up fails.
    static GameScene* createScene();
    /// Starts loading in the background the pictures a board built in the current theme draws
    /// and no texture holds (the wood theme's grid, which the home screen lets go of), so that the
    /// board does not decode them on the main thread while it is built. For a screen that starts
    /// leaving for a board (endless or challenge); a board built before the load ends waits for
    /// that same decode rather than starting another.
    static void preloadPictures();
    GameScene();
    ~GameScene() override;
    /// The set-up: layout, grid, tray, then the start of a game.
    bool init() override;
    /// Installs the board's touch listeners after the scene base's own steps.
    void onEnter() override;
    /// Removes the board's touch listeners, then the scene base's own steps.
    void onExit() override;

    // Touch routing.
    /// Picks up a tray die; claims the touch only after a pick-up (or in tap-to-clear mode).
    bool onTouchBeganItems(eng::Touch* touch, eng::Event* event);
    /// Drags the held die and keeps the hovered cell, the preview and the placing timer up to date.
    void onTouchMoveItems(eng::Touch* touch, eng::Event* event);
    /// Drops the held die on the hovered cell, or sends it back to the tray.
    void onTouchEndItems(eng::Touch* touch, eng::Event* event);
    /// A touch taken away (the window lost focus): the held die goes back, nothing is placed.
    void onTouchCancelItems(eng::Touch* touch, eng::Event* event);

    // The board.
    /// The grid summary: one record per kind and value on the grid.
    std::vector<GridDiceDetails> getDiceDetailsInGrid() const;
    /// The placing preview: sets wobbling the dice that a drop on the hovered cell would merge.
    void placingTimerUpdate();
    /// Stops the preview's wobble and puts each wobbling die back on its cell.
    void stopDiceAnimation();
    /// The merge search from `start`; fills `visitedCells`, `mergeGroup` and `mergeWaves`.
    void getAdjacentInfectedElements(const GameGridCell& start, bool requireOccupied);
    /// Decides the merges the die on cell `cellIndex` makes now (and the chain after them) and
    /// plays them back, or ends the move. The flag is unused.
    void getInfectedElements(int cellIndex, bool unused);
    /// Blows away the merged seven on `cell` and empties the cell.
    void diceFinalAction(const GameGridCell& cell);
    /// Puts a die of `type` and `level` on the empty cell `cellIndex` without checking for merges
    /// (restoring and scripted boards); the die shows its dots at once. Null when the cell is taken.
    DiceElement* putDiceOnCell(int cellIndex, DICE_TYPE type, DICE_LEVEL level);

    // Scoring.
    /// Ends a move's scoring: adds n · s of the move's merges to the score, shows the combo and
    /// raises the best score.
    virtual void scoreDisplayAnimation();
    /// One tick of the score label counting up to the score.
    void scoreCountUpdate();
    /// One step of the coin label counting to the balance.
    void coinCountUpdate();

    // The game session.
    /// The check after every move: ends the game when the grid is full, announces a level, saves
    /// the game and makes the offers; returns whether the grid is full.
    virtual bool checkGameOverCondition();
    /// Writes the unfinished game to the saved-game file (in the background).
    virtual void saveTheGameProgress();
    /// Restores the unfinished game, or starts a fresh one, then plays the entrance.
    virtual void readSavedGameProgress();
    /// Starts the scripted first game: the tutorial board, step 1, the hint, the marker and the hand.
    virtual void readTutorialGame();
    /// Takes in the tutorial step the player has just done and moves on to the next.
    void tutorialProgress();
    /// Starts the hand's drag of the current tutorial step (while the hint may run).
    void handDraggingAnimationStart();
    /// Stops the hand and keeps it from starting again until the next step.
    void handDraggingAnimationStop();
    /// Shows the tutorial's end panel.
    void tutorialComplete();
    /// The one handler of the HUD's and the panels' buttons, by the sender's tag.
    void buttonTouchEvent(eng::Ref* sender, eng::Widget::TouchEventType type);
    /// Does nothing: every button goes through buttonTouchEvent.
    void handleClick(eng::Ref*) {}
    /// What the button with `tag` does when it is released.
    virtual void buttonAction(int tag);
    /// One second more on the board.
    void gameTimerUpdate() { ++boardSeconds; }
    /// The menu's close: a reset records the score and starts a new game.
    void dialogCloseEvent(RDialog::D_EventType event);
    /// Starts a new game on the same board.
    void puzzleRestart();
    /// Animates the board out, then leaves it (leaveBoard).
    virtual void exitAnimation();
    void onBackButtonPressed() override;
    void onNewCustomEvent(std::string name) override;

    // Result panels.
    /// Opens the game-over panel.
    virtual void gameOver();
    /// Opens the level-up panel when the level is above the one last announced.
    virtual void levelUp();
    /// The keep-playing continue: the board goes into tap-to-clear.
    void gameOverRecovery();
    /// Closes the panel on the overlay.
    void closeResultPanel();
    /// Removes the saved-game file, if there is one (and the board keeps one).
    void deleteSavedGame();

    // Trash and grenade.
    /// Throws tray die `boxNumber` (1 or 2) into the trash, when the coins allow it.
    void diceToTrashAction(int boxNumber);
    /// Blows the die of `cell` away (the caller charges for it).
    void diceToGrenadeAction(GameGridCell cell);
    /// Opens the trash's lid.
    void applyTrashButtonAnimation() { trash.applyTrashButtonAnimation(); }
    /// The grenade hint: the grenade calls attention to itself once per game.
    void grenadeTutorialAnimation();
    /// Closes the trash's lid.
    void stopTrashButtonAnimation() { trash.stopTrashButtonAnimation(); }

    // What the board shows, for the parts that build on it and for tests.
    const board::GridCells& getGridCells() const { return gridCells; }
    const board::BoardLayout& getBoardLayout() const { return layout; }
    eng::Layer* getMainLayer() const { return mainLayer.get(); }
    eng::LayerColor* getBoardLayer() const { return boardLayer.get(); }
    eng::LayerColor* getGridLayer() const { return gridLayer.get(); }
    eng::Sprite* getCellSprite(int cellIndex) const;
    /// The tray die with box number 1 (left) or 2 (right).
    DiceElement* getTrayDice(int boxNumber) const;
    /// The new die drawn for tray box `boxNumber` by a throw whose die is still on its way back.
    std::optional<board::DrawnDice> getThrownDiceRedraw(int boxNumber) const {
        return boxNumber == 1 || boxNumber == 2 ? thrownDiceRedraw[boxNumber - 1] : std::nullopt;
    }
    DiceElement* getHeldDice() const { return heldDice.get(); }
    DiceElement* getPreviewDice() const { return previewDice.get(); }
    int getHoveredCellIndex() const { return hoveredCellIndex; }
    bool getIsTouchActive() const { return isTouchActive; }
    float getTrayDiceScale() const { return trayDiceScale; }
    const std::vector<eng::RefPtr<DiceElement>>& getWobblingDice() const { return wobblingDice; }
    const std::vector<int>& getMergeScores() const { return mergeScores; }
    /// Moves whose merges are still playing (one at the most: a new move first finishes the last).
    std::size_t getResolvingMoveCount() const { return playback.isPlaying() ? 1 : 0; }
    /// Dice placed in this game.
    int getGameMoves() const { return gameMoves; }
    /// The running experience total of this visit.
    int getSessionXp() const { return sessionXp; }
    /// Whether the last per-move check found the grid full.
    bool getIsGameFinished() const { return isGameFinished; }
    int getCurrentScore() const { return currentScore; }
    int getShownLevel() const { return shownLevel; }
    int getVideoOfferMoves() const { return videoOfferMoves; }
    int getBoardSeconds() const { return boardSeconds; }
    bool getLastChanceAvailable() const { return lastChanceAvailable; }
    bool getGrenadeHintShown() const { return grenadeHintShown; }
    bool getIsResultPanelShown() const { return isResultPanelShown; }
    bool getIsTapToClear() const { return isTapToClear; }
    int getTapToClearCount() const { return tapToClearCount; }
    bool getIsDiceOverTrash() const { return isDiceOverTrash; }
    bool getIsGrenadeDragging() const { return isGrenadeDragging; }
    bool getSkipHomeAd() const { return skipHomeAd; }
    bool getInterstitialPopupPending() const { return interstitialPopupPending; }
    bool getIsTutorialGame() const { return isTutorialGame; }
    int getTutorialStep() const { return tutorialStep; }
    int getTutorialTargetCell() const { return tutorialTargetCell; }
    const board::TutorialGuide& getTutorial() const { return tutorial; }
    board::BoardHud& getHud() { return hud; }
    const board::TrashCan& getTrash() const { return trash; }
    const board::GrenadeControl& getGrenade() const { return grenade; }
    const board::TapToClearOverlay& getTapToClearOverlay() const { return tapToClear; }
    /// The game-over or level-up panel (empty while none is shown).
    const board::ResultPanel& getResultPanel() const { return results.getPanel(); }
    /// The particle system of the last grenade blast, or null.
    eng::ParticleSystem* getLastBlast() const { return lastBlast.get(); }
    const board::BoardConfig& getConfig() const { return config; }
    /// The recording of the game on this board.
    const board::ReplayRecorder& getReplayRecorder() const { return replay; }

    /// Schedule key of the chain check after a merge.
    static constexpr const char* kCheckingNextKey = board::MovePlayback::kCheckingNextKey;
    /// Schedule key of the raise sound of fours and up.
    static constexpr const char* kMergeSoundKey = board::MovePlayback::kMergeSoundKey;
    /// Schedule key of the placing preview.
    static constexpr const char* kPlacingTimerKey = "placingTimerUpdate";
    /// Schedule key of the entrance's dots.
    static constexpr const char* kShowDotsKey = "showDotsAnimation";
    /// Tag of the preview's wobble action on a grid die.
    static constexpr int kWobbleActionTag = 0x5742;
    /// Schedule keys of the session.
    static constexpr const char* kGoToHomeKey = "GS_goToHomeScreen";
    static constexpr const char* kShowDiceKey = "showDiceAnimation";
    static constexpr const char* kScoreCountKey = "scoreCountUpdate";
    static constexpr const char* kCoinCountKey = "coinCountUpdate";
    static constexpr const char* kGameTimerKey = "gameTimerUpdate";
    static constexpr const char* kMoveCheckKey = "checkGameOverCondition";
    static constexpr const char* kRecoveryKey = "gameOverRecovery";
    static constexpr const char* kRateAppKey = "RateAppPopUp";
    /// Schedule keys of the tutorial's end title: its letters fall in, then hop.
    static constexpr const char* kTutorialFallingKey = "GS_TU_Falling_Animation";
    static constexpr const char* kTutorialAnimationKey = "GS_TU_Animation";
    /// The sound of a seven blast, also the tutorial's end.
    static constexpr const char* kBlastSound = board::MovePlayback::kBlastSound;
    /// The z-order of a grenade icon lifted off its slot (dragged, or showing its hint).
    static constexpr int kGrenadeDragZ = 20;
    /// Tags of the panels' buttons.
    static constexpr int kGameOverContinueTag = board::ResultPanel::kGameOverContinueTag;
    static constexpr int kLevelUpContinueTag = board::ResultPanel::kLevelUpContinueTag;
    static constexpr int kPlayGameTag = 36;
    static constexpr int kLevelUpBonusTag = board::ResultPanel::kBonusTag;
    static constexpr int kRankingTag = board::ResultPanel::kRankingTag;
    static constexpr int kKeepPlayingTag = board::ResultPanel::kKeepPlayingTag;
    /// Moves between two video-for-coins offers, while the player accepts them and after a refusal.
    static constexpr int kVideoOfferMoves = 30;
    static constexpr int kRefusedVideoOfferMoves = 150;
    /// Empty cells at which the grenade hint runs.
    static constexpr int kGrenadeHintEmptyCells = 5;
    /// Seconds on the board after which leaving counts as coming from the game.
    static constexpr int kCountedVisitSeconds = 30;

private:
    void applyLayout();
    void buildGrid();
    void buildTray();
    void startGame();
    void restoreSavedGame(const board::SavedGame& saved, bool isTrayRestored[2], bool withCounters);
    void restartHandHintSoon();
    DiceElement* makeGridDice(int cellIndex, DICE_TYPE type, DICE_LEVEL level, bool showsDots);
    void buildHud();
    void buildPowerUps();
    bool pickUpGrenade(const eng::Vec2& touchInBoard);
    void moveGrenadeOverGrid();
    void dropGrenade();
    bool keepDiceOverTrash();
    void resetDiceOverTrash();
    void refuseTrashInTutorial();
    void tapToClearAt(const eng::Vec2& world);
    board::PanelMetrics panelMetrics() const;
    board::PanelValues panelValues() const;
    void trackGameOver();
    void trackLevelUp(int level);
    void trackPowerUpUse(const char* event, int coins);
    int occupiedCellUnderGrenade(const eng::Vec2& pointInGrid, bool checkSprite) const;
    void rateAppRule();
    /// The offers of a move that announced no level: a video for coins, or the interstitial prompt.
    void makeOffersAfterMove();
    /// What a result panel's button with `tag` does; false for the other buttons.
    bool resultButtonAction(int tag);
    void showBonusAndLeave();
    void installTouchListeners();
    void removeTouchListeners();

    bool pickUpTrayDice(DiceElement* dice, const eng::Vec2& touchInBoard);
    void dropHeldDice(int cellIndex);
    void sendHeldDiceBack();
    int hoveredCellAt(const eng::Vec2& pointInGrid) const;
    eng::Vec2 boardToGrid(const eng::Vec2& pointInBoard) const;
    void showPreviewOn(int cellIndex);
    void removePreviewDice();
    void stopWobbleOf(DiceElement* dice);

    board::MovePlayback::Hooks playbackHooks();
    void endMove(const std::vector<int>& scores, bool runMoveCheck);

protected:
    /// Plays one of the board's sounds (when sound is on).
    virtual void playBoardSound(const std::string& file);

    // What a board built on this machinery changes: its settings (set in its constructor) and
    // these steps, which the endless board fills in.
    /// Starts play once the board is built: the tutorial or the saved game, the visit's clock.
    virtual void startSession();
    /// Leaving the stage, after the touch listeners are gone: the score report and the last save.
    virtual void onLeavingStage();
    /// Where the board goes when its exit animation is over: the home screen.
    virtual void leaveBoard();
    /// Whether a die may be dropped on the grid now (the endless board always lets it).
    virtual bool acceptsDrop() const { return true; }
    /// One merge resolved: the dice of `type` and `level` merged (before the result rises).
    virtual void onMergeResolved(DICE_TYPE type, DICE_LEVEL level) {}
    /// The last tap of tap-to-clear has removed the overlay.
    virtual void onTapToClearEnded() {}
    /// Too few coins for the trash or the grenade: the out-of-coins dialog.
    virtual void offerCoins();
    /// The entrance of the grid, the tray, the HUD and the power-ups.
    void boardEntranceAnimation();
    /// Puts the board into tap-to-clear: the overlay and a count from 0.
    void startTapToClear();
    /// Brings the move that is still playing to its end at once, without its pictures: the dice
    /// stand as the rules decided and its points are scored. With `endsMove` the per-move check
    /// follows as after a played move; without (a restart, leaving) it does not.
    void finishPlayback(bool endsMove);

    board::BoardConfig config;

private:
    // Board fields.
    int gridColumns = board::kGridColumns;
    int gridRows = board::kGridRows;
    float cellPitch = board::kCellPitch;
    float cellDiceSize = board::kCellDiceSize;
    float boardHeight = 1000;
    float boardCentreY = 0;
    float boardScale = 1;
    float gridCentreY = 0;
    float trayY = 0;
    float trayLeftX = 0;
    float trayRightX = 0;
    float trayDiceScale = 1;

protected:
    // Fields of the game session.
    float topBarOffset = 100;
    int currentScore = 0;
    int sessionXp = 0;
    int shownLevel = 1;
    int gameMoves = 0;
    int totalClearedCell = 0;
    int videoOfferMoves = 0;
    int boardSeconds = 0;
    bool lastChanceAvailable = true;
    bool grenadeHintShown = false;
    bool interstitialPopupPending = false;
    bool skipHomeAd = false;
    bool isSavingGame = false;
    bool isGameFinished = false;
    bool isResultPanelShown = false;
    /// The game-over bonus video has paid its coins: the panel takes no second press.
    bool isBonusPaid = false;
    bool isTapToClear = false;
    int tapToClearCount = 0;
    int tapToClearTotal = 7;
    bool isTutorialGame = false;
    int tutorialStep = 0;
    int tutorialTargetCell = -1;
    bool handHintRunning = false;
    board::TutorialGuide tutorial;
    /// Set once the exit animation has begun: the board takes no more input.
    bool isLeaving = false;

private:
    // Trash and grenade.
    float buttonScale = board::PowerUpControl::kButtonScale;
    bool isDiceOverTrash = false;
    bool isGrenadeDragging = false;
    eng::Vec2 grenadeHomePoint;

    board::BoardLayout layout;
    /// The layer above the background that holds the board (and, later, the heads-up display).
    eng::RefPtr<eng::Layer> mainLayer;
    eng::RefPtr<eng::LayerColor> boardLayer;
    eng::RefPtr<eng::LayerColor> gridLayer;
    board::GridCells gridCells;
    std::map<int, eng::RefPtr<eng::Sprite>> cellSprites;
    eng::RefPtr<DiceElement> trayDice[2];
    eng::RefPtr<DiceElement> heldDice;
    bool isTouchActive = false;
    int hoveredCellIndex = -1;
    eng::RefPtr<DiceElement> previewDice;
    std::vector<eng::RefPtr<DiceElement>> wobblingDice;
    std::vector<int> visitedCells;
    std::vector<GameGridCell> mergeGroup;
    board::MergeWaves mergeWaves;
    std::vector<int> mergeScores;

    board::SavedGameFile savedGame;
    board::ReplayRecorder replay;
    board::BoardHud hud;
    board::TrashCan trash;
    board::GrenadeControl grenade;
    board::TapToClearOverlay tapToClear;
    board::ResultFlow results;
    eng::RefPtr<eng::ParticleSystem> lastBlast;

    /// The decided move whose merges are playing, if one is.
    board::MovePlayback playback{gridCells, *this, playbackHooks()};
    /// The new die of a tray box whose die is still on its way back from the trash.
    std::optional<board::DrawnDice> thrownDiceRedraw[2];
    bool isPlacingDice = false;
    bool hasDeferredMoveEnd = false;
    std::vector<int> deferredMoveScores;
    std::vector<eng::RefPtr<eng::EventListenerTouchOneByOne>> touchListeners;
};
