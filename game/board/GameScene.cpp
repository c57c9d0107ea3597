#include "board/GameScene.h"

#include <algorithm>

#include "board/DiceColors.h"
#include "board/DiceRules.h"
#include "board/StepAnimation.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/Actions.h"
#include "eng/Director.h"
#include "eng/EventDispatcher.h"

namespace {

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
constexpr int kTrayZ = 2;
constexpr int kHeldZ = 20;
constexpr int kBlastZ = 4;
constexpr int kBlastDiceZ = 5;

// Picking up: the grown hit box of a tray die, the lift toward the finger.
constexpr float kPickUpMargin = 40;
constexpr float kLiftSeconds = 0.2f;
constexpr float kLiftAboveFinger = 60;
constexpr float kDragFactor = 1.01f;
constexpr float kSendBackSeconds = 0.2f;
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

const char* const kBlastSound = "sounds/merge.mp3";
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

eng::Rect grown(const eng::Rect& box, float margin) {
    return eng::Rect(box.origin.x - margin, box.origin.y - margin, box.size.width + 2 * margin,
                     box.size.height + 2 * margin);
}

float widthOf(const eng::Node* node) {
    const float width = node->getContentSize().width;
    return width > 0 ? width : 1;
}

}  // namespace

GameScene* GameScene::createScene() { return eng::createAutoreleased<GameScene>(); }

GameScene::GameScene() : sessionXp(RGame::getInstance()->getPlayerXp()) {}

GameScene::~GameScene() = default;

bool GameScene::init() {
    if (!RScene::init()) return false;
    setName("GameScene");
    applyLayout();
    buildGrid();
    buildTray();
    startFreshGame();
    return true;
}

void GameScene::onEnter() {
    RScene::onEnter();
    installTouchListeners();
}

void GameScene::onExit() {
    removeTouchListeners();
    RScene::onExit();
}

// Building the board.

void GameScene::applyLayout() {
    board::SceneMetrics metrics;
    metrics.visibleWidth = visibleSize.width;
    metrics.visibleHeight = visibleSize.height;
    metrics.screenHeightType = screenHeightType;
    metrics.isWoodTheme = game->getThemeId() == GAME_THEME_WOOD;
    metrics.headerHeight = headerHeight;
    metrics.footerHeight = static_cast<float>(getFooterHeight());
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

void GameScene::startFreshGame() {
    // Every visit starts a fresh board until unfinished games are kept.
    for (const auto& dice : trayDice)
        if (dice) dice->randomDice(getDiceDetailsInGrid(), false, DICE_TYPE_NONE, DICE_LEVEL_NONE);
    isGameFinished = false;
    boardEntranceAnimation();
}

void GameScene::boardEntranceAnimation() {
    for (const auto& [index, image] : cellSprites) {
        image->setScale(0);
        image->runAction(eng::Sequence::create(eng::DelayTime::create(kEntranceDelay), board::createGrowSteps(kCellRestScale)));
    }
    auto grow = [](DiceElement* dice, float restScale) {
        dice->setScale(0);
        dice->runAction(eng::Sequence::create(eng::DelayTime::create(kEntranceDelay), board::createGrowSteps(restScale)));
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
        kEntranceDotsDelay, kShowDotsKey);
    playBoardSound(kBoardLoadSound);
}

DiceElement* GameScene::putDiceOnCell(int cellIndex, DICE_TYPE type, DICE_LEVEL level) {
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
    dice->showAllDots(false);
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
    if (isGameFinished || isResultPanelShown || !isEnabled) return false;
    if (isTapToClear) return true;
    hoveredCellIndex = -1;
    unschedule(kPlacingTimerKey);
    stopDiceAnimation();
    removePreviewDice();
    if (isTouchActive) return false;

    const eng::Vec2 touchInBoard = boardLayer->convertToNodeSpace(touch->getLocation());
    for (const auto& dice : trayDice)
        if (dice && pickUpTrayDice(dice, touchInBoard)) return true;
    return false;
}

bool GameScene::pickUpTrayDice(DiceElement* dice, const eng::Vec2& touchInBoard) {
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
    if (isTapToClear || !heldDice) return;
    const eng::Vec2 world = boardLayer->convertToWorldSpace(heldDice->getPosition()) + touch->getDelta() * kDragFactor;
    heldDice->setPosition(boardLayer->convertToNodeSpace(world));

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

void GameScene::onTouchEndItems(eng::Touch*, eng::Event*) {
    isTouchActive = false;
    if (!isEnabled || isTapToClear) return;
    hoveredCellIndex = -1;
    stopDiceAnimation();
    removePreviewDice();
    if (!heldDice) return;

    heldDice->stopAllActions();
    heldDice->setScale(trayDiceScale);
    const eng::Vec2 inGrid = boardToGrid(heldDice->getPosition());
    const int cellIndex = board::cellIndexAtPoint(inGrid);
    const bool isAccepted = cellIndex >= 0 && cellSprites[cellIndex]->getBoundingBox().containsPoint(inGrid) &&
                            !gridCells[cellIndex].isAllocated;
    if (isAccepted) {
        dropHeldDice(cellIndex);
    } else {
        playBoardSound(kClickSound);
        sendHeldDiceBack();
    }
}

void GameScene::onTouchCancelItems(eng::Touch*, eng::Event*) {
    isTouchActive = false;
    hoveredCellIndex = -1;
    stopDiceAnimation();
    removePreviewDice();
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
    if (!putDiceOnCell(cellIndex, held->getDiceType(), held->getDiceLevel())) {
        sendHeldDiceBack();
        return;
    }
    playBoardSound(kClickSound);
    mergeScores.clear();
    getInfectedElements(cellIndex, false);

    held->setPosition(held->getInitialPoint());
    held->setLocalZOrder(kTrayZ);
    held->randomDice(getDiceDetailsInGrid(), false, DICE_TYPE_NONE, DICE_LEVEL_NONE);
    held->popInAnimation();
    held->showAllDots(false);
    heldDice = nullptr;
    ++sessionXp;
    ++gameMoves;
    game->setPlayerXp(sessionXp);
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
    preview->setDiceType(heldDice->getDiceType());
    preview->setDiceLevel(heldDice->getDiceLevel());
    preview->setPosition(cell.midPoint);
    preview->setScale(cellDiceSize / widthOf(preview));
    preview->setTag(cellIndex);
    preview->setOpacity(kPreviewOpacity);
    gridLayer->addChild(preview, kPreviewZ);
    preview->setVisible(true);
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

int GameScene::chainFor(DiceElement* dice, int cellIndex) {
    for (const auto& [id, chain] : mergeChains)
        if (chain.dice.get() == dice) return id;
    const int id = nextChainId++;
    MergeChain& chain = mergeChains[id];
    chain.dice = dice;
    chain.cellIndex = cellIndex;
    return id;
}

void GameScene::getInfectedElements(int cellIndex, bool) {
    if (!board::isValidCellIndex(cellIndex) || !gridCells[cellIndex].isAllocated) return;
    const GameGridCell placed = gridCells[cellIndex];
    const int chainId = chainFor(placed.dice, cellIndex);

    visitedCells.clear();
    mergeGroup.clear();
    mergeWaves.clear();
    getAdjacentInfectedElements(placed, true);
    const int count = static_cast<int>(mergeGroup.size());
    if (count < board::kMinimumMergeSize) {
        endMove(chainId, true);
        return;
    }

    const int points = placed.diceLevel * count;
    mergeScores.push_back(points);
    mergeChains[chainId].scores.push_back(points);
    const eng::Color3B newColor =
        board::getDiceColor(game->getSEL_ThemeProperty(), placed.diceType, board::getNextLevel(placed.diceLevel));
    const board::MergeTiming timing = board::mergeTimingFor(static_cast<int>(mergeWaves.size()), placed.diceLevel);
    for (const auto& [wave, members] : mergeWaves)
        for (const GameGridCell& member : members) startMergingDie(member, wave, timing, newColor);

    if (DiceElement* dice = placed.dice) {
        stopWobbleOf(dice);
        dice->removeAllDots();
        dice->runAction(eng::Sequence::create(eng::DelayTime::create(timing.tintDelay),
                                              eng::TintTo::create(timing.tintSeconds, newColor)));
        dice->runAction(eng::Sequence::create(eng::DelayTime::create(timing.raiseDelay),
                                              eng::CallFunc::create([this, chainId] { raiseMergedDice(chainId); })));
    }
    MergeChain& chain = mergeChains[chainId];
    chain.checkKey = freeKey(kCheckingNextKey, chainId);
    scheduleOnce([this, chainId](float) { runChainCheck(chainId); }, timing.nextCheckDelay, chain.checkKey);
}

void GameScene::startMergingDie(const GameGridCell& member, int wave, const board::MergeTiming& timing,
                                const eng::Color3B& newColor) {
    GameGridCell& record = gridCells[member.tag];
    record.isAllocated = false;
    record.dice = nullptr;
    record.diceLevel = DICE_LEVEL_NONE;
    record.specialFeature = board::kPlainSpecialFeature;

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

void GameScene::raiseMergedDice(int chainId) {
    auto it = mergeChains.find(chainId);
    if (it == mergeChains.end()) return;
    const int cellIndex = it->second.cellIndex;
    DiceElement* dice = it->second.dice.get();
    GameGridCell& cell = gridCells[cellIndex];
    // Another merge, the grenade or a restart may have taken the die off its cell meanwhile.
    if (!cell.isAllocated || cell.dice != dice) return;

    if (cell.diceLevel == DICE_LEVEL_SEVEN) {
        playBoardSound(kBlastSound);
        dice->setDiceNextLevel();
        dice->showAllDots(false);
        diceFinalAction(cell);
        endMove(chainId, false);
        return;
    }
    dice->setDiceNextLevel();
    cell.isAllocated = true;
    cell.diceType = dice->getDiceType();
    cell.diceLevel = dice->getDiceLevel();
    const DICE_LEVEL level = dice->getDiceLevel();
    if (level == DICE_LEVEL_TWO || level == DICE_LEVEL_THREE) {
        playBoardSound(raiseSound(level));
        dice->showAllDots(true);
        return;
    }
    const std::string sound = raiseSound(level);
    scheduleOnce([this, sound](float) { playBoardSound(sound); }, kRaiseSoundDelay, freeKey(kMergeSoundKey, chainId));
    dice->setRotation(kRaiseRotation);
    dice->runAction(eng::EaseOut::create(eng::RotateBy::create(kRaiseRotateSeconds, -kRaiseRotation), kRaiseEaseRate));
    dice->dotFromCenterAnimation();
}

void GameScene::runChainCheck(int chainId) {
    auto it = mergeChains.find(chainId);
    if (it == mergeChains.end()) return;
    const GameGridCell& cell = gridCells[it->second.cellIndex];
    if (cell.isAllocated && cell.dice == it->second.dice.get()) {
        getInfectedElements(it->second.cellIndex, false);
    } else {
        // The raised die went into another move's merge (or was removed): this move is over.
        endMove(chainId, true);
    }
}

void GameScene::endMove(int chainId, bool runMoveCheck) {
    auto it = mergeChains.find(chainId);
    if (it == mergeChains.end()) return;
    mergeScores = it->second.scores;
    if (!it->second.checkKey.empty()) unschedule(it->second.checkKey);
    mergeChains.erase(it);
    scoreDisplayAnimation();
    if (runMoveCheck) checkGameOverCondition();
}

std::string GameScene::freeKey(const char* base, int chainId) const {
    // One move at a time uses the plain key; a second move resolving meanwhile gets one of its own.
    auto it = mergeChains.find(chainId);
    const bool ownsBase = it != mergeChains.end() && it->second.checkKey == base;
    if (ownsBase || !isScheduled(base)) return base;
    return std::string(base) + "#" + std::to_string(chainId);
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

// Where later parts of the game take over.

void GameScene::scoreDisplayAnimation() {
    // The score counting turns `mergeScores` into points, the combo label and the score label.
}

bool GameScene::checkGameOverCondition() {
    // The per-move check also shows the game-over and level-up panels, saves the game and makes offers.
    isGameFinished = board::countEmptyCells(gridCells) == 0;
    return isGameFinished;
}

void GameScene::saveTheGameProgress() {
    // The saved game writes the grid, the tray and the counters to "GamesData/GameSloat_1.plist".
}

void GameScene::playBoardSound(const std::string& file) { game->playSound(file); }
