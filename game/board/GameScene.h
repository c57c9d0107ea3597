#pragma once
// The endless board: the 6 × 6 grid with its cells and dice, the tray of two, picking up, dragging
// and dropping a die, the placing preview, and the merges, chains and seven blasts that follow a drop.
//
// The board's rules without pictures (the merge search, the new-dice rule, the layout) live in
// plain functions beside this class; the scene calls them and animates what they decide.
#include <map>
#include <string>
#include <vector>

#include "app/RScene.h"
#include "board/BoardGrid.h"
#include "board/BoardLayout.h"
#include "board/DiceElement.h"
#include "board/MergeSearch.h"
#include "eng/Event.h"
#include "eng/EventListener.h"
#include "eng/Scene.h"

class RGame;

/// The scene of the endless game.
class GameScene : public RScene {
public:
    /// Builds the board scene and starts a game on it; null when the set-up fails.
    static GameScene* createScene();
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
    /// Checks the die on cell `cellIndex` for a merge and plays it, or ends the move. The flag is unused.
    void getInfectedElements(int cellIndex, bool unused);
    /// Blows away the merged seven on `cell` and empties the cell.
    void diceFinalAction(const GameGridCell& cell);
    /// Puts a die of `type` and `level` on the empty cell `cellIndex` without checking for merges
    /// (restoring and scripted boards); the die shows its dots at once. Null when the cell is taken.
    DiceElement* putDiceOnCell(int cellIndex, DICE_TYPE type, DICE_LEVEL level);

    // Where later parts of the game take over.
    /// Shows the points of the move's merges (`mergeScores`) and adds them to the score.
    virtual void scoreDisplayAnimation();
    /// The check after every move: ends the game when the grid is full; returns whether it is.
    virtual bool checkGameOverCondition();
    /// Writes the unfinished game to the saved-game file.
    virtual void saveTheGameProgress();

    // What the board shows, for the parts that build on it and for tests.
    const board::GridCells& getGridCells() const { return gridCells; }
    const board::BoardLayout& getBoardLayout() const { return layout; }
    eng::Layer* getMainLayer() const { return mainLayer.get(); }
    eng::LayerColor* getBoardLayer() const { return boardLayer.get(); }
    eng::LayerColor* getGridLayer() const { return gridLayer.get(); }
    eng::Sprite* getCellSprite(int cellIndex) const;
    /// The tray die with box number 1 (left) or 2 (right).
    DiceElement* getTrayDice(int boxNumber) const;
    DiceElement* getHeldDice() const { return heldDice.get(); }
    DiceElement* getPreviewDice() const { return previewDice.get(); }
    int getHoveredCellIndex() const { return hoveredCellIndex; }
    bool getIsTouchActive() const { return isTouchActive; }
    float getTrayDiceScale() const { return trayDiceScale; }
    const std::vector<eng::RefPtr<DiceElement>>& getWobblingDice() const { return wobblingDice; }
    const std::vector<int>& getMergeScores() const { return mergeScores; }
    /// Moves whose merges are still playing.
    std::size_t getResolvingMoveCount() const { return mergeChains.size(); }
    /// Dice placed in this game.
    int getGameMoves() const { return gameMoves; }
    /// The running experience total of this visit.
    int getSessionXp() const { return sessionXp; }
    /// Whether the last per-move check found the grid full.
    bool getIsGameFinished() const { return isGameFinished; }

    /// Schedule key of the chain check after a merge.
    static constexpr const char* kCheckingNextKey = "CheckingNext";
    /// Schedule key of the raise sound of fours and up.
    static constexpr const char* kMergeSoundKey = "mergeSoundPlay";
    /// Schedule key of the placing preview.
    static constexpr const char* kPlacingTimerKey = "placingTimerUpdate";
    /// Schedule key of the entrance's dots.
    static constexpr const char* kShowDotsKey = "showDotsAnimation";
    /// Tag of the preview's wobble action on a grid die.
    static constexpr int kWobbleActionTag = 0x5742;

private:
    // One move whose merges are playing: the die it placed, its cell and the points of its merges.
    struct MergeChain {
        eng::RefPtr<DiceElement> dice;
        int cellIndex = -1;
        std::vector<int> scores;
        std::string checkKey;
    };

    void applyLayout();
    void buildGrid();
    void buildTray();
    void startFreshGame();
    void boardEntranceAnimation();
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

    int chainFor(DiceElement* dice, int cellIndex);
    void startMergingDie(const GameGridCell& member, int wave, const board::MergeTiming& timing,
                         const eng::Color3B& newColor);
    void raiseMergedDice(int chainId);
    void runChainCheck(int chainId);
    void endMove(int chainId, bool runMoveCheck);
    std::string freeKey(const char* base, int chainId) const;

protected:
    /// Plays one of the board's sounds (when sound is on).
    virtual void playBoardSound(const std::string& file);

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

    // Fields of the game as a whole that the board reads and writes.
    int sessionXp = 0;
    int gameMoves = 0;
    bool isGameFinished = false;
    bool isResultPanelShown = false;
    bool isTapToClear = false;
    bool isTutorialGame = false;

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

    std::map<int, MergeChain> mergeChains;
    int nextChainId = 1;
    std::vector<eng::RefPtr<eng::EventListenerTouchOneByOne>> touchListeners;
};
