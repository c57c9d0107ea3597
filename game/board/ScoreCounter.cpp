/*
 * Moves the score and coin labels towards their target numbers, one step per tick. The label's
 * text is the only record of progress: each tick reads the shown number back, asks a step function
 * for the next one and writes it. A tick returns true once the target is reached, and also when no
 * label is attached, so a caller can repeat it until then.
 */
#include "board/ScoreCounter.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

#include "board/ScoreRules.h"
#include "eng/Actions.h"

namespace board {

namespace {

constexpr float kBumpScale = 1.25f;
constexpr float kBumpUpSeconds = 0.05f;
constexpr float kBumpDownSeconds = 0.03f;
constexpr float kCoinPulseScale = 1.1f;
constexpr float kCoinPulseSeconds = 0.02f;
constexpr float kCoinSettleSeconds = 0.03f;
constexpr int kBumpActionTag = 0x5343;

}  // namespace

float fitLabelWidth(eng::Label* label, float maxWidth) {
    if (!label) return 1;
    const float width = label->getContentSize().width;
    // A label 200 wide with a maximum of 150 is scaled to 0.75; one that fits goes back to 1,
    // undoing an earlier shrink.
    const float scale = width > maxWidth ? maxWidth / width : 1.0f;
    label->setScale(scale);
    return scale;
}

void bumpLabel(eng::Label* label, float restScale) {
    if (!label) return;
    // Stops a bump still running, so two scale actions do not compete for the label; the tag
    // leaves its other actions alone.
    label->stopAllActionsByTag(kBumpActionTag);
    // The bump grows from the fitted scale, so a label kept narrow stays inside its width.
    auto* bump = eng::Sequence::create(eng::ScaleTo::create(kBumpUpSeconds, restScale * kBumpScale),
                                       eng::ScaleTo::create(kBumpDownSeconds, restScale));
    bump->setTag(kBumpActionTag);
    label->runAction(bump);
}

int shownNumber(const eng::Label* label) {
    if (!label) return 0;
    const std::string& text = label->getString();
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Text without a leading number, or a number too large for int, reads as 0, so counting
    // restarts from there. The separate int limits matter where long is wider than int.
    if (end == text.c_str() || errno == ERANGE || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}

void ScoreCounter::attach(eng::Label* scoreLabel, float x) {
    label = scoreLabel;
    centreX = x;
}

void ScoreCounter::show(int score) {
    if (!label) return;
    label->setString(std::to_string(score));
    fitLabelWidth(label, kMaxWidth);
    label->setPositionX(centreX);
}

bool ScoreCounter::tick(int score) {
    if (!label) return true;
    const int shown = shownNumber(label);
    // The score only counts upwards: a label already above it is left as it is.
    if (shown >= score) return true;
    const int next = scoreCounterStep(shown, score);
    label->setString(std::to_string(next));
    // The fit is measured after the new text is set, since going from 99 to 100 widens the label,
    // and its result is the scale the bump returns to.
    bumpLabel(label, fitLabelWidth(label, kMaxWidth));
    label->setPositionX(centreX);
    return next >= score;
}

void CoinCounter::attach(eng::Label* coinLabel) { label = coinLabel; }

void CoinCounter::show(int coins) {
    if (!label) return;
    label->setString(std::to_string(coins));
    fitLabelWidth(label, kMaxWidth);
}

bool CoinCounter::tick(int balance) {
    if (!label) return true;
    const int shown = shownNumber(label);
    const int next = coinCounterStep(shown, balance);
    if (next != shown) label->setString(std::to_string(next));
    const float content = label->getContentSize().width;
    const float fitted = content > kMaxWidth ? kMaxWidth / content : 1.0f;
    // Only an exact match ends the count, so coinCounterStep has to land on the balance itself.
    if (next == balance) {
        label->runAction(eng::ScaleTo::create(kCoinSettleSeconds, fitted));
        return true;
    }
    // A label already at the pulse scale gets no further pulse and stays enlarged until the last
    // tick settles it at its fitted scale.
    if (label->getScale() < kCoinPulseScale) label->runAction(eng::ScaleTo::create(kCoinPulseSeconds, kCoinPulseScale));
    return false;
}

}  // namespace board
