#pragma once
// The scripted first game's guide on the board: which step the player is at, what each step lets
// the player pick up and where it lets a die go, the hint line, the pulsing marker on the target
// cell and the hand that shows the drag. The board scene owns it and tells it what the player did.
#include <string>

#include "eng/ImageView.h"
#include "eng/Label.h"
#include "eng/Sprite.h"

namespace board {

/// The tutorial's steps, as the board's `tutorialStep` holds them: positive while waiting for the
/// player, negative once the step's action is done and not yet taken in.
enum TutorialStep : int {
    TUTORIAL_PLACE_LEFT = 1,
    TUTORIAL_PLACE_RIGHT = 2,
    TUTORIAL_TRASH = 3,
    TUTORIAL_GRENADE = 4,
};

/// What a step shows and allows.
struct TutorialStepRule {
    int step;
    /// The cell the step points at, −1 for none.
    int targetCell;
    bool allowsLeftDice;
    bool allowsRightDice;
    bool allowsGrenade;
    const char* hint;
};

/// The rule of `step` (1 … 4); a rule that allows nothing for any other number.
const TutorialStepRule& tutorialRuleFor(int step);

/// Where the hand's drag of a step starts and ends, in the board layer.
struct HandPath {
    eng::Vec2 start;
    eng::Vec2 end;
    /// Extra x of the point the hand waits at, and its tilt.
    float restShift = 0;
    float rotation = 0;
};

/// The hint line, the target marker and the hand of the tutorial.
class TutorialGuide {
public:
    /// Guides with `hint` and `hand` (built by the HUD); the marker goes into `grid`.
    void attach(eng::Label* hint, eng::Sprite* hand, eng::Node* grid, bool showsHints);

    /// Shows `text` on the hint line: it fades in within 0.3 s after `delay` (after fading out in
    /// 0.2 s first when `fadesOutFirst`).
    void showHint(const std::string& text, float delay, bool fadesOutFirst);
    /// Fades the hint line out in 0.2 s.
    void fadeHintOut();
    /// Puts the pulsing marker on the cell whose sprite is at `cellPosition` (made on first use,
    /// transparent and at scale 0 until it grows).
    eng::ImageView* placeMarker(const eng::Vec2& cellPosition);
    /// Takes the marker away.
    void removeMarker();
    eng::ImageView* getMarker() const { return marker.get(); }

    /// Starts the hand's drag along `path`, forever, until stopped.
    void startHand(const HandPath& path);
    /// Stops the hand: transparent, at `restPoint`.
    void stopHand(const eng::Vec2& restPoint);
    eng::Sprite* getHand() const { return hand.get(); }
    eng::Label* getHint() const { return hint.get(); }

    /// Seconds of the hint's fades.
    static constexpr float kHintInSeconds = 0.3f;
    static constexpr float kHintOutSeconds = 0.2f;

private:
    eng::RefPtr<eng::Label> hint;
    eng::RefPtr<eng::Sprite> hand;
    eng::RefPtr<eng::Node> grid;
    eng::RefPtr<eng::ImageView> marker;
    bool showsHints = true;
};

}  // namespace board
