#include "board/GameScene.h"

#include <algorithm>

#include "app/RLabel.h"
#include "app/Screens.h"
#include "board/GameSceneShared.h"
#include "board/MoveRules.h"
#include "board/BoardSnapshot.h"
#include "board/ScoreRules.h"
#include "board/StepAnimation.h"
#include "core/DiceColors.h"
#include "core/DiceRules.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "core/StoredKeys.h"
#include "core/ThemeSelector.h"
#include "eng/Actions.h"
#include "eng/Director.h"
#include "eng/EventDispatcher.h"
#include "eng/UserDefault.h"
#include "host/HostBridge.h"
#include "ui/MenuDialog.h"
#include "ui/PopUpMessage.h"
#include "ui/ScoreDialog.h"
#include "ui/ShopDialog.h"

namespace {

using namespace board::scene;

// The board layer is an invisible colour layer; its colour only shows when debugging the layout.
const eng::Color4B kBoardLayerColor(22, 247, 242, 0);
const eng::Color4B kGridLayerColor(0, 0, 0, 0);
const char* const kCellFrame = "dice.png";
const char* const kWoodGridImage = "grid.webp";
const char* const kBlastFrame = "blast.png";
constexpr float kWoodGridMargin = 8;
constexpr std::uint8_t kWoodCellOpacity = 8;
constexpr float kCellRestScale = 1;

constexpr int kMainLayerZ = 1;
constexpr int kCellZ = 0;
constexpr int kGridDiceZ = 0;
constexpr int kPreviewZ = 2;
constexpr int kHeldZ = 20;
constexpr int kBlastZ = 4;
constexpr int kBlastDiceZ = 5;

// Picking up: the grown hit box of a tray die, the lift toward the finger.
constexpr float kLiftSeconds = 0.2f;
constexpr float kDragFactor = 1.01f;
constexpr std::uint8_t kPreviewOpacity = 90;

constexpr float kPlacingDelay = 0.3f;
constexpr float kWobbleShare = 0.2f;
constexpr float kWobbleHalfSeconds = 0.5f;

constexpr float kRaiseSoundDelay = 0.28f;
constexpr float kRaiseRotation = 90;
constexpr float kRaiseRotateSeconds = 0.28f;
// The float just below 0.2, as the raise has always been eased.
constexpr float kRaiseEaseRate = 0.19999999f;

const eng::Color3B kBlastColor(252, 210, 37);
constexpr std::uint8_t kBlastOpacity = 160;
constexpr float kBlastGrowScale = 1.4f;
constexpr float kBlastGrowSeconds = 0.045f;
constexpr float kBlastShrinkScale = 0.1f;
constexpr float kBlastShrinkSeconds = 0.405f;
constexpr float kBlastDiceSeconds = 0.45f;
struct Shake { float seconds; float degrees; };
constexpr Shake kBlastShakes[] = {{0.0747f, -8}, {0.0747f, 16}, {0.09f, -10}, {0.18f, 20}};

constexpr float kEntranceDelay = 0.375f;
constexpr float kEntranceDotsDelay = 5.0f / 6.0f;

// The session: the HUD's inset in the wood theme, the press of a HUD button, leaving and the restart.
constexpr float kWoodTopBarOffset = 115;
constexpr float kPressedScale = 1.1f;
constexpr float kPressSeconds = 0.1f;
constexpr float kGoToHomeDelay = 11.0f / 24.0f;
constexpr float kRestartFadeSeconds = 0.125f;
constexpr float kRestartReturnDelay = 5.0f / 24.0f;
constexpr float kRestartDiceDelay = 13.0f / 24.0f;
constexpr float kMoveCheckAfterRestore = 7.0f / 12.0f;
constexpr float kRecoveryDelay = 0.2f;
constexpr float kRatePromptDelay = 0.5f;
constexpr int kRateOnceAboveLevel = 14;
constexpr int kRateEveryTimeLevel = 6;
constexpr int kHomeAdMinSessionSeconds = 124;

// Trash and grenade.
// The keep-playing continue and the bonus label.
constexpr std::uint8_t kRecoveryOverlayOpacity = 10;
constexpr const char* kBonusFont = "OpenSans-ExtraBold.ttf";
constexpr float kBonusFontSize = 80;
constexpr float kBonusStartShare = 0.6f;
constexpr float kBonusEndShare = 0.75f;
constexpr float kBonusSeconds = 1.2f;
constexpr float kBonusLeaveDelay = 1.0f;
// Schedule keys of the result panels' animations (their title letters), and of the board's own steps.
constexpr const char* kGameOverFallingKey = "GS_GO_Falling_Animation";
constexpr const char* kGameOverAnimationKey = "GS_GO_Animation";
constexpr const char* kLevelUpFallingKey = "GS_LvUp_Falling_Animation";
constexpr const char* kLevelUpAnimationKey = "GS_lvUp_Animation";
constexpr const char* kBonusLeaveKey = "GS_bonusLeave";
constexpr const char* kGameOverSound = "sounds/gameover.mp3";
constexpr const char* kLevelUpSound = "sounds/LevelUp.mp3";
/// PCIsAdAvailable's kind of a rewarded video.
constexpr int kRewardedVideoKind = 2;
/// The balance from which the player counts as having enough coins for the power-ups.
constexpr int kEnoughCoins = 200;
/// Levels whose announcement sends an event of its own.
constexpr int kLevelUpMilestones[] = {2, 5, 10, 15};
constexpr const char* kRestartReturnKey = "GS_restartReturn";

// The tutorial board's dots come under a key of their own.
constexpr const char* kTutorialDotsKey = "TshowDotsAnimation";


const char* const kBoardLoadSound = "sounds/board_load.mp3";
// The raise sounds by new value: twos and threes at once, fours and up after the turn.
const char* raiseSound(DICE_LEVEL level) {
    switch (level) {
        case DICE_LEVEL_TWO: return "sounds/merge_1.mp3";
        case DICE_LEVEL_THREE: return "sounds/merge_2.mp3";
        case DICE_LEVEL_FOUR: return "sounds/merge_3.mp3";
        case DICE_LEVEL_FIVE: return "sounds/merge_4.mp3";
        case DICE_LEVEL_SIX: return "sounds/merge_5.mp3";
        default: return "sounds/merge_6.mp3";
    }
}


float widthOf(const eng::Node* node) {
    const float width = node->getContentSize().width;
    return width > 0 ? width : 1;
}

}  // namespace

GameScene* GameScene::createScene() { return eng::createAutoreleased<GameScene>(); }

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

void GameScene::onEnter() {
    RScene::onEnter();
    installTouchListeners();
}

void GameScene::onExit() {
    removeTouchListeners();
    isLeaving = true;
    // Leaving never takes back a decided move: its merges end at once, its points are the game's.
    finishPlayback(false);
    onLeavingStage();
    RScene::onExit();
}

void GameScene::onLeavingStage() {
    if (!isTutorialGame) {
        if (!isGameFinished) game->currentScoreReport(currentScore, false, false);
        saveTheGameProgress();
    }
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
    if (bannerLayer && bannerLayer->isVisible()) metrics.bannerHeight = bannerLayer->getContentSize().height;
    metrics.headerCenterY = headerCenterY;
    if (topLeafLayer) metrics.topLeafPosition = topLeafLayer->getPosition();
    if (bottomLeafLayer) metrics.bottomLeafPosition = bottomLeafLayer->getPosition();
    layout = board::computeBoardLayout(metrics);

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
            wood->setScale((gridWidth + kWoodGridMargin) / widthOf(wood));
            gridLayer->addChild(wood, kCellZ);
        }
    }
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    const auto cellOpacity = isWood ? kWoodCellOpacity : static_cast<std::uint8_t>(static_cast<int>(theme.opacity));
    gridCells = board::makeFreshGrid();
    for (auto& [index, cell] : gridCells) {
        eng::Sprite* image = eng::Sprite::createWithSpriteFrameName(kCellFrame);
        if (!image) image = eng::Sprite::create();
        image->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        image->setPosition(cell.midPoint);
        image->setColor(theme.color4);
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
        if (!dice) continue;
        dice->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        dice->setBoxNumber(box + 1);
        dice->setPosition(xs[box], trayY);
        dice->setInitialPoint(dice->getPosition());
        trayDiceScale = cellDiceSize / widthOf(dice);
        dice->setScale(trayDiceScale);
        boardLayer->addChild(dice, kTrayZ);
        trayDice[box] = dice;
    }
}

void GameScene::buildPowerUps() {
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
    const eng::Vec2 comboPoint = boardLayer->convertToWorldSpace(eng::Vec2(visibleSize.width / 2, layout.comboLineY));
    hud.build(mainLayer, boardLayer, metrics, comboPoint, eng::Vec2(trayLeftX, trayY + 20),
              [this](eng::Ref* sender, eng::Widget::TouchEventType type) { buttonTouchEvent(sender, type); });
}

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
    for (int box = 0; box < 2; ++box)
        if (trayDice[box] && !isTrayRestored[box])
            trayDice[box]->randomDice(getDiceDetailsInGrid(), false, DICE_TYPE_NONE, DICE_LEVEL_NONE);
    startGame();
}

void GameScene::restoreSavedGame(const board::SavedGame& saved, bool isTrayRestored[2], bool withCounters) {
    if (withCounters) {
        if (saved.score) currentScore = *saved.score;
        if (saved.watchVideoChance) lastChanceAvailable = *saved.watchVideoChance;
        if (saved.grenadeTutorialShown) grenadeHintShown = *saved.grenadeTutorialShown;
        if (saved.totalClearedCell) totalClearedCell = *saved.totalClearedCell;
        if (saved.xp) gameMoves = *saved.xp;
    }
    for (const auto& [index, savedCell] : saved.cells) {
        if (!board::isValidCellIndex(savedCell.tag)) continue;
        DiceElement* dice = nullptr;
        if (savedCell.isAllocated) dice = makeGridDice(savedCell.tag, savedCell.diceType, savedCell.diceLevel, false);
        GameGridCell& record = gridCells[savedCell.tag];
        // The cell's centre is the grid's own: a die is never drawn beside its cell.
        const eng::Vec2 centre = record.midPoint;
        savedCell.applyTo(record);
        record.midPoint = centre;
        record.dice = dice;
        record.isAllocated = dice != nullptr;
        if (!dice) board::clearCell(record);
    }
    const std::optional<board::SavedTrayDice>* blocks[2] = {&saved.block1, &saved.block2};
    for (int box = 0; box < 2; ++box) {
        if (!*blocks[box] || !trayDice[box]) continue;
        const board::SavedTrayDice& block = **blocks[box];
        trayDice[box]->setBoxNumber(box + 1);
        trayDice[box]->setDiceType(block.diceType);
        trayDice[box]->setDiceLevel(block.diceLevel);
        isTrayRestored[box] = true;
    }
}

void GameScene::startGame() {
    isGameFinished = false;
    isBonusPaid = false;
    if (config.recordsReplays) replay.beginGame(*this);
    hud.getScoreCounter().show(currentScore);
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
    for (const auto& [index, cell] : gridCells)
        if (cell.dice) grow(cell.dice, cellDiceSize / widthOf(cell.dice));
    for (const auto& dice : trayDice)
        if (dice) grow(dice, trayDiceScale);
    scheduleOnce(
        [this](float) {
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

DiceElement* GameScene::putDiceOnCell(int cellIndex, DICE_TYPE type, DICE_LEVEL level) {
    return makeGridDice(cellIndex, type, level, true);
}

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
    cell.diceType = dice->getDiceType();
    cell.diceLevel = dice->getDiceLevel();
    return dice;
}

eng::Sprite* GameScene::getCellSprite(int cellIndex) const {
    auto it = cellSprites.find(cellIndex);
    return it == cellSprites.end() ? nullptr : it->second.get();
}

DiceElement* GameScene::getTrayDice(int boxNumber) const {
    return boxNumber == 1 || boxNumber == 2 ? trayDice[boxNumber - 1].get() : nullptr;
}

std::vector<GridDiceDetails> GameScene::getDiceDetailsInGrid() const { return board::getDiceDetailsInGrid(gridCells); }

// Touch routing.

void GameScene::installTouchListeners() {
    removeTouchListeners();
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBeganItems(t, e); };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoveItems(t, e); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEndItems(t, e); };
    listener->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelItems(t, e); };
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    for (int box = 0; box < 2; ++box) {
        if (!trayDice[box]) continue;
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

bool GameScene::onTouchBeganItems(eng::Touch* touch, eng::Event*) {
    if (isLeaving || isGameFinished || isResultPanelShown || !isEnabled) return false;
    if (isTapToClear) return true;
    if (isDiceOverTrash) resetDiceOverTrash();
    hoveredCellIndex = -1;
    unschedule(kPlacingTimerKey);
    stopDiceAnimation();
    removePreviewDice();
    if (isTouchActive) return false;

    const eng::Vec2 touchInBoard = boardLayer->convertToNodeSpace(touch->getLocation());
    const board::TutorialStepRule& rule = board::tutorialRuleFor(tutorialStep);
    for (int box = 0; box < 2; ++box) {
        if (!trayDice[box]) continue;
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
    if ((box == 1 || box == 2) && thrownDiceRedraw[box - 1]) return false;
    if (!grown(dice->getBoundingBox(), kPickUpMargin).containsPoint(touchInBoard)) return false;
    heldDice = dice;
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
        const eng::Vec2 world = boardLayer->convertToWorldSpace(icon->getPosition()) + touch->getDelta() * kDragFactor;
        icon->setPosition(boardLayer->convertToNodeSpace(world));
        moveGrenadeOverGrid();
        return;
    }
    if (!heldDice) return;
    const eng::Vec2 world = boardLayer->convertToWorldSpace(heldDice->getPosition()) + touch->getDelta() * kDragFactor;
    heldDice->setPosition(boardLayer->convertToNodeSpace(world));
    if (keepDiceOverTrash()) return;

    const int cellIndex = hoveredCellAt(boardToGrid(heldDice->getPosition()));
    if (cellIndex < 0) {
        hoveredCellIndex = -1;
        stopDiceAnimation();
        if (previewDice) previewDice->setVisible(false);
        return;
    }
    if (cellIndex != hoveredCellIndex) {
        stopDiceAnimation();
        hoveredCellIndex = cellIndex;
        scheduleOnce([this](float) { placingTimerUpdate(); }, kPlacingDelay, kPlacingTimerKey);
    }
    showPreviewOn(cellIndex);
}


void GameScene::onTouchEndItems(eng::Touch* touch, eng::Event* event) {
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
        if (heldDice->getBoundingBox().intersectsRect(trash.getGrownBox())) {
            isDiceOverTrash = false;
            const int box = heldDice->getBoxNumber();
            heldDice = nullptr;
            diceToTrashAction(box);
            return;
        }
    }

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

void GameScene::sendHeldDiceBack() {
    heldDice->runAction(eng::MoveTo::create(kSendBackSeconds, heldDice->getInitialPoint()));
    heldDice->setLocalZOrder(kTrayZ);
    heldDice = nullptr;
}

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
    board::BoardState decided = board::snapshotOf(*this);
    decided.cells = gridCells;
    decided.tray[box - 1] = board::DrawnDice{held->getDiceType(), held->getDiceLevel()};
    const board::MoveOutcome outcome = board::playDiceAt(decided, box, cellIndex);
    DiceElement* placed = outcome.isPlayed ? putDiceOnCell(cellIndex, held->getDiceType(), held->getDiceLevel()) : nullptr;
    if (!placed) {
        sendHeldDiceBack();
        return;
    }
    playBoardSound(kClickSound);
    replay.notePlace(box, cellIndex);
    mergeScores.clear();
    // A drop without a merge ends its move at once; its end waits until the tray die is redrawn
    // and the move counted, so that the check and the save see the board as it now is.
    isPlacingDice = true;
    startPlayback(cellIndex, placed, outcome, decided.cells, board::saturatingAdd(currentScore, outcome.gain.points));
    isPlacingDice = false;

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
        mergeScores = deferredMoveScores;
        scoreDisplayAnimation();
        checkGameOverCondition();
    } else {
        // The whole move is decided: it is kept now, whatever comes while its merges play.
        saveTheGameProgress();
    }
}

eng::Vec2 GameScene::boardToGrid(const eng::Vec2& pointInBoard) const {
    return gridLayer->convertToNodeSpace(boardLayer->convertToWorldSpace(pointInBoard));
}

int GameScene::hoveredCellAt(const eng::Vec2& pointInGrid) const {
    const int cellIndex = board::cellIndexAtPoint(pointInGrid);
    if (cellIndex < 0 || gridCells.at(cellIndex).isAllocated) return -1;
    return cellSprites.at(cellIndex)->getBoundingBox().containsPoint(pointInGrid) ? cellIndex : -1;
}

void GameScene::showPreviewOn(int cellIndex) {
    const GameGridCell& cell = gridCells[cellIndex];
    if (previewDice) {
        if (previewDice->getTag() != cellIndex) previewDice->setPosition(cell.midPoint);
        previewDice->setTag(cellIndex);
        previewDice->setVisible(true);
        return;
    }
    DiceElement* preview = DiceElement::create();
    if (!preview) return;
    preview->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    // Under the grenade the preview is a black shade over the die; under a die, that die's face.
    if (!isGrenadeDragging && heldDice) {
        preview->setDiceType(heldDice->getDiceType());
        preview->setDiceLevel(heldDice->getDiceLevel());
    } else {
        preview->setColor(eng::Color3B::BLACK);
    }
    preview->setPosition(cell.midPoint);
    preview->setScale(cellDiceSize / widthOf(preview));
    preview->setTag(cellIndex);
    preview->setOpacity(kPreviewOpacity);
    gridLayer->addChild(preview, kPreviewZ);
    preview->setVisible(true);
    if (isGrenadeDragging)
        preview->removeAllDots();
    else
        preview->showAllDots(false);
    previewDice = preview;
}

void GameScene::removePreviewDice() {
    if (!previewDice) return;
    previewDice->removeFromParentAndCleanup(true);
    previewDice = nullptr;
}

// The placing preview.

void GameScene::placingTimerUpdate() {
    if (!board::isValidCellIndex(hoveredCellIndex) || !heldDice) return;
    visitedCells.clear();
    mergeGroup.clear();
    mergeWaves.clear();
    GameGridCell start = gridCells[hoveredCellIndex];
    start.isAllocated = true;
    start.diceType = heldDice->getDiceType();
    start.diceLevel = heldDice->getDiceLevel();
    getAdjacentInfectedElements(start, false);
    if (mergeGroup.size() < 2) return;

    const float reach = kWobbleShare * cellPitch;
    for (const GameGridCell& member : mergeGroup) {
        if (!member.dice) continue;
        const eng::Vec2 step = board::wobbleDirection(member.midPoint, start.midPoint) * reach;
        auto* wobble = eng::RepeatForever::create(
            eng::Sequence::create(eng::EaseSineInOut::create(eng::MoveBy::create(kWobbleHalfSeconds, step)),
                                  eng::EaseSineInOut::create(eng::MoveBy::create(kWobbleHalfSeconds, -step))));
        wobble->setTag(kWobbleActionTag);
        member.dice->runAction(wobble);
        wobblingDice.emplace_back(member.dice);
    }
}

void GameScene::stopDiceAnimation() {
    // Only the wobble stops: a wobbling die may be the placed die of a merge that is still playing,
    // and its tint and raise must go on.
    for (const auto& dice : wobblingDice) {
        dice->stopAllActionsByTag(kWobbleActionTag);
        if (board::isValidCellIndex(dice->getTag()) && gridCells[dice->getTag()].dice == dice.get())
            dice->setPosition(gridCells[dice->getTag()].midPoint);
    }
    wobblingDice.clear();
}

void GameScene::stopWobbleOf(DiceElement* dice) {
    auto it = std::find_if(wobblingDice.begin(), wobblingDice.end(), [dice](const auto& d) { return d.get() == dice; });
    if (it == wobblingDice.end()) return;
    dice->stopAllActionsByTag(kWobbleActionTag);
    if (board::isValidCellIndex(dice->getTag())) dice->setPosition(gridCells[dice->getTag()].midPoint);
    wobblingDice.erase(it);
}

// Merging.

void GameScene::getAdjacentInfectedElements(const GameGridCell& start, bool requireOccupied) {
    board::getAdjacentInfectedElements(gridCells, start, requireOccupied, visitedCells, mergeGroup, mergeWaves);
}

void GameScene::getInfectedElements(int cellIndex, bool) {
    if (!board::isValidCellIndex(cellIndex) || !gridCells[cellIndex].isAllocated) return;
    finishPlayback(true);
    if (!gridCells[cellIndex].isAllocated) return;
    board::GridCells decided = gridCells;
    board::MoveOutcome outcome;
    board::resolveMergesAt(decided, cellIndex, outcome);
    startPlayback(cellIndex, gridCells[cellIndex].dice, outcome, decided,
                  board::saturatingAdd(currentScore, outcome.gain.points));
}

void GameScene::startPlayback(int cellIndex, DiceElement* dice, const board::MoveOutcome& outcome,
                              const board::GridCells& decidedCells, int decidedScore) {
    MovePlayback& move = playback.emplace();
    move.dice = dice;
    move.cellIndex = cellIndex;
    move.steps = outcome.merges;
    move.decidedCells = decidedCells;
    move.decidedScore = decidedScore;
    runChainCheck();
}

void GameScene::runChainCheck() {
    if (!playback) return;
    if (playback->started < playback->steps.size())
        beginMerge();
    else
        endMove(true);
}

void GameScene::beginMerge() {
    MovePlayback& move = *playback;
    const board::MergeStep& step = move.steps[move.started++];
    move.isRisen = false;
    move.scores.push_back(step.points);
    mergeScores.push_back(step.points);
    visitedCells.clear();
    mergeGroup = step.group;
    mergeWaves = step.waves;
    const eng::Color3B newColor = dice::getDiceColor(game->getSEL_ThemeProperty(), step.type, step.toLevel);
    const board::MergeTiming timing = board::mergeTimingFor(static_cast<int>(step.waves.size()), step.fromLevel);
    board::takeMergedDiceOff(gridCells, step);
    for (const auto& [wave, members] : step.waves)
        for (const GameGridCell& member : members) {
            startMergingDie(member, wave, timing, newColor);
            if (member.dice) move.sliding.emplace_back(member.dice);
        }

    if (DiceElement* dice = move.dice) {
        stopWobbleOf(dice);
        dice->removeAllDots();
        dice->runAction(eng::Sequence::create(eng::DelayTime::create(timing.tintDelay),
                                              eng::TintTo::create(timing.tintSeconds, newColor)));
        dice->runAction(eng::Sequence::create(eng::DelayTime::create(timing.raiseDelay),
                                              eng::CallFunc::create([this] { raiseMergedDice(); })));
    }
    scheduleOnce([this](float) { runChainCheck(); }, timing.nextCheckDelay, kCheckingNextKey);
}

void GameScene::startMergingDie(const GameGridCell& member, int wave, const board::MergeTiming& timing,
                                const eng::Color3B& newColor) {
    // The member's record is already empty (takeMergedDiceOff); here it only slides away.
    DiceElement* dice = member.dice;
    if (!dice) return;
    stopWobbleOf(dice);
    dice->removeAllDots();
    const board::MergeStretch stretch = board::mergeStretchToward(member.midPoint, member.parentPoint);
    dice->setStretchEnabled(true);
    const eng::Size size = dice->getContentSize();
    dice->setContentSize(eng::Size(size.width + stretch.deltaWidth, size.height + stretch.deltaHeight));
    dice->setPosition(dice->getPosition() + stretch.shift);
    dice->runAction(eng::Sequence::create(
        eng::DelayTime::create(timing.slideDelay(wave)),
        eng::Spawn::create(eng::ResizeBy::create(board::kMergeUnstretchSeconds, -stretch.deltaWidth, -stretch.deltaHeight),
                           eng::MoveTo::create(board::kMergeSlideSeconds, member.parentPoint)),
        eng::RemoveSelf::create()));
    dice->runAction(eng::Sequence::create(eng::DelayTime::create(timing.tintDelay),
                                          eng::TintTo::create(timing.tintSeconds, newColor)));
}

void GameScene::raiseMergedDice() {
    if (!playback || playback->isRisen) return;
    MovePlayback& move = *playback;
    move.isRisen = true;
    const board::MergeStep& step = move.steps[move.started - 1];
    DiceElement* dice = move.dice.get();
    onMergeResolved(step.type, step.fromLevel);
    if (!dice) return;

    if (step.isBlast) {
        playBoardSound(kBlastSound);
        dice->setDiceNextLevel();
        dice->showAllDots(false);
        diceFinalAction(gridCells[move.cellIndex]);
        endMove(false);
        // The blast's own save came before the move's points; this one keeps them.
        saveTheGameProgress();
        return;
    }
    dice->setDiceNextLevel();
    board::applyRaise(gridCells, step);
    const DICE_LEVEL level = dice->getDiceLevel();
    if (level == DICE_LEVEL_TWO || level == DICE_LEVEL_THREE) {
        playBoardSound(raiseSound(level));
        dice->showAllDots(true);
        return;
    }
    const std::string sound = raiseSound(level);
    scheduleOnce([this, sound](float) { playBoardSound(sound); }, kRaiseSoundDelay, kMergeSoundKey);
    dice->setRotation(kRaiseRotation);
    dice->runAction(eng::EaseOut::create(eng::RotateBy::create(kRaiseRotateSeconds, -kRaiseRotation), kRaiseEaseRate));
    dice->dotFromCenterAnimation();
}

bool GameScene::raiseAtOnce(const board::MergeStep& step) {
    MovePlayback& move = *playback;
    move.isRisen = true;
    onMergeResolved(step.type, step.fromLevel);
    if (step.isBlast) {
        if (move.dice) move.dice->removeFromParentAndCleanup(true);
        board::clearCell(gridCells[move.cellIndex]);
        return true;
    }
    if (move.dice) move.dice->setDiceNextLevel();
    board::applyRaise(gridCells, step);
    return false;
}

void GameScene::finishPlayback(bool endsMove) {
    if (!playback) return;
    unschedule(kCheckingNextKey);
    MovePlayback& move = *playback;
    for (const auto& dice : move.sliding)
        if (dice->getParent()) dice->removeFromParentAndCleanup(true);
    move.sliding.clear();
    if (move.dice) {
        move.dice->stopAllActions();
        move.dice->setRotation(0);
    }
    bool isBlasted = !move.isRisen && raiseAtOnce(move.steps[move.started - 1]);
    while (!isBlasted && move.started < move.steps.size()) {
        const board::MergeStep& step = move.steps[move.started++];
        move.scores.push_back(step.points);
        board::takeMergedDiceOff(gridCells, step);
        for (const auto& [wave, members] : step.waves)
            for (const GameGridCell& member : members)
                if (member.dice) member.dice->removeFromParentAndCleanup(true);
        isBlasted = raiseAtOnce(step);
    }
    if (move.dice && !isBlasted) {
        // The face as the last raise leaves it, without the tint or the turn that were under way.
        move.dice->setDiceLevel(move.dice->getDiceLevel());
        move.dice->showAllDots(false);
    }
    if (!endsMove) {
        mergeScores = move.scores;
        playback.reset();
        scoreDisplayAnimation();
        return;
    }
    endMove(!isBlasted);
    if (isBlasted) saveTheGameProgress();
}

void GameScene::endMove(bool runMoveCheck) {
    if (!playback) return;
    unschedule(kCheckingNextKey);
    mergeScores = playback->scores;
    playback.reset();
    if (isPlacingDice && runMoveCheck) {
        hasDeferredMoveEnd = true;
        deferredMoveScores = mergeScores;
        return;
    }
    scoreDisplayAnimation();
    if (runMoveCheck) checkGameOverCondition();
}

void GameScene::diceFinalAction(const GameGridCell& cell) {
    if (eng::Sprite* blast = eng::Sprite::createWithSpriteFrameName(kBlastFrame)) {
        blast->setPosition(cell.midPoint);
        blast->setScale(1);
        blast->setOpacity(kBlastOpacity);
        blast->setColor(kBlastColor);
        gridLayer->addChild(blast, kBlastZ);
        blast->runAction(eng::Sequence::create(
            eng::ScaleTo::create(kBlastGrowSeconds, kBlastGrowScale),
            eng::EaseBackIn::create(eng::ScaleTo::create(kBlastShrinkSeconds, kBlastShrinkScale)), eng::RemoveSelf::create()));
    }
    GameGridCell& record = gridCells[cell.tag];
    if (DiceElement* dice = record.dice) {
        dice->setLocalZOrder(kBlastDiceZ);
        std::vector<eng::FiniteTimeAction*> shakes;
        for (const Shake& shake : kBlastShakes) shakes.push_back(eng::RotateBy::create(shake.seconds, shake.degrees));
        dice->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::Sequence::create(shakes),
                               eng::EaseBackIn::create(eng::ScaleTo::create(kBlastDiceSeconds, 0))),
            eng::RemoveSelf::create()));
    }
    board::clearCell(record);
    saveTheGameProgress();
}

// Scoring.

void GameScene::scoreDisplayAnimation() {
    const board::MoveGain gain = board::moveGain(mergeScores);
    if (gain.points <= 0) return;
    currentScore = board::saturatingAdd(currentScore, gain.points);
    if (currentScore > game->getGameHighScore()) {
        if (!game->getTutorial()) game->setGameHighScore(currentScore);
        hud.showBestScore(currentScore);
    }
    mergeScores.clear();
    const bool isComboHidden = screenHeightType == 1 && game->getThemeId() == GAME_THEME_WOOD;
    if (!isComboHidden) hud.playCombo(gain.comboText);
    schedule([this](float) { scoreCountUpdate(); }, board::ScoreCounter::kTickSeconds, kScoreCountKey);
}

void GameScene::scoreCountUpdate() {
    if (hud.getScoreCounter().tick(currentScore)) unschedule(kScoreCountKey);
}

void GameScene::coinCountUpdate() {
    if (hud.getCoinCounter().tick(game->getCoinsCount())) unschedule(kCoinCountKey);
}

// The per-move check.

bool GameScene::checkGameOverCondition() {
    if (isTutorialGame) {
        tutorialProgress();
        return false;
    }
    const int emptyCells = board::countEmptyCells(gridCells);
    const bool isFull = emptyCells == 0;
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
        const int level = game->getCurrentLevel();
        const int oldShownLevel = shownLevel;
        levelUp();
        saveTheGameProgress();
        if (level <= oldShownLevel) {
            const int threshold =
                game->getUserDataBoolForKey(keys::kWatchVideoAccepted, true) ? kVideoOfferMoves : kRefusedVideoOfferMoves;
            if (game->getCoinsCount() < board::GrenadeControl::kPrice && videoOfferMoves > threshold) {
                if (PopUpMessage* offer = PopUpMessage::createPopUp(this, POPUP_WATCH_VIDEO)) offer->show();
                videoOfferMoves = 0;
                game->setUserDataIntForKey(keys::kWatchVideoMove, 0);
                game->saveData();
            } else if (interstitialPopupPending) {
                if (PopUpMessage* offer = PopUpMessage::createPopUp(this, POPUP_INTERSTITIAL)) offer->show();
                game->setInterstitialPopupInHome(false);
                game->setInterstitialEventSend(true);
                interstitialPopupPending = false;
            }
        }
    }
    videoOfferMoves = board::saturatingAdd(videoOfferMoves, 1);
    return isFull;
}

void GameScene::saveTheGameProgress() {
    if (!config.keepsSavedGame) return;
    game->setUserDataIntForKey(keys::kWatchVideoMove, videoOfferMoves);
    game->saveData();
    if (isGameFinished || game->getTutorial() || isTutorialGame) return;
    // One write at a time; a save asked for meanwhile waits in the file and the newest is written
    // as soon as the write in flight is done, so the last move before the app closes is kept.
    // While a move plays, what is kept is the board it is decided to end on, never a half-played one.
    board::SavedCounters counters;
    counters.score = playback ? playback->decidedScore : currentScore;
    counters.watchVideoChance = lastChanceAvailable;
    counters.totalClearedCell = totalClearedCell;
    counters.grenadeTutorialShown = grenadeHintShown;
    counters.gameMoves = gameMoves;
    board::SavedTrayDice tray[2];
    for (int box = 0; box < 2; ++box) {
        tray[box].box = box + 1;
        if (!trayDice[box]) continue;
        tray[box].box = trayDice[box]->getBoxNumber();
        const board::DrawnDice dice =
            thrownDiceRedraw[box].value_or(board::DrawnDice{trayDice[box]->getDiceType(), trayDice[box]->getDiceLevel()});
        tray[box].diceType = dice.type;
        tray[box].diceLevel = dice.level;
    }
    savedGame.save(board::SavedGame::fromBoard(playback ? playback->decidedCells : gridCells, counters, tray[0], tray[1]));
    isSavingGame = savedGame.isSaving();
}

void GameScene::deleteSavedGame() {
    if (config.keepsSavedGame) savedGame.remove();
}

// Buttons.

void GameScene::buttonTouchEvent(eng::Ref* sender, eng::Widget::TouchEventType type) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node || !isEnabled || isTapToClear || isLeaving) return;
    const int tag = node->getTag();
    if (isTutorialGame && tag != kPlayGameTag) return;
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
        case kGameOverContinueTag:
            playBoardSound(kClickSound);
            deleteSavedGame();
            unschedule(kGameOverFallingKey);
            unschedule(kGameOverAnimationKey);
            PCShowFullscreenAd("home", true);
            skipHomeAd = true;
            exitAnimation();
            return;
        case kLevelUpContinueTag:
            playBoardSound(kClickSound);
            unschedule(kLevelUpFallingKey);
            unschedule(kLevelUpAnimationKey);
            closeResultPanel();
            PCShowFullscreenAd("levelUp", true);
            scheduleOnce([this](float) { rateAppRule(); }, kRatePromptDelay, kRateAppKey);
            return;
        case kPlayGameTag:
            playBoardSound(kClickSound);
            unschedule(kTutorialFallingKey);
            unschedule(kTutorialAnimationKey);
            exitAnimation();
            return;
        case kLevelUpBonusTag:
            playBoardSound(kClickSound);
            game->setVideoOption(VIDEO_OPTION_LEVEL_UP_BONUS);
            PCWatchVideoAd(kDefaultRewardedVideo);
            unschedule(kLevelUpFallingKey);
            unschedule(kLevelUpAnimationKey);
            closeResultPanel();
            return;
        case kRankingTag:
            playBoardSound(kClickSound);
            // On the game-over panel the board behind is full: the panel stays, with its title,
            // so that "Continue" is still there when the player comes back from the ranking.
            if (!isGameFinished) {
                unschedule(kLevelUpFallingKey);
                unschedule(kLevelUpAnimationKey);
                closeResultPanel();
            }
            // The leaderboard shows the best score as it is now, the game just made included.
            PCSetUserScore(game->getGameHighScore());
            PCShowLeaderboard();
            PCTrackEvent("levelup_leaderboard", "", 1);
            return;
        case kKeepPlayingTag:
            // One game over pays one bonus: once it is paid the board only waits to leave.
            if (isBonusPaid) return;
            playBoardSound(kClickSound);
            if (lastChanceAvailable) {
                game->setVideoOption(VIDEO_OPTION_KEEP_PLAYING);
            } else {
                game->setVideoOption(VIDEO_OPTION_GAME_OVER_BONUS);
                skipHomeAd = true;
            }
            PCWatchVideoAd(kDefaultRewardedVideo);
            return;
        default: return;
    }
}

void GameScene::rateAppRule() {
    if (shownLevel > kRateOnceAboveLevel && !game->getUserDataBoolForKey(keys::kRateOption1, false)) {
        if (PopUpMessage* prompt = PopUpMessage::createPopUp(this, POPUP_RATE_APP)) prompt->show();
        game->setUserDataBoolForKey(keys::kRateOption1, true);
    }
    if (shownLevel == kRateEveryTimeLevel) {
        if (PopUpMessage* prompt = PopUpMessage::createPopUp(this, POPUP_RATE_APP)) prompt->show();
    }
}

void GameScene::dialogCloseEvent(RDialog::D_EventType event) {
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
        schedule([this](float) { coinCountUpdate(); }, board::CoinCounter::kTickSeconds, kCoinCountKey);
    } else if (name == kEventVideoGameOver) {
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

void GameScene::showBonusAndLeave() {
    eng::LayerColor* overlay = getOverlayLayer();
    if (eng::Label* bonus = RLabel::create("+ " + std::to_string(kGameOverBonusVideoReward), kBonusFont, kBonusFontSize)) {
        bonus->setAdditionalKerning(1);
        bonus->setHorizontalAlignment(eng::TextHAlignment::CENTER);
        bonus->setTextColor(eng::Color4B(game->getSEL_ThemeProperty().color1, kOpaque));
        bonus->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        bonus->setPosition(visibleSize.width / 2, visibleSize.height * kBonusStartShare);
        bonus->setName("bonusLabel");
        overlay->addChild(bonus);
        bonus->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::FadeTo::create(kBonusSeconds, 0),
                               eng::MoveTo::create(kBonusSeconds, eng::Vec2(visibleSize.width / 2, visibleSize.height * kBonusEndShare))),
            eng::RemoveSelf::create()));
    }
    unschedule(kGameOverFallingKey);
    unschedule(kGameOverAnimationKey);
    scheduleOnce([this](float) { exitAnimation(); }, kBonusLeaveDelay, kBonusLeaveKey);
}

// Result panels.

void GameScene::gameOver() {
    isResultPanelShown = true;
    game->currentScoreReport(currentScore, true, false);
    getOverlayLayer()->removeAllChildrenWithCleanup(true);
    board::PanelValues values = panelValues();
    const int level = game->getCurrentLevel();
    if (level > shownLevel) {
        // The move that filled the board also reached a level: this panel announces it.
        values.newLevel = level;
        values.onLevelShown = [this](int shown) { shownLevel = shown; };
    }
    resultPanel.showGameOver(getOverlayLayer(), this, panelMetrics(), values, lastChanceAvailable,
                             {kGameOverFallingKey, kGameOverAnimationKey},
                             [this](eng::Ref* sender, eng::Widget::TouchEventType type) { buttonTouchEvent(sender, type); });
    playBoardSound(kGameOverSound);
    trackGameOver();
}

void GameScene::levelUp() {
    const int level = game->getCurrentLevel();
    if (level <= shownLevel) return;
    isResultPanelShown = true;
    getOverlayLayer()->removeAllChildrenWithCleanup(true);
    board::PanelValues values = panelValues();
    values.fillPercent = 100;
    values.newLevel = level;
    resultPanel.showLevelUp(getOverlayLayer(), this, panelMetrics(), values, PCIsAdAvailable(kRewardedVideoKind),
                            {kLevelUpFallingKey, kLevelUpAnimationKey},
                            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { buttonTouchEvent(sender, type); });
    shownLevel = level;
    playBoardSound(kLevelUpSound);
    trackLevelUp(level);
    if (const int bonus = board::levelUpBonusXp(level); bonus > 0) {
        sessionXp = board::saturatingAdd(sessionXp, bonus);
        game->setPlayerXp(sessionXp);
    }
}

board::PanelMetrics GameScene::panelMetrics() const {
    board::PanelMetrics metrics;
    metrics.width = visibleSize.width;
    metrics.height = boardHeight;
    metrics.centreY = boardCentreY;
    metrics.scale = boardScale;
    metrics.headerHeight = headerHeight;
    return metrics;
}

board::PanelValues GameScene::panelValues() const {
    board::PanelValues values;
    values.xp = game->getPlayerXp();
    values.score = currentScore;
    values.best = game->getGameHighScore();
    values.level = shownLevel;
    values.fillPercent = game->getLevelProgress(sessionXp);
    return values;
}

void GameScene::trackGameOver() {
    eng::ValueMap params;
    params["xp"] = eng::Value(game->getPlayerXp());
    params["score"] = eng::Value(currentScore);
    params["level"] = eng::Value("level_" + std::to_string(shownLevel));
    params["trash"] = eng::Value(game->getUserDataBoolForKey(keys::kTrashUsed, false) ? "used" : "not_used");
    params["grenade"] = eng::Value(game->getUserDataBoolForKey(keys::kGrenadeUsed, false) ? "used" : "not_used");
    params["enough_coins"] = eng::Value(game->getCoinsCount() < kEnoughCoins ? "no" : "yes");
    params["cohort"] = eng::Value(cohortText(game));
    PCTrackEvent("game_over", game->valueMapToJSONString(params).c_str(), 1);
}

void GameScene::trackLevelUp(int level) {
    eng::ValueMap params;
    params["xp"] = eng::Value(game->getPlayerXp());
    params["level"] = eng::Value("level_" + std::to_string(level));
    params["theme"] = eng::Value(game->getThemeId() == GAME_THEME_DARK ? "dark" : "light");
    params["cohort"] = eng::Value(cohortText(game));
    PCTrackEvent("level_up", game->valueMapToJSONString(params).c_str(), 1);
    for (int milestone : kLevelUpMilestones)
        if (level == milestone) PCTrackEvent(("level_up_" + std::to_string(level)).c_str(), "", 1);
}

void GameScene::closeResultPanel() {
    eng::LayerColor* overlay = getOverlayLayer();
    overlay->removeAllChildrenWithCleanup(true);
    overlay->setOpacity(0);
    isResultPanelShown = false;
    shownLevel = game->getCurrentLevel();
}

void GameScene::gameOverRecovery() {
    unschedule(kGameOverFallingKey);
    unschedule(kGameOverAnimationKey);
    eng::LayerColor* overlay = getOverlayLayer();
    overlay->removeAllChildrenWithCleanup(true);
    overlay->setOpacity(kRecoveryOverlayOpacity);
    isGameFinished = false;
    isResultPanelShown = false;
    tapToClearCount = 0;
    isTapToClear = true;
    tapToClear.build(mainLayer, gridLayer, boardScale, tapToClearTotal);
    lastChanceAvailable = false;
    // The game plays on: the score its game over put into the best scores is its own until it ends.
    game->reopenScoreReport(currentScore);
    setEnabled(true);
}

// Leaving and restarting.

void GameScene::exitAnimation() {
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

    scheduleOnce([this](float) { leaveBoard(); }, kGoToHomeDelay, kGoToHomeKey);
}

void GameScene::leaveBoard() {
    eng::UserDefault::getInstance().flush();
    if (!isTutorialGame && boardSeconds > kCountedVisitSeconds) game->setFromGameScreen(true);
    if (game->getIsFreemium() || game->getSessionAdTimer() > kHomeAdMinSessionSeconds)
        game->setInterstitialPopupInHome(false);
    const bool showsHomeAd = !skipHomeAd;
    screens::goToHomeScreen();
    if (showsHomeAd) PCShowFullscreenAd("home", true);
}

void GameScene::puzzleRestart() {
    // Nothing of the old game's last move reaches the new one.
    finishPlayback(false);
    playBoardSound(kBoardLoadSound);
    for (auto& [index, cell] : gridCells) {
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
                image->setScale(0);
                image->runAction(eng::Sequence::create(eng::FadeTo::create(board::kAnimationStep, cellOpacity),
                                                       board::createGrowSteps(kCellRestScale)));
            }
            for (const auto& dice : trayDice) {
                if (!dice) continue;
                dice->stopAllActions();
                dice->randomDice(getDiceDetailsInGrid(), false, DICE_TYPE_NONE, DICE_LEVEL_NONE);
                dice->setScale(0);
                dice->setOpacity(kOpaque);
                dice->setPosition(dice->getInitialPoint());
                dice->popInAnimation();
                dice->showAllDots(false);
            }
            if (config.recordsReplays) replay.beginGame(*this);
            saveTheGameProgress();
        },
        kRestartDiceDelay, kShowDiceKey);
}

// Trash and grenade.

void GameScene::playBoardSound(const std::string& file) { game->playSound(file); }
