/*
 * Runs the playing board: lays out the scene, restores or draws the dice, turns touches into moves
 * and keeps the saved game. init builds the layers and starts the session; from then on touches
 * and timers drive everything. A drag goes from touch began through moved to ended, where
 * dropHeldDice has the rules decide the whole move on a copy of the board and hands the result to
 * playback, which shows it. gridCells holds the logical board and cellSprites the cell pictures,
 * both keyed by cell index. Ending a move leads to checkGameOverCondition, which ends the game or
 * saves it.
 */
#include "board/GameScene.h"

#include "app/Screens.h"
#include "board/BoardSnapshot.h"
#include "board/GameSceneShared.h"
#include "board/MoveRules.h"
#include "board/ScoreRules.h"
#include "board/StepAnimation.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "eng/TextureCache.h"
#include "core/StoredKeys.h"
#include "eng/Actions.h"
#include "eng/Director.h"
#include "eng/EventDispatcher.h"
#include "eng/UserDefault.h"
#include "host/HostBridge.h"
#include "ui/MenuDialog.h"
#include "ui/ScoreDialog.h"
#include "ui/ShopDialog.h"

namespace {

using namespace board::scene;

// The board layer is an invisible colour layer; its colour only shows when debugging the layout.
const eng::Color4B kBoardLayerColor(22, 247, 242, 0);
const eng::Color4B kGridLayerColor(0, 0, 0, 0);
const char* const kCellFrame = "dice.png";
const char* const kWoodGridImage = "grid.webp";
constexpr float kWoodGridMargin = 8;
// Out of 255, so the cells are almost invisible over the wooden picture; their sprites are still
// needed, because drops are tested against their bounding boxes.
constexpr std::uint8_t kWoodCellOpacity = 8;
constexpr float kCellRestScale = 1;

constexpr int kMainLayerZ = 1;
constexpr int kCellZ = 0;
constexpr int kGridDiceZ = 0;
// Order inside the board layer, so a lifted die is drawn above the grid layer, which is added
// without an order of its own.
constexpr int kHeldZ = 20;

// Picking up: the grown hit box of a tray die, the lift toward the finger.
constexpr float kLiftSeconds = 0.2f;
// The held piece travels slightly farther than the finger: a drag of 200 units carries it 202.
constexpr float kDragFactor = 1.01f;

// How long a held die has to stay over the same free cell before placingTimerUpdate runs.
constexpr float kPlacingDelay = 0.3f;

constexpr float kEntranceDelay = 0.375f;
// Counted from the start of the entrance, like the delay above: growing begins at 0.375 s and the
// dots follow about 0.46 s later.
constexpr float kEntranceDotsDelay = 5.0f / 6.0f;

// The session: the HUD's inset in the wood theme, the press of a HUD button, leaving and the restart.
constexpr float kWoodTopBarOffset = 115;
constexpr float kPressedScale = 1.1f;
constexpr float kPressSeconds = 0.1f;
constexpr float kGoToHomeDelay = 11.0f / 24.0f;
// The restart's three times run from one start: the old board fades for 0.125 s, the score and
// power-ups return at about 0.21 s, and the new dice come at about 0.54 s. The dice step has to
// stay last, since it sets scale and opacity on nodes the first step is still fading.
constexpr float kRestartFadeSeconds = 0.125f;
constexpr float kRestartReturnDelay = 5.0f / 24.0f;
constexpr float kRestartDiceDelay = 13.0f / 24.0f;
constexpr float kMoveCheckAfterRestore = 7.0f / 12.0f;
constexpr float kRecoveryDelay = 0.2f;
constexpr int kHomeAdMinSessionSeconds = 124;

constexpr const char* kRestartReturnKey = "GS_restartReturn";

// The tutorial board's dots come under a key of their own.
constexpr const char* kTutorialDotsKey = "TshowDotsAnimation";

const char* const kBoardLoadSound = "sounds/board_load.mp3";

}  // namespace

// Starts loading the wooden grid picture in the background, so that buildGrid can find it in the
// cache when the scene opens. Other themes do not use the picture, and one already cached is not
// requested again.
void GameScene::preloadPictures() {
    if (RGame::getInstance()->getThemeId() != GAME_THEME_WOOD) return;
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    if (!textures->getTextureForKey(kWoodGridImage)) textures->addImageAsync(kWoodGridImage, nullptr);
}

GameScene* GameScene::createScene() { return eng::createAutoreleased<GameScene>(); }

// Takes the session's starting values from the player's record. shownLevel is later compared with
// the current level to notice a level-up, and videoOfferMoves comes from the key that
// saveTheGameProgress writes, so its count carries over from one visit to the next.
GameScene::GameScene() {
    RGame* owner = RGame::getInstance();
    sessionXp = owner->getPlayerXp();
    shownLevel = owner->getCurrentLevel();
    videoOfferMoves = owner->getUserDataIntForKey(keys::kWatchVideoMove, 0);
    if (owner->getThemeId() == GAME_THEME_WOOD) topBarOffset = kWoodTopBarOffset;
}

GameScene::~GameScene() = default;


bool GameScene::init() {
    if (!RScene::init()) return false;
    setName("GameScene");
    // Has to come first: it creates the main and board layers and sets the tray points that the
    // builders below attach to and read.
    applyLayout();
    buildGrid();
    buildTray();
    buildPowerUps();
    buildHud();
    startSession();
    return true;
}

void GameScene::startSession() {
    if (game->getTutorial())
        readTutorialGame();
    else
        readSavedGameProgress();
    schedule([this](float) { gameTimerUpdate(); }, 1.0f, kGameTimerKey);
    game->setInterstitialPopupInHome(true);
}

// Listeners live only while the scene is on stage: they are installed here and taken off in
// onExit, so coming back installs a fresh set.
void GameScene::onEnter() {
    RScene::onEnter();
    installTouchListeners();
}

void GameScene::onExit() {
    // The order matters here. The listeners go first so that no touch starts a new drag, and the
    // playback is ended before onLeavingStage, so that the save made there sees the settled board.
    removeTouchListeners();
    isLeaving = true;
    // Leaving never takes back a decided move: its merges end at once, its points are the game's.
    finishPlayback(false);
    onLeavingStage();
    RScene::onExit();
}

void GameScene::onLeavingStage() {
    if (!isTutorialGame) {
        // A finished game is not reported here, and the save below then stops before writing the
        // board, keeping just the video offer count and the game's own data.
        if (!isGameFinished) game->currentScoreReport(currentScore, false, false);
        saveTheGameProgress();
    }
    // Flushed after the save above so that it is covered too, and also when the tutorial has been
    // left, although its board is not saved here.
    savedGame.flush();
    replay.flush();
}

// Building the board.

void GameScene::applyLayout() {
    board::SceneMetrics metrics;
    metrics.visibleWidth = visibleSize.width;
    metrics.visibleHeight = visibleSize.height;
    metrics.screenHeightType = screenHeightType;
    metrics.isWoodTheme = game->getThemeId() == GAME_THEME_WOOD;
    metrics.trayGapShare = config.trayGapShare;
    metrics.headerHeight = headerHeight;
    metrics.footerHeight = static_cast<float>(getFooterHeight());
    // A missing or hidden banner takes no room, so the metric keeps its default.
    if (bannerLayer && bannerLayer->isVisible()) metrics.bannerHeight = bannerLayer->getContentSize().height;
    metrics.headerCenterY = headerCenterY;
    if (topLeafLayer) metrics.topLeafPosition = topLeafLayer->getPosition();
    if (bottomLeafLayer) metrics.bottomLeafPosition = bottomLeafLayer->getPosition();
    layout = board::computeBoardLayout(metrics);

    // The layout may have adjusted the header and footer, so the results are copied back and later
    // steps such as buildHud work with the same figures as the board. The footer is kept as a
    // whole number and loses its fraction.
    headerHeight = layout.metrics.headerHeight;
    setFooterHeight(static_cast<int>(layout.metrics.footerHeight));
    headerCenterY = layout.metrics.headerCenterY;
    middleHeight = layout.middleHeight;
    if (metrics.isWoodTheme) {
        if (topLeafLayer) topLeafLayer->setPosition(layout.metrics.topLeafPosition);
        if (bottomLeafLayer) bottomLeafLayer->setPosition(layout.metrics.bottomLeafPosition);
    }
    boardHeight = layout.boardHeight;
    boardCentreY = layout.boardCentreY;
    boardScale = layout.boardScale;
    gridCentreY = layout.gridCentreY;
    trayY = layout.trayY;
    trayLeftX = layout.trayLeftX;
    trayRightX = layout.trayRightX;

    boardLayer = eng::LayerColor::create(kBoardLayerColor, visibleSize.width, boardHeight);
    // Layers are placed by their bottom-left corner unless this is switched off; with it off, the
    // position below is the board's centre.
    boardLayer->setIgnoreAnchorPointForPosition(false);
    boardLayer->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    boardLayer->setPosition(visibleSize.width / 2, boardCentreY);
    boardLayer->setScale(boardScale);
    mainLayer = eng::Layer::create();
    addChild(mainLayer, kMainLayerZ);
    mainLayer->addChild(boardLayer);
}

void GameScene::buildGrid() {
    const float gridWidth = cellPitch * gridColumns;
    const float gridHeight = cellPitch * gridRows;
    gridLayer = eng::LayerColor::create(kGridLayerColor, gridWidth, gridHeight);
    gridLayer->setIgnoreAnchorPointForPosition(false);
    gridLayer->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    gridLayer->setPosition(visibleSize.width / 2, gridCentreY);
    boardLayer->addChild(gridLayer);

    const bool isWood = game->getThemeId() == GAME_THEME_WOOD;
    if (isWood) {
        if (eng::Sprite* wood = eng::Sprite::create(kWoodGridImage)) {
            wood->setPosition(gridWidth / 2, gridHeight / 2);
            // Scaled evenly by width so that the picture reaches 4 units past the grid on either
            // side. With a grid 600 wide and a picture 304 wide, the scale is 608 / 304 = 2.
            wood->setScale((gridWidth + kWoodGridMargin) / widthOf(wood));
            gridLayer->addChild(wood, kCellZ);
        }
    }
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    const auto cellOpacity = isWood ? kWoodCellOpacity : static_cast<std::uint8_t>(static_cast<int>(theme.opacity));
    gridCells = board::makeFreshGrid();
    for (auto& [index, cell] : gridCells) {
        eng::Sprite* image = eng::Sprite::createWithSpriteFrameName(kCellFrame);
        // A missing frame gives an empty sprite instead of null, because the hover, drop and
        // animation code uses the entries of cellSprites without a check.
        if (!image) image = eng::Sprite::create();
        image->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        image->setPosition(cell.midPoint);
        image->setColor(theme.color4);
        // Cells start at nothing and are grown by boardEntranceAnimation, once the session has
        // been loaded.
        image->setScale(0);
        image->setOpacity(cellOpacity);
        gridLayer->addChild(image, kCellZ);
        cellSprites[index] = image;
    }
}

void GameScene::buildTray() {
    const float xs[2] = {trayLeftX, trayRightX};
    for (int box = 0; box < 2; ++box) {
        DiceElement* dice = DiceElement::create();
        // A die that could not be made leaves its slot null, which is why the loops over trayDice
        // test each entry.
        if (!dice) continue;
        dice->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        // Box numbers start at 1 while the arrays start at 0, so the die in trayDice[0] carries
        // box number 1. Code that gets a box number has to subtract one before indexing.
        dice->setBoxNumber(box + 1);
        dice->setPosition(xs[box], trayY);
        dice->setInitialPoint(dice->getPosition());
        // Makes a tray die as large as one on the grid. A die size of 114 and a picture 152 wide,
        // for example, give 0.75. The drop and cancel code returns to this scale.
        trayDiceScale = cellDiceSize / widthOf(dice);
        dice->setScale(trayDiceScale);
        boardLayer->addChild(dice, kTrayZ);
        trayDice[box] = dice;
    }
}

void GameScene::buildPowerUps() {
    // The screen's edges in the board layer's own units, because the layer is scaled about its
    // centre and its zero need not be the screen's edge. On a screen 720 wide at scale 0.9, the
    // left edge lies at 360 - 360 / 0.9 = -40 and the right one at 760.
    const float leftEdge = boardLayer->convertToNodeSpace(eng::Vec2(0, 0)).x;
    const float rightEdge = boardLayer->convertToNodeSpace(eng::Vec2(visibleSize.width, 0)).x;
    trash.build(boardLayer, leftEdge, trayY);
    grenade.build(boardLayer, rightEdge, trayY);
    grenadeHomePoint = grenade.getGrenadeHomePoint();
}

void GameScene::buildHud() {
    board::HudMetrics metrics;
    metrics.visibleWidth = visibleSize.width;
    metrics.visibleHeight = visibleSize.height;
    metrics.headerCenterY = headerCenterY;
    metrics.headerHeight = headerHeight;
    metrics.topBarOffset = topBarOffset;
    metrics.isWoodTheme = game->getThemeId() == GAME_THEME_WOOD;
    metrics.isTutorial = isTutorialGame;
    metrics.bestScoreTag = config.bestScoreTag;
    metrics.coinsTag = config.coinsTag;
    // The combo line comes from the layout in board layer units and is handed to the HUD in world
    // coordinates, while the tray point below stays in board layer units.
    const eng::Vec2 comboPoint = boardLayer->convertToWorldSpace(eng::Vec2(visibleSize.width / 2, layout.comboLineY));
    hud.build(mainLayer, boardLayer, metrics, comboPoint, eng::Vec2(trayLeftX, trayY + 20),
              [this](eng::Ref* sender, eng::Widget::TouchEventType type) { buttonTouchEvent(sender, type); });
}

// Fills the board from the saved game if there is one and draws whatever is left open. Without a
// save folder neither a resume nor a start is tracked; a folder whose game cannot be read counts
// as a new start.
void GameScene::readSavedGameProgress() {
    currentScore = 0;
    bool isTrayRestored[2] = {false, false};
    if (savedGame.hasFolder()) {
        if (std::optional<board::SavedGame> saved = savedGame.read()) {
            restoreSavedGame(*saved, isTrayRestored, true);
            eng::ValueMap params;
            params["score"] = eng::Value(currentScore);
            params["xp"] = eng::Value(game->getPlayerXp());
            params["cohort"] = eng::Value(cohortText(game));
            PCTrackEvent("game_resume", game->valueMapToJSONString(params).c_str(), 1);
        } else {
            eng::ValueMap params;
            params["xp"] = eng::Value(game->getPlayerXp());
            params["theme"] = eng::Value(game->getThemeId() == GAME_THEME_DARK ? "dark" : "light");
            params["cohort"] = eng::Value(cohortText(game));
            PCTrackEvent("game_start", game->valueMapToJSONString(params).c_str(), 1);
        }
    }
    // Comes after the restore because randomDice draws by the dice already on the grid. Each box
    // is handled by itself, so a save holding just one tray die keeps that one and gets a new
    // partner.
    for (int box = 0; box < 2; ++box)
        if (trayDice[box] && !isTrayRestored[box])
            trayDice[box]->randomDice(getDiceDetailsInGrid(), false, DICE_TYPE_NONE, DICE_LEVEL_NONE);
    startGame();
}

// Puts a saved game on the board and reports through isTrayRestored which boxes it filled, leaving
// the others to the caller. A counter missing from the save keeps its present value, and
// withCounters as false leaves all of them alone.
void GameScene::restoreSavedGame(const board::SavedGame& saved, bool isTrayRestored[2], bool withCounters) {
    if (withCounters) {
        if (saved.score) currentScore = *saved.score;
        if (saved.watchVideoChance) lastChanceAvailable = *saved.watchVideoChance;
        if (saved.grenadeTutorialShown) grenadeHintShown = *saved.grenadeTutorialShown;
        if (saved.totalClearedCell) totalClearedCell = *saved.totalClearedCell;
        if (saved.xp) gameMoves = *saved.xp;
    }
    for (const auto& [index, savedCell] : saved.cells) {
        // The cell is named by the stored tag and not by the map key, so the tag is checked before
        // it is used as an index.
        if (!board::isValidCellIndex(savedCell.tag)) continue;
        DiceElement* dice = nullptr;
        if (savedCell.isAllocated) dice = makeGridDice(savedCell.tag, savedCell.diceType, savedCell.diceLevel, false);
        GameGridCell& record = gridCells[savedCell.tag];
        // The cell's centre is the grid's own: a die is never drawn beside its cell.
        const eng::Vec2 centre = record.midPoint;
        savedCell.applyTo(record);
        record.midPoint = centre;
        record.dice = dice;
        // Occupancy follows the die that was really made and not the saved flag. If makeGridDice
        // returned null, the cell is cleared and can be played on, instead of being blocked by a
        // die nobody sees.
        record.isAllocated = dice != nullptr;
        if (!dice) board::clearCell(record);
    }
    const std::optional<board::SavedTrayDice>* blocks[2] = {&saved.block1, &saved.block2};
    for (int box = 0; box < 2; ++box) {
        if (!*blocks[box] || !trayDice[box]) continue;
        const board::SavedTrayDice& block = **blocks[box];
        trayDice[box]->setBoxNumber(box + 1);
        // The kind goes in before the value, because setting the value rebuilds the face from
        // both.
        trayDice[box]->setDiceType(block.diceType);
        trayDice[box]->setDiceLevel(block.diceLevel);
        isTrayRestored[box] = true;
    }
}

void GameScene::startGame() {
    isGameFinished = false;
    isBonusPaid = false;
    // Recording begins after the dice are in place, since beginGame is handed the scene as its
    // starting position.
    if (config.recordsReplays) replay.beginGame(*this);
    hud.getScoreCounter().show(currentScore);
    // A board restored full has no move left that could trigger the check, so it is run once here.
    // At 7/12 s it falls after the cells and dice have begun to grow at 0.375 s.
    scheduleOnce([this](float) { checkGameOverCondition(); }, kMoveCheckAfterRestore, kMoveCheckKey);
    boardEntranceAnimation();
}

void GameScene::boardEntranceAnimation() {
    for (const auto& [index, image] : cellSprites) {
        image->setScale(0);
        image->runAction(eng::Sequence::create(eng::DelayTime::create(kEntranceDelay), board::createGrowSteps(kCellRestScale)));
    }
    auto grow = [](eng::Node* node, float restScale) {
        node->setScale(0);
        node->runAction(eng::Sequence::create(eng::DelayTime::create(kEntranceDelay), board::createGrowSteps(restScale)));
    };
    // The resting scale is worked out again from each die's width, as in makeGridDice, because
    // grow sets the scale to zero before it starts.
    for (const auto& [index, cell] : gridCells)
        if (cell.dice) grow(cell.dice, cellDiceSize / widthOf(cell.dice));
    for (const auto& dice : trayDice)
        if (dice) grow(dice, trayDiceScale);
    scheduleOnce(
        [this](float) {
            // The dice are looked up when the timer fires and not when it is set, so a cell
            // emptied or filled in between is treated as it is by then.
            for (const auto& [index, cell] : gridCells)
                if (cell.dice) cell.dice->showAllDots(false);
            for (const auto& dice : trayDice)
                if (dice) dice->showAllDots(false);
        },
        kEntranceDotsDelay, isTutorialGame ? kTutorialDotsKey : kShowDotsKey);
    trash.slideIn(0);
    grenade.slideIn(0);
    if (isTutorialGame) {
        // The first game shows only the board: the HUD stays out of sight.
        if (eng::ImageView* marker = tutorial.getMarker()) grow(marker, trayDiceScale);
        if (trayDice[1]) trayDice[1]->applyFadeAnimation();
    } else {
        hud.slideIn(0);
        game->currentScoreReport(currentScore, false, false);
    }
    playBoardSound(kBoardLoadSound);
}

// For dice placed during play, which show their dots at once. The restore calls makeGridDice
// without dots, because the entrance animation shows them later.
DiceElement* GameScene::putDiceOnCell(int cellIndex, DICE_TYPE type, DICE_LEVEL level) {
    return makeGridDice(cellIndex, type, level, true);
}

// Makes a die and enters it in the cell's record in one step, so that picture and record agree. An
// invalid index, an occupied cell or a failed creation returns null and leaves the grid as it was,
// so callers have to test the result.
DiceElement* GameScene::makeGridDice(int cellIndex, DICE_TYPE type, DICE_LEVEL level, bool showsDots) {
    if (!board::isValidCellIndex(cellIndex) || gridCells[cellIndex].isAllocated) return nullptr;
    GameGridCell& cell = gridCells[cellIndex];
    DiceElement* dice = DiceElement::create();
    if (!dice) return nullptr;
    dice->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    dice->setPosition(cell.midPoint);
    dice->setTag(cellIndex);
    dice->setScale(cellDiceSize / widthOf(dice));
    dice->setDiceType(type);
    dice->setDiceLevel(level);
    gridLayer->addChild(dice, kGridDiceZ);
    if (showsDots) dice->showAllDots(false);
    cell.dice = dice;
    cell.isAllocated = true;
    // Read back from the die and not taken from the arguments, because the die may change them: a
    // seven asked for in colour becomes plain, and the record has to say so too.
    cell.diceType = dice->getDiceType();
    cell.diceLevel = dice->getDiceLevel();
    return dice;
}

eng::Sprite* GameScene::getCellSprite(int cellIndex) const {
    // Looked up with find so that an unknown index gives null and adds no empty entry to the map.
    auto it = cellSprites.find(cellIndex);
    return it == cellSprites.end() ? nullptr : it->second.get();
}

DiceElement* GameScene::getTrayDice(int boxNumber) const {
    return boxNumber == 1 || boxNumber == 2 ? trayDice[boxNumber - 1].get() : nullptr;
}

std::vector<GridDiceDetails> GameScene::getDiceDetailsInGrid() const { return board::getDiceDetailsInGrid(gridCells); }

// Touch routing.

void GameScene::installTouchListeners() {
    // Clears earlier listeners first, so that a second call does not leave two sets answering the
    // same touch.
    removeTouchListeners();
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // Both listeners call the same handlers, which test both boxes and the grenade themselves.
    // Swallowing keeps a touch claimed through one of them from reaching the other.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBeganItems(t, e); };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoveItems(t, e); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEndItems(t, e); };
    listener->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelItems(t, e); };
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    for (int box = 0; box < 2; ++box) {
        if (!trayDice[box]) continue;
        // A listener object can be registered just once, so the second die gets a clone carrying
        // the same callbacks.
        auto* registered = box == 0 ? listener : static_cast<eng::EventListenerTouchOneByOne*>(listener->clone());
        dispatcher->addEventListenerWithSceneGraphPriority(registered, trayDice[box]);
        touchListeners.emplace_back(registered);
    }
}

void GameScene::removeTouchListeners() {
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    for (const auto& listener : touchListeners) dispatcher->removeEventListener(listener);
    touchListeners.clear();
}

// Decides whether a touch is claimed; only a claimed touch gets the moved and ended calls. It
// first clears what an earlier hover left behind, then tries the tray dice and last the grenade.
bool GameScene::onTouchBeganItems(eng::Touch* touch, eng::Event*) {
    if (isLeaving || isGameFinished || isResultPanelShown || !isEnabled) return false;
    // In this mode any touch is claimed without picking anything up; the cell is chosen on release
    // in onTouchEndItems.
    if (isTapToClear) return true;
    if (isDiceOverTrash) resetDiceOverTrash();
    hoveredCellIndex = -1;
    unschedule(kPlacingTimerKey);
    stopDiceAnimation();
    removePreviewDice();
    // Refuses a second finger while the first holds something. The hover state has been cleared by
    // then, but the next move of the held die sets it up again.
    if (isTouchActive) return false;

    const eng::Vec2 touchInBoard = boardLayer->convertToNodeSpace(touch->getLocation());
    const board::TutorialStepRule& rule = board::tutorialRuleFor(tutorialStep);
    for (int box = 0; box < 2; ++box) {
        if (!trayDice[box]) continue;
        // In the tutorial each step states which of the two dice may be taken, and the other is
        // passed over.
        if (isTutorialGame && !(box == 0 ? rule.allowsLeftDice : rule.allowsRightDice)) continue;
        if (pickUpTrayDice(trayDice[box], touchInBoard)) {
            if (isTutorialGame) handDraggingAnimationStop();
            return true;
        }
    }
    return pickUpGrenade(touchInBoard);
}

bool GameScene::pickUpTrayDice(DiceElement* dice, const eng::Vec2& touchInBoard) {
    // A die on its way back from the trash is taken up again only once it shows its new face.
    const int box = dice->getBoxNumber();
    // The box number is checked before it serves as an index; a die with any other number has no
    // redraw to wait for.
    if ((box == 1 || box == 2) && thrownDiceRedraw[box - 1]) return false;
    if (!grown(dice->getBoundingBox(), kPickUpMargin).containsPoint(touchInBoard)) return false;
    heldDice = dice;
    // Raises the die so that its lower edge, not its centre, ends kLiftAboveFinger above the
    // touch. A die shown 114 high has its centre moved up by 57 plus that gap, which keeps it
    // visible above the finger.
    const float lift = dice->getBoundingBox().size.height / 2 + kLiftAboveFinger;
    dice->runAction(eng::MoveTo::create(kLiftSeconds, eng::Vec2(touchInBoard.x, touchInBoard.y + lift)));
    dice->setLocalZOrder(kHeldZ);
    playBoardSound(kClickSound);
    isTouchActive = true;
    return true;
}

void GameScene::onTouchMoveItems(eng::Touch* touch, eng::Event*) {
    if (isTapToClear) return;
    if (isGrenadeDragging) {
        eng::Sprite* icon = grenade.getIcon();
        // The finger's movement is in world units but the icon sits in the scaled board layer, so
        // the point goes to world, is moved and comes back. Adding the movement directly would be
        // off by the board's scale: at scale 0.5, a drag of 10 would show as 5.
        const eng::Vec2 world = boardLayer->convertToWorldSpace(icon->getPosition()) + touch->getDelta() * kDragFactor;
        icon->setPosition(boardLayer->convertToNodeSpace(world));
        moveGrenadeOverGrid();
        return;
    }
    if (!heldDice) return;
    const eng::Vec2 world = boardLayer->convertToWorldSpace(heldDice->getPosition()) + touch->getDelta() * kDragFactor;
    heldDice->setPosition(boardLayer->convertToNodeSpace(world));
    // While the trash handling has the die, no cell below it is hovered or previewed.
    if (keepDiceOverTrash()) return;

    const int cellIndex = hoveredCellAt(boardToGrid(heldDice->getPosition()));
    // Reached off the grid, between cells and over an occupied cell alike. Forgetting the cell
    // makes a return to it count as a new hover.
    if (cellIndex < 0) {
        hoveredCellIndex = -1;
        stopDiceAnimation();
        if (previewDice) previewDice->setVisible(false);
        return;
    }
    // Only a change of cell restarts the delay, so small movements within one cell let its 0.3 s
    // run out.
    if (cellIndex != hoveredCellIndex) {
        stopDiceAnimation();
        hoveredCellIndex = cellIndex;
        scheduleOnce([this](float) { placingTimerUpdate(); }, kPlacingDelay, kPlacingTimerKey);
    }
    showPreviewOn(cellIndex);
}


void GameScene::onTouchEndItems(eng::Touch* touch, eng::Event* event) {
    // Cleared ahead of all the early returns below; if it stayed set, onTouchBeganItems would
    // refuse the touches that follow.
    isTouchActive = false;
    if (isLeaving) return;
    if (!isEnabled) {
        // A dialog opened during the drag: what the finger held goes back, nothing is placed.
        onTouchCancelItems(touch, event);
        return;
    }
    if (isTapToClear) {
        tapToClearAt(touch->getLocation());
        return;
    }
    hoveredCellIndex = -1;
    stopDiceAnimation();
    removePreviewDice();
    if (isGrenadeDragging) {
        dropGrenade();
        return;
    }
    if (!heldDice) return;

    if (isDiceOverTrash) {
        if (isTutorialGame && tutorialStep != board::TUTORIAL_TRASH) {
            refuseTrashInTutorial();
            return;
        }
        // The die has to touch the trash's enlarged box at the moment of release. If it does not,
        // it is handled as a normal drop, and the trash state is reset at the end of this method.
        if (heldDice->getBoundingBox().intersectsRect(trash.getGrownBox())) {
            isDiceOverTrash = false;
            const int box = heldDice->getBoxNumber();
            // Let go before the trash action starts, which gets just the box number, so that no
            // later touch event moves the thrown die.
            heldDice = nullptr;
            diceToTrashAction(box);
            return;
        }
    }

    // Ends a lift that is still running, so the die is judged where it is now and does not drift
    // on after the decision.
    heldDice->stopAllActions();
    heldDice->setScale(trayDiceScale);
    const eng::Vec2 inGrid = boardToGrid(heldDice->getPosition());
    const int cellIndex = board::cellIndexAtPoint(inGrid);
    // In the tutorial a die goes only where the step points (and nowhere in the trash step).
    const bool isAccepted = cellIndex >= 0 && cellSprites[cellIndex]->getBoundingBox().containsPoint(inGrid) &&
                            !gridCells[cellIndex].isAllocated && acceptsDrop() &&
                            (!isTutorialGame || cellIndex == tutorialTargetCell);
    if (isAccepted) {
        dropHeldDice(cellIndex);
    } else {
        playBoardSound(kClickSound);
        sendHeldDiceBack();
        restartHandHintSoon();
    }
    if (isDiceOverTrash) resetDiceOverTrash();
}

// Puts back whatever the finger held without making a move: the grenade goes to its home point, a
// die to its place in the tray. With neither held, it just clears the hover and trash state.
void GameScene::onTouchCancelItems(eng::Touch*, eng::Event*) {
    isTouchActive = false;
    hoveredCellIndex = -1;
    stopDiceAnimation();
    removePreviewDice();
    if (isGrenadeDragging) {
        eng::Sprite* icon = grenade.getIcon();
        icon->stopAllActions();
        icon->setScale(buttonScale);
        icon->setLocalZOrder(0);
        icon->runAction(eng::MoveTo::create(kSendBackSeconds, grenadeHomePoint));
        isGrenadeDragging = false;
        return;
    }
    if (isDiceOverTrash) resetDiceOverTrash();
    if (!heldDice) return;
    heldDice->stopAllActions();
    heldDice->setScale(trayDiceScale);
    sendHeldDiceBack();
}

// Needs heldDice to be set, so callers test it first. The pointer is cleared last because both
// steps before it still use it; the die itself stays in its tray slot.
void GameScene::sendHeldDiceBack() {
    heldDice->runAction(eng::MoveTo::create(kSendBackSeconds, heldDice->getInitialPoint()));
    heldDice->setLocalZOrder(kTrayZ);
    heldDice = nullptr;
}

// Makes a move from the held die. The result is decided in full before anything is animated: the
// old playback is ended, the rules play the move on a copy, the die appears on the cell, playback
// shows the merges, and the tray die takes its next face. A refusal at any point sends the die
// back and counts no move.
void GameScene::dropHeldDice(int cellIndex) {
    eng::RefPtr<DiceElement> held = heldDice;
    // The move before this one ends now: this one is decided on the board that move leaves
    // (and is not made when that move's end covers the board).
    finishPlayback(true);
    if (isGameFinished || isResultPanelShown) {
        sendHeldDiceBack();
        return;
    }
    const int box = held->getBoxNumber();
    // The copy is what the rules work on. After playDiceAt it holds the board at the end of the
    // move and, in the tray slot, the newly drawn die, while gridCells still shows the board
    // before the move.
    board::BoardState decided = board::snapshotOf(*this);
    decided.cells = gridCells;
    decided.tray[box - 1] = board::DrawnDice{held->getDiceType(), held->getDiceLevel()};
    const board::MoveOutcome outcome = board::playDiceAt(decided, box, cellIndex);
    // Has to run before takeDrawnDice below, since it reads the kind and value still shown by the
    // held die. A null result also covers a move the rules refused.
    DiceElement* placed = outcome.isPlayed ? putDiceOnCell(cellIndex, held->getDiceType(), held->getDiceLevel()) : nullptr;
    if (!placed) {
        sendHeldDiceBack();
        return;
    }
    playBoardSound(kClickSound);
    replay.notePlace(box, cellIndex);
    // Emptied before playback starts, so that the scores gathered from here on belong to this move
    // alone.
    mergeScores.clear();
    // A drop without a merge ends its move at once; its end waits until the tray die is redrawn
    // and the move counted, so that the check and the save see the board as it now is.
    isPlacingDice = true;
    // Playback is given the end board and end score in advance, which is what saveTheGameProgress
    // keeps while merges are running. With a score of 120 and a gain of 30, a save in the middle
    // of the move stores 150.
    playback.start(cellIndex, placed, outcome, decided.cells, board::saturatingAdd(currentScore, outcome.gain.points));
    isPlacingDice = false;

    // The tray die's node is used again and not replaced: it jumps back to its place and shows the
    // drawn face, so its touch listener stays valid.
    held->setPosition(held->getInitialPoint());
    held->setLocalZOrder(kTrayZ);
    held->takeDrawnDice(decided.tray[box - 1].type, decided.tray[box - 1].level);
    held->popInAnimation();
    held->showAllDots(false);
    heldDice = nullptr;
    gameMoves = board::saturatingAdd(gameMoves, 1);
    if (isTutorialGame) {
        // The tutorial's placements earn no experience; they finish their step.
        sessionXp = board::saturatingAdd(sessionXp, 1);
        tutorialStep = -tutorialStep;
        tutorial.fadeHintOut();
    } else if (config.earnsExperience) {
        sessionXp = board::saturatingAdd(sessionXp, 1);
        game->setPlayerXp(sessionXp);
    }
    if (hasDeferredMoveEnd) {
        hasDeferredMoveEnd = false;
        // The set-aside scores are put back first, then counted, then the board is checked.
        // Checking earlier would end or save the game with the old score.
        mergeScores = deferredMoveScores;
        scoreDisplayAnimation();
        checkGameOverCondition();
    } else {
        // The whole move is decided: it is kept now, whatever comes while its merges play.
        saveTheGameProgress();
    }
}

// Goes through world coordinates because the grid layer has a position and anchor of its own
// inside the board layer, so the same point has different numbers in each.
eng::Vec2 GameScene::boardToGrid(const eng::Vec2& pointInBoard) const {
    return gridLayer->convertToNodeSpace(boardLayer->convertToWorldSpace(pointInBoard));
}

// Expects a point in grid layer units and returns -1 for anything a die cannot hover over. The
// second test uses the cell picture's own box, so a point in the gap between two cells counts as
// neither.
int GameScene::hoveredCellAt(const eng::Vec2& pointInGrid) const {
    const int cellIndex = board::cellIndexAtPoint(pointInGrid);
    if (cellIndex < 0 || gridCells.at(cellIndex).isAllocated) return -1;
    return cellSprites.at(cellIndex)->getBoundingBox().containsPoint(pointInGrid) ? cellIndex : -1;
}

// Scoring.

void GameScene::scoreDisplayAnimation() {
    const board::MoveGain gain = board::moveGain(mergeScores);
    // A move without points leaves the score, the best score and the combo display alone.
    if (gain.points <= 0) return;
    currentScore = board::saturatingAdd(currentScore, gain.points);
    if (currentScore > game->getGameHighScore()) {
        // The tutorial may show a new best on the HUD but does not store it as the player's
        // record.
        if (!game->getTutorial()) game->setGameHighScore(currentScore);
        hud.showBestScore(currentScore);
    }
    // Emptied once counted, so that the same merges are not added a second time.
    mergeScores.clear();
    const bool isComboHidden = screenHeightType == 1 && game->getThemeId() == GAME_THEME_WOOD;
    if (!isComboHidden) hud.playCombo(gain.comboText);
    // currentScore already holds the new total; the timer just lets the shown number climb to it,
    // and scoreCountUpdate stops the timer when it gets there.
    schedule([this](float) { scoreCountUpdate(); }, board::ScoreCounter::kTickSeconds, kScoreCountKey);
}

void GameScene::scoreCountUpdate() {
    if (hud.getScoreCounter().tick(currentScore)) unschedule(kScoreCountKey);
}

void GameScene::coinCountUpdate() {
    // The target is read again on each tick, so coins that arrive while the number is climbing are
    // included before the timer stops.
    if (hud.getCoinCounter().tick(game->getCoinsCount())) unschedule(kCoinCountKey);
}

// The per-move check.

bool GameScene::checkGameOverCondition() {
    // The tutorial moves to its next step here and cannot end by a full board, so none of the
    // checks below apply to it.
    if (isTutorialGame) {
        tutorialProgress();
        return false;
    }
    const int emptyCells = board::countEmptyCells(gridCells);
    const bool isFull = emptyCells == 0;
    // The hint needs exactly this number of empty cells, a grenade that has not been used yet and
    // a game in which it has not been shown. The flag is saved with the game, so a resumed game
    // does not show it twice.
    if (emptyCells == kGrenadeHintEmptyCells && !game->getUserDataBoolForKey(keys::kGrenadeUsed, false) &&
        !grenadeHintShown) {
        grenadeHintShown = true;
        grenadeTutorialAnimation();
    }
    isGameFinished = isFull;
    if (isFull) {
        gameOver();
        deleteSavedGame();
    } else {
        // Both levels are read before levelUp, which may change shownLevel. A check that finds a
        // new level makes no offers: with 4 shown and 5 reached they are skipped, with 4 and 4
        // they are made.
        const int level = game->getCurrentLevel();
        const int oldShownLevel = shownLevel;
        levelUp();
        saveTheGameProgress();
        if (level <= oldShownLevel) makeOffersAfterMove();
    }
    videoOfferMoves = board::saturatingAdd(videoOfferMoves, 1);
    return isFull;
}

// Stores the game in two parts: first the offer count and the game's own data, then the board. A
// board set up not to keep its game stores neither.
void GameScene::saveTheGameProgress() {
    if (!config.keepsSavedGame) return;
    game->setUserDataIntForKey(keys::kWatchVideoMove, videoOfferMoves);
    game->saveData();
    // The data above has been stored by now; the board of a finished game or of the tutorial must
    // not be written, or it would be resumed later.
    if (isGameFinished || game->getTutorial() || isTutorialGame) return;
    // One write at a time; a save asked for meanwhile waits in the file and the newest is written
    // as soon as the write in flight is done, so the last move before the app closes is kept.
    // While a move plays, what is kept is the board it is decided to end on, never a half-played one.
    board::SavedCounters counters;
    // Has to match the cells chosen below: while a move plays, both score and cells come from its
    // decided end, otherwise both are the current ones.
    counters.score = playback.isPlaying() ? playback.getDecidedScore() : currentScore;
    counters.watchVideoChance = lastChanceAvailable;
    counters.totalClearedCell = totalClearedCell;
    counters.grenadeTutorialShown = grenadeHintShown;
    counters.gameMoves = gameMoves;
    board::SavedTrayDice tray[2];
    for (int box = 0; box < 2; ++box) {
        tray[box].box = box + 1;
        if (!trayDice[box]) continue;
        tray[box].box = trayDice[box]->getBoxNumber();
        // A thrown die still shows its old face until it returns from the trash, so the draw
        // already made for it is saved instead. Saving the visible face would undo the throw on
        // resuming.
        const board::DrawnDice dice =
            thrownDiceRedraw[box].value_or(board::DrawnDice{trayDice[box]->getDiceType(), trayDice[box]->getDiceLevel()});
        tray[box].diceType = dice.type;
        tray[box].diceLevel = dice.level;
    }
    // Null when no move is playing, in which case the live grid is what gets saved.
    const board::GridCells* decidedCells = playback.getDecidedCells();
    savedGame.save(board::SavedGame::fromBoard(decidedCells ? *decidedCells : gridCells, counters, tray[0], tray[1]));
    isSavingGame = savedGame.isSaving();
}

void GameScene::deleteSavedGame() {
    if (config.keepsSavedGame) savedGame.remove();
}

// Buttons.

void GameScene::buttonTouchEvent(eng::Ref* sender, eng::Widget::TouchEventType type) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    // All presses are dropped while the scene is disabled, leaving or waiting for a tap to clear,
    // so an action cannot start halfway through one of these.
    if (!node || !isEnabled || isTapToClear || isLeaving) return;
    const int tag = node->getTag();
    if (isTutorialGame && tag != kPlayGameTag) return;
    // The score and coin areas act on release like the other buttons but do not grow when pressed.
    const bool isHitArea = tag == hud.getBestScoreTag() || tag == hud.getCoinsTag();
    switch (type) {
        case eng::Widget::TouchEventType::BEGAN:
            if (!isHitArea) node->runAction(eng::ScaleTo::create(kPressSeconds, kPressedScale));
            break;
        case eng::Widget::TouchEventType::CANCELLED:
            if (!isHitArea) node->runAction(eng::ScaleTo::create(kPressSeconds, 1));
            break;
        case eng::Widget::TouchEventType::ENDED:
            if (!isHitArea) node->runAction(eng::ScaleTo::create(kPressSeconds, 1));
            buttonAction(tag);
            break;
        case eng::Widget::TouchEventType::MOVED: break;
    }
}

void GameScene::buttonAction(int tag) {
    // The hit areas' tags differ between the boards (and may match a panel button's on another).
    if (tag == hud.getBestScoreTag()) {
        PCSetUserScore(game->getGameHighScore());
        if (ScoreDialog* scores = ScoreDialog::createDialog(this)) scores->show();
        return;
    }
    if (tag == hud.getCoinsTag()) {
        if (ShopDialog* shop = ShopDialog::createDialog(this)) shop->show();
        return;
    }
    // The result panel's buttons get the tag before the switch does, and a tag handled there goes
    // no further.
    if (resultButtonAction(tag)) return;
    switch (tag) {
        case board::BoardHud::kHomeTag:
            if (isGameFinished || isResultPanelShown) return;
            playBoardSound(kClickSound);
            exitAnimation();
            return;
        case board::BoardHud::kMenuTag:
            if (isGameFinished || isResultPanelShown) return;
            if (MenuDialog* menu = MenuDialog::createDialog(this, true)) {
                menu->show();
                menu->setCloseCallback([this](RDialog::D_EventType event) { dialogCloseEvent(event); });
            }
            game->currentScoreReport(currentScore, false, false);
            return;
        case kPlayGameTag:
            playBoardSound(kClickSound);
            unschedule(kTutorialFallingKey);
            unschedule(kTutorialAnimationKey);
            exitAnimation();
            return;
        default: return;
    }
}


void GameScene::dialogCloseEvent(RDialog::D_EventType event) {
    // Any other way of closing the dialog lets the game go on as it is.
    if (event != RDialog::D_EVENT_RESET) return;
    // The move still playing belongs to the game that ends here, all of it.
    finishPlayback(false);
    game->currentScoreReport(currentScore, true, false);
    puzzleRestart();
}

void GameScene::onBackButtonPressed() {
    if (isTapToClear || isGameFinished || isResultPanelShown || isLeaving) return;
    playBoardSound(kClickSound);
    exitAnimation();
}

void GameScene::onNewCustomEvent(std::string name) {
    if (name == kEventUpdateCoins) {
        // currentScore has no part in this: the event just starts the timer that lets the shown
        // coins climb to the player's present count.
        schedule([this](float) { coinCountUpdate(); }, board::CoinCounter::kTickSeconds, kCoinCountKey);
    } else if (name == kEventVideoGameOver) {
        // Input goes off before the 0.2 s wait, so that no drag or button press can begin until
        // the recovery runs.
        setEnabled(false);
        scheduleOnce([this](float) { gameOverRecovery(); }, kRecoveryDelay, kRecoveryKey);
        PCTrackEvent("last_chance_video", "", 1);
    } else if (name == kEventVideoGameOverBonus) {
        isBonusPaid = true;
        showBonusAndLeave();
        PCTrackEvent("bonus_video", "", 1);
    } else if (name == kEventInterstitialPopup) {
        interstitialPopupPending = true;
    }
}










// Leaving and restarting.

void GameScene::exitAnimation() {
    // The home button, the back key and the tutorial's play button all lead here; the flag lets
    // just the first one through, so the shrinking and the departure are not started twice. It
    // also stops new touches.
    if (isLeaving) return;
    isLeaving = true;
    finishPlayback(false);
    if (isGameFinished) deleteSavedGame();
    eng::LayerColor* overlay = getOverlayLayer();
    overlay->removeAllChildrenWithCleanup(true);
    overlay->setOpacity(0);

    for (const auto& [index, cell] : gridCells)
        if (cell.dice) cell.dice->runAction(board::createShrinkSteps(cellDiceSize / widthOf(cell.dice)));
    for (const auto& dice : trayDice)
        if (dice) dice->runAction(board::createShrinkSteps(trayDiceScale));
    for (const auto& [index, image] : cellSprites) image->runAction(board::createShrinkSteps(kCellRestScale));
    hud.flyOut();
    trash.slideOut();
    grenade.slideOut();

    // Gives the shrinking pieces and the departing HUD 11/24 s, about 0.46 s, before the screen
    // changes.
    scheduleOnce([this](float) { leaveBoard(); }, kGoToHomeDelay, kGoToHomeKey);
}

void GameScene::leaveBoard() {
    eng::UserDefault::getInstance().flush();
    // A visit counts as coming from the game only if it lasted longer than the threshold and was
    // not the tutorial.
    if (!isTutorialGame && boardSeconds > kCountedVisitSeconds) game->setFromGameScreen(true);
    if (game->getIsFreemium() || game->getSessionAdTimer() > kHomeAdMinSessionSeconds)
        game->setInterstitialPopupInHome(false);
    // Read into a local before the change of screen, because this scene may no longer exist once
    // goToHomeScreen returns.
    const bool showsHomeAd = !skipHomeAd;
    screens::goToHomeScreen();
    if (showsHomeAd) PCShowFullscreenAd("home", true);
}

// Clears the old game and brings in a new one on the same nodes. The cells are emptied in the
// records at once, while the pictures fade, and two timers then bring back first the score and
// power-ups and then the cells and fresh dice.
void GameScene::puzzleRestart() {
    // Nothing of the old game's last move reaches the new one.
    finishPlayback(false);
    playBoardSound(kBoardLoadSound);
    for (auto& [index, cell] : gridCells) {
        // The old die's node outlives its cell record: the cell is free straight away, while the
        // node fades for 0.125 s and then removes itself from the layer.
        if (cell.dice) cell.dice->runAction(eng::Sequence::create(eng::FadeTo::create(kRestartFadeSeconds, 0), eng::RemoveSelf::create()));
        board::clearCell(cell);
    }
    for (const auto& [index, image] : cellSprites)
        image->runAction(eng::Sequence::create(eng::FadeTo::create(kRestartFadeSeconds, 0),
                                               eng::ScaleTo::create(board::kAnimationStep, 0)));
    for (const auto& dice : trayDice)
        if (dice) dice->runAction(eng::FadeTo::create(kRestartFadeSeconds, 0));
    trash.fadeOut(kRestartFadeSeconds);
    grenade.fadeOut(kRestartFadeSeconds);
    if (eng::Label* score = hud.getScoreLabel()) score->runAction(eng::FadeTo::create(kRestartFadeSeconds, 0));

    // Boards set up otherwise carry their score into the next round. Where it is reset, the
    // counting timer is stopped too, so a count begun in the old game does not run on.
    if (config.restartResetsScore) {
        currentScore = 0;
        hud.getScoreCounter().show(0);
        unschedule(kScoreCountKey);
    }

    scheduleOnce(
        [this](float) {
            hud.dropScoreLabelIn();
            trash.slideIn(0);
            grenade.slideIn(0);
        },
        kRestartReturnDelay, kRestartReturnKey);
    scheduleOnce(
        [this](float) {
            const bool isWood = game->getThemeId() == GAME_THEME_WOOD;
            const std::uint8_t cellOpacity = isWood ? kWoodCellOpacity : kOpaque;
            for (const auto& [index, image] : cellSprites) {
                // Set back to nothing before growing, so the entrance looks the same whatever
                // state the fade left the cell in.
                image->setScale(0);
                image->runAction(eng::Sequence::create(eng::FadeTo::create(board::kAnimationStep, cellOpacity),
                                                       board::createGrowSteps(kCellRestScale)));
            }
            for (const auto& dice : trayDice) {
                if (!dice) continue;
                // Ends any action left over from the fade or a move back, which could otherwise
                // overwrite the opacity and position set below.
                dice->stopAllActions();
                // Draws against the grid as emptied at the start of the restart, so the old game's
                // dice have no influence on the new pair.
                dice->randomDice(getDiceDetailsInGrid(), false, DICE_TYPE_NONE, DICE_LEVEL_NONE);
                dice->setScale(0);
                dice->setOpacity(kOpaque);
                dice->setPosition(dice->getInitialPoint());
                dice->popInAnimation();
                dice->showAllDots(false);
            }
            // The new dice have to be drawn before this point, because both the recording and the
            // save take them from the tray.
            if (config.recordsReplays) replay.beginGame(*this);
            saveTheGameProgress();
        },
        kRestartDiceDelay, kShowDiceKey);
}

// Sound.

void GameScene::playBoardSound(const std::string& file) { game->playSound(file); }
