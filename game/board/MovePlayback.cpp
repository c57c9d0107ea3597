/*
 * Shows the merges of a decided move one by one and brings the live grid along with the pictures.
 * A merge empties the records of its dice when it begins and writes the raised value when the
 * placed die rises; a timer then looks for the next merge, until the steps run out or a seven
 * blows away. One optional record holds all the state of the move, and callbacks test it before
 * they act. Finishing early applies the remaining steps to the same grid without animation and
 * returns the result instead of calling the ended hook.
 */
#include "board/MovePlayback.h"

#include <utility>

#include "eng/Actions.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"

namespace board {

namespace {

// As long as the turn, so the sound falls on the moment the die stands straight again.
constexpr float kRaiseSoundDelay = 0.28f;
constexpr float kRaiseRotation = 90;
constexpr float kRaiseRotateSeconds = 0.28f;
// The float just below 0.2, as the raise has always been eased.
constexpr float kRaiseEaseRate = 0.19999999f;

// A seven's blast: the flash over its cell, the die's shakes as it shrinks away.
const char* const kBlastFrame = "blast.png";
// The die is lifted one step above the flash, so it stays visible while it shrinks.
constexpr int kBlastZ = 4;
constexpr int kBlastDiceZ = 5;
const eng::Color3B kBlastColor(252, 210, 37);
constexpr std::uint8_t kBlastOpacity = 160;
constexpr float kBlastGrowScale = 1.4f;
constexpr float kBlastGrowSeconds = 0.045f;
constexpr float kBlastShrinkScale = 0.1f;
constexpr float kBlastShrinkSeconds = 0.405f;
constexpr float kBlastDiceSeconds = 0.45f;
struct Shake {
    float seconds;
    float degrees;
};
// Relative turns: the die swings to -8, 8, -2 and 18 degrees. Together they take about 0.42 s,
// inside the 0.45 s of the shrinking, so the die is removed when the shrinking ends.
constexpr Shake kBlastShakes[] = {{0.0747f, -8}, {0.0747f, 16}, {0.09f, -10}, {0.18f, 20}};

}  // namespace

void playSevenBlast(eng::Node& gridLayer, const GameGridCell& cell) {
    // Without a sprite the flash is left out and the die still goes. Growing and shrinking take
    // 0.045 + 0.405 = 0.45 s, the same time as the die's own shrinking.
    if (eng::Sprite* blast = eng::Sprite::createWithSpriteFrameName(kBlastFrame)) {
        blast->setPosition(cell.midPoint);
        blast->setScale(1);
        blast->setOpacity(kBlastOpacity);
        blast->setColor(kBlastColor);
        gridLayer.addChild(blast, kBlastZ);
        blast->runAction(eng::Sequence::create(
            eng::ScaleTo::create(kBlastGrowSeconds, kBlastGrowScale),
            eng::EaseBackIn::create(eng::ScaleTo::create(kBlastShrinkSeconds, kBlastShrinkScale)), eng::RemoveSelf::create()));
    }
    if (DiceElement* dice = cell.dice) {
        dice->setLocalZOrder(kBlastDiceZ);
        std::vector<eng::FiniteTimeAction*> shakes;
        for (const Shake& shake : kBlastShakes) shakes.push_back(eng::RotateBy::create(shake.seconds, shake.degrees));
        dice->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::Sequence::create(shakes),
                               eng::EaseBackIn::create(eng::ScaleTo::create(kBlastDiceSeconds, 0))),
            eng::RemoveSelf::create()));
    }
}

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

// The grid and the timer node are held by reference and must outlive the playback. Pending timers
// and die actions hold a plain pointer to it, so it has to stay in place while they can still
// fire.
MovePlayback::MovePlayback(GridCells& cells, eng::Node& timers, Hooks hooks)
    : cells(cells), timers(timers), hooks(std::move(hooks)) {}

// The live grid must already hold the placed die. With no merges the ended hook runs before this
// returns. Finish a playing move first, because the new record replaces the old one without
// calling ended.
void MovePlayback::start(int cellIndex, DiceElement* dice, const MoveOutcome& outcome, const GridCells& decidedCells,
                         int decidedScore) {
    Move& playing = move.emplace();
    playing.dice = dice;
    playing.cellIndex = cellIndex;
    playing.steps = outcome.merges;
    playing.decidedCells = decidedCells;
    playing.decidedScore = decidedScore;
    runChainCheck();
}

void MovePlayback::runChainCheck() {
    if (!move) return;
    if (move->started < move->steps.size()) {
        beginMerge();
        return;
    }
    hooks.ended(takeScores(), false);
}

void MovePlayback::beginMerge() {
    Move& playing = *move;
    // Counting the merge as started here makes started - 1 the index of the merge under way, which
    // the raise and finish() rely on.
    const MergeStep& step = playing.steps[playing.started++];
    playing.isRisen = false;
    playing.scores.push_back(step.points);
    hooks.mergeBegun(step);
    const eng::Color3B newColor = hooks.diceColor(step.type, step.toLevel);
    const MergeTiming timing = mergeTimingFor(static_cast<int>(step.waves.size()), step.fromLevel);
    // Only the records are emptied; the step's own copies of the cells still point to the dice,
    // and the loop below slides those.
    takeMergedDiceOff(cells, step);
    for (const auto& [wave, members] : step.waves)
        for (const GameGridCell& member : members) {
            startMergingDie(member, wave, timing, newColor);
            // The counted reference keeps a die alive after its slide has removed it from the
            // grid, so finish() can still ask for its parent.
            if (member.dice) playing.sliding.emplace_back(member.dice);
        }

    if (DiceElement* dice = playing.dice) {
        hooks.stopWobble(dice);
        dice->removeAllDots();
        dice->runAction(eng::Sequence::create(eng::DelayTime::create(timing.tintDelay),
                                              eng::TintTo::create(timing.tintSeconds, newColor)));
        dice->runAction(eng::Sequence::create(eng::DelayTime::create(timing.raiseDelay),
                                              eng::CallFunc::create([this] { raiseMergedDice(); })));
    }
    // The raise comes at the end of the slide at the latest and this check 0.1 s later, so the
    // next merge finds the die already risen.
    timers.scheduleOnce([this](float) { runChainCheck(); }, timing.nextCheckDelay, kCheckingNextKey);
}

void MovePlayback::startMergingDie(const GameGridCell& member, int wave, const MergeTiming& timing,
                                   const eng::Color3B& newColor) {
    // The member's record is already empty (takeMergedDiceOff); here it only slides away.
    DiceElement* dice = member.dice;
    if (!dice) return;
    hooks.stopWobble(dice);
    dice->removeAllDots();
    const MergeStretch stretch = mergeStretchToward(member.midPoint, member.parentPoint);
    dice->setStretchEnabled(true);
    const eng::Size size = dice->getContentSize();
    // The size jumps to the stretched one at once; the resize by the negative amounts during the
    // slide brings it back to where it was.
    dice->setContentSize(eng::Size(size.width + stretch.deltaWidth, size.height + stretch.deltaHeight));
    dice->setPosition(dice->getPosition() + stretch.shift);
    // With three waves, wave 3 starts at once, wave 2 after 0.14 s and wave 1 after 0.28 s. The
    // last slide ends at 0.42 s, which is the whole slide time.
    dice->runAction(eng::Sequence::create(
        eng::DelayTime::create(timing.slideDelay(wave)),
        eng::Spawn::create(eng::ResizeBy::create(kMergeUnstretchSeconds, -stretch.deltaWidth, -stretch.deltaHeight),
                           eng::MoveTo::create(kMergeSlideSeconds, member.parentPoint)),
        eng::RemoveSelf::create()));
    dice->runAction(eng::Sequence::create(eng::DelayTime::create(timing.tintDelay),
                                          eng::TintTo::create(timing.tintSeconds, newColor)));
}

void MovePlayback::raiseMergedDice() {
    // The flag lets each merge rise once, whether through this callback or through finish().
    if (!move || move->isRisen) return;
    Move& playing = *move;
    playing.isRisen = true;
    const MergeStep& step = playing.steps[playing.started - 1];
    DiceElement* dice = playing.dice.get();
    hooks.mergeResolved(step.type, step.fromLevel);
    if (!dice) return;

    // The cell's record is not cleared on this path; the blasted hook gets the cell while the move
    // still counts as playing. Taking the scores then cancels the pending chain check and ends the
    // move before the ended hook runs.
    if (step.isBlast) {
        hooks.playSound(kBlastSound);
        dice->setDiceNextLevel();
        dice->showAllDots(false);
        hooks.blasted(playing.cellIndex);
        hooks.ended(takeScores(), true);
        return;
    }
    dice->setDiceNextLevel();
    applyRaise(cells, step);
    const DICE_LEVEL level = dice->getDiceLevel();
    if (level == DICE_LEVEL_TWO || level == DICE_LEVEL_THREE) {
        hooks.playSound(raiseSound(level));
        dice->showAllDots(true);
        return;
    }
    const std::string sound = raiseSound(level);
    timers.scheduleOnce([this, sound](float) { hooks.playSound(sound); }, kRaiseSoundDelay, kMergeSoundKey);
    // Turned by 90 degrees first and then back by 90, so the die ends upright.
    dice->setRotation(kRaiseRotation);
    dice->runAction(eng::EaseOut::create(eng::RotateBy::create(kRaiseRotateSeconds, -kRaiseRotation), kRaiseEaseRate));
    dice->dotFromCenterAnimation();
}

// Does the raise of one merge without pictures and returns true when it was a blast. Here the die
// and its cell's record are removed directly, and the blasted hook is not called.
bool MovePlayback::raiseAtOnce(const MergeStep& step) {
    Move& playing = *move;
    playing.isRisen = true;
    hooks.mergeResolved(step.type, step.fromLevel);
    if (step.isBlast) {
        if (playing.dice) playing.dice->removeFromParentAndCleanup(true);
        clearCell(cells[playing.cellIndex]);
        return true;
    }
    if (playing.dice) playing.dice->setDiceNextLevel();
    applyRaise(cells, step);
    return false;
}

// Merges that had not begun skip the mergeBegun hook, but their points are in the returned scores
// and mergeResolved still runs for each of them.
std::optional<MovePlayback::Finish> MovePlayback::finish() {
    if (!move) return std::nullopt;
    timers.unschedule(kCheckingNextKey);
    Move& playing = *move;
    for (const auto& dice : playing.sliding)
        if (dice->getParent()) dice->removeFromParentAndCleanup(true);
    playing.sliding.clear();
    if (playing.dice) {
        // This also drops a raise callback that is still waiting; the turn may be halfway, hence
        // the reset of the rotation.
        playing.dice->stopAllActions();
        playing.dice->setRotation(0);
    }
    // The merge under way has its dice off the grid already, so at most its raise is left to do. A
    // blast here skips the loop, as the die is gone.
    bool isBlasted = !playing.isRisen && raiseAtOnce(playing.steps[playing.started - 1]);
    while (!isBlasted && playing.started < playing.steps.size()) {
        const MergeStep& step = playing.steps[playing.started++];
        playing.scores.push_back(step.points);
        takeMergedDiceOff(cells, step);
        for (const auto& [wave, members] : step.waves)
            for (const GameGridCell& member : members)
                if (member.dice) member.dice->removeFromParentAndCleanup(true);
        isBlasted = raiseAtOnce(step);
    }
    if (playing.dice && !isBlasted) {
        // The face as the last raise leaves it, without the tint or the turn that were under way.
        playing.dice->setDiceLevel(playing.dice->getDiceLevel());
        playing.dice->showAllDots(false);
    }
    return Finish{takeScores(), isBlasted};
}

// Ends the move: the scores are moved out before the record is reset. References into the move,
// such as playing or step in the callers, are invalid afterwards.
std::vector<int> MovePlayback::takeScores() {
    timers.unschedule(kCheckingNextKey);
    std::vector<int> scores = std::move(move->scores);
    move.reset();
    return scores;
}

}  // namespace board
