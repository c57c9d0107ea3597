/*
 * Starts one tagged sequence on each letter and returns at once; the letters' own actions then
 * play the effect. Each sequence opens with a delay that grows with the letter's index, which
 * turns equal movements into a wave along the title. An empty list starts nothing.
 */
#include "ui/TitleLetters.h"

#include "eng/Actions.h"
#include "eng/Label.h"

namespace title_letters {

namespace {

// Letter 4 starts after 0.6 s, so a fall of five letters ends at 0.6 + 0.5 = 1.1 s.
constexpr float kLetterStagger = 0.15f;
constexpr float kLetterDropSeconds = 0.5f;
constexpr float kLetterFadeSeconds = 0.2f;
const eng::Vec2 kHopUp(1, 20);
constexpr float kHopUpSeconds = 0.3f;
constexpr float kHopDownSeconds = 0.4f;

void runTagged(eng::Node* node, eng::Action* action, int tag) {
    action->setTag(tag);
    node->runAction(action);
}

}  // namespace

// The move is relative, so the letters must already stand `distance` above their places, and be
// transparent for the fade to show.
void fallIn(const std::vector<eng::LabelLetter*>& letters, float distance, int actionTag) {
    for (std::size_t k = 0; k < letters.size(); ++k) {
        runTagged(letters[k],
                  eng::Sequence::create(
                      eng::DelayTime::create(kLetterStagger * static_cast<float>(k)),
                      eng::Spawn::create(eng::EaseBackOut::create(eng::MoveBy::create(kLetterDropSeconds, {0, -distance})),
                                         eng::FadeIn::create(kLetterFadeSeconds))),
                  actionTag);
    }
}

// The two moves cancel out, (1, 20) then (-1, -20), so hops can follow one another without drift.
// One stopped midway leaves its letter displaced.
void hop(const std::vector<eng::LabelLetter*>& letters, int actionTag) {
    for (std::size_t k = 0; k < letters.size(); ++k) {
        runTagged(letters[k],
                  eng::Sequence::create(eng::DelayTime::create(kLetterStagger * static_cast<float>(k)),
                                        eng::MoveBy::create(kHopUpSeconds, kHopUp),
                                        eng::EaseBackOut::create(eng::MoveBy::create(kHopDownSeconds, -kHopUp))),
                  actionTag);
    }
}

}  // namespace title_letters
