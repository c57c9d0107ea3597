#pragma once
// The tap-to-clear mode after a keep-playing continue: the screen dims everywhere but over the
// grid, a line asks for seven dice, and a counter shows how many have been cleared.
#include "eng/ClippingNode.h"
#include "eng/Label.h"

namespace board {

/// The dimming overlay of tap-to-clear, with its text and counter.
class TapToClearOverlay {
public:
    /// The overlay's z-order in the scene's main layer.
    static constexpr int kZ = 5;
    static constexpr const char* kText = "Tap any 7 dice to clear!";

    /// Builds the overlay in `mainLayer` around `grid` (scaled by `boardScale`), counting to `total`.
    void build(eng::Node* mainLayer, eng::Node* grid, float boardScale, int total);
    /// Shows "count/total" on the counter.
    void showCount(int count, int total);
    /// Takes the overlay off the screen.
    void remove();
    bool isShown() const { return clip != nullptr; }
    eng::ClippingNode* getClip() const { return clip.get(); }
    eng::Label* getCounterLabel() const { return counterLabel.get(); }
    eng::Label* getTextLabel() const { return textLabel.get(); }

private:
    eng::RefPtr<eng::ClippingNode> clip;
    eng::RefPtr<eng::Label> textLabel;
    eng::RefPtr<eng::Label> counterLabel;
};

}  // namespace board
