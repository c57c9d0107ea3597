/*
 * Looks up what each tutorial step permits and drives the three things that explain it: a hint
 * line, a pulsing marker and a looping hand. `attach` supplies the label, the hand and the grid;
 * without a label or a hand the matching calls return at once. The marker is made on demand and
 * kept until it is removed. Starting or stopping a hint or hand animation first stops that node's
 * running actions, so calls can come in any order and the latest one wins.
 */
#include "board/TutorialGuide.h"

#include "eng/Actions.h"

namespace board {

namespace {

const char* const kPlaceHint = "Drag and drop the dice onto grid\n to make a larger number";
const char* const kTrashHint = "Drag and drop the dice into trash\n to generate new dice";
const char* const kGrenadeHint = "Drag and drop the grenade onto dice\n to remove it";

const TutorialStepRule kRules[] = {
    {TUTORIAL_PLACE_LEFT, 17, true, false, false, kPlaceHint},
    {TUTORIAL_PLACE_RIGHT, 14, false, true, false, kPlaceHint},
    {TUTORIAL_TRASH, -1, true, true, false, kTrashHint},
    {TUTORIAL_GRENADE, 14, false, false, true, kGrenadeHint},
};
const TutorialStepRule kNothingAllowed{0, -1, false, false, false, ""};

constexpr const char* kMarkerFrame = "dice.png";
const eng::Color3B kMarkerColor(150, 150, 150);

// The marker's pulse: opacity and seconds.
struct Pulse {
    std::uint8_t opacity;
    float seconds;
};
// One round takes 1.6 s. The first climbs from opacity 0, later ones from the 50 the last entry
// leaves behind.
constexpr Pulse kMarkerPulse[] = {{250, 0.65f}, {255, 0.15f}, {250, 0.15f}, {50, 0.65f}};

// The hand's loop.
constexpr float kHandFadeInSeconds = 0.25f;
constexpr float kHandToStartSeconds = 0.15f;
constexpr float kHandWaitSeconds = 0.25f;
constexpr float kHandDragSeconds = 0.8f;
constexpr float kHandFadeOutSeconds = 0.15f;
constexpr float kHandBackSeconds = 0.1f;
constexpr float kHandPauseSeconds = 0.2f;
constexpr float kHandRestRise = 20;
constexpr std::uint8_t kOpaque = 255;

}  // namespace

// Negative steps, meaning an action done but not yet taken in, match no entry and so allow
// nothing. The result refers to static data and stays valid.
const TutorialStepRule& tutorialRuleFor(int step) {
    for (const TutorialStepRule& rule : kRules)
        if (rule.step == step) return rule;
    return kNothingAllowed;
}

void TutorialGuide::attach(eng::Label* hintLabel, eng::Sprite* handSprite, eng::Node* gridNode, bool showsHintTexts) {
    hint = hintLabel;
    hand = handSprite;
    grid = gridNode;
    showsHints = showsHintTexts;
    if (hint) hint->setVisible(showsHints);
}

void TutorialGuide::showHint(const std::string& text, float delay, bool fadesOutFirst) {
    if (!hint) return;
    hint->stopAllActions();
    if (fadesOutFirst) {
        // The line fades out, and at the same moment starts fading in with its new text.
        hint->runAction(eng::FadeTo::create(kHintOutSeconds, 0));
        hint->setString(text);
        hint->runAction(
            eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeTo::create(kHintInSeconds, kOpaque)));
        return;
    }
    hint->setOpacity(0);
    hint->setString(text);
    hint->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeTo::create(kHintInSeconds, kOpaque)));
}

void TutorialGuide::fadeHintOut() {
    if (!hint) return;
    hint->stopAllActions();
    hint->runAction(eng::FadeTo::create(kHintOutSeconds, 0));
}

eng::ImageView* TutorialGuide::placeMarker(const eng::Vec2& cellPosition) {
    // An existing marker is only moved; its pulse and its current scale carry on.
    if (marker) {
        marker->setPosition(cellPosition);
        return marker.get();
    }
    marker = eng::ImageView::create(kMarkerFrame, eng::TextureResType::PLIST);
    if (!marker) marker = eng::ImageView::create();
    marker->setName("targetHighlight");
    marker->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    marker->setPosition(cellPosition);
    marker->setColor(kMarkerColor);
    marker->setOpacity(0);
    // The pulse changes opacity alone, so the marker stays unseen until the caller scales it up.
    marker->setScale(0);
    std::vector<eng::FiniteTimeAction*> pulse;
    for (const Pulse& p : kMarkerPulse) pulse.push_back(eng::FadeTo::create(p.seconds, p.opacity));
    marker->runAction(eng::RepeatForever::create(eng::Sequence::create(pulse)));
    if (grid) grid->addChild(marker, 0);
    return marker.get();
}

void TutorialGuide::removeMarker() {
    if (marker) marker->removeFromParentAndCleanup(true);
    // Clearing the reference makes the next `placeMarker` build a fresh marker, again at scale 0.
    marker = nullptr;
}

void TutorialGuide::startHand(const HandPath& path) {
    if (!hand) return;
    // With a start of (100, 50) and a shift of 10 the hand waits at (110, 70).
    const eng::Vec2 rest = path.start + eng::Vec2(path.restShift, kHandRestRise);
    hand->stopAllActions();
    hand->setVisible(true);
    hand->setOpacity(0);
    hand->setRotation(path.rotation);
    hand->setPosition(rest);
    // One loop lasts 1.9 s. The hand fades out before it moves back to `rest`, so the return isn't
    // seen and each round begins from the same place.
    hand->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::FadeTo::create(kHandFadeInSeconds, kOpaque), eng::MoveTo::create(kHandToStartSeconds, path.start),
        eng::DelayTime::create(kHandWaitSeconds), eng::MoveTo::create(kHandDragSeconds, path.end),
        eng::FadeTo::create(kHandFadeOutSeconds, 0), eng::MoveTo::create(kHandBackSeconds, rest),
        eng::DelayTime::create(kHandPauseSeconds))));
}

void TutorialGuide::stopHand(const eng::Vec2& restPoint) {
    if (!hand) return;
    hand->stopAllActions();
    // The hand is hidden by opacity only; `startHand` fades it in again.
    hand->setOpacity(0);
    hand->setRotation(0);
    hand->setPosition(restPoint);
}

}  // namespace board
