#pragma once
// The leaf garlands of the wood theme: one hangs from the top edge, one grows from the bottom
// edge, every leaf but the top centre one swaying in its own rhythm. In the other themes a
// garland is an empty layer.
#include <string>
#include <vector>

#include "app/Garland.h"
#include "eng/Geometry.h"

class RGame;

namespace leaves {

/// How one leaf sways: out by `move`, `rotation` and `skew` over `outSeconds`, a pause, back
/// (move and rotation over `backSeconds`, skew over `backSkewSeconds`), a last pause; forever.
struct Sway {
    eng::Vec2 move;
    float rotation = 0;
    eng::Vec2 skew;
    float outSeconds = 0;
    float firstPause = 0;
    float backSeconds = 0;
    float backSkewSeconds = 0;
    float lastPause = 0;
    /// Whether the leaf sways at all.
    bool isSwaying() const { return outSeconds > 0; }
};

/// One leaf of a garland: its sheet frame, anchor, place in the garland layer, turn and sway.
struct Leaf {
    std::string frame;
    eng::Vec2 anchor;
    eng::Vec2 position;
    float rotation = 0;
    Sway sway;
};

/// The leaves of garland `kind` on a screen of height type `screenHeightType` whose visible
/// height is `visibleHeight`, in drawing order.
std::vector<Leaf> garlandFor(D_LEAF_TYPE kind, int screenHeightType, float visibleHeight);

}  // namespace leaves

/// A garland layer, as wide as the screen and 10 high.
class Leaves : public Garland {
public:
    /// A garland of `kind`; null when its set-up fails.
    static Leaves* createLeaves(D_LEAF_TYPE kind);
    /// Sets the layer up and adds the leaves when the wood theme is selected.
    bool initLeaves(D_LEAF_TYPE kind);
    /// Adds the leaves when the wood theme is selected and there are none, and takes them away in
    /// the other themes.
    void applyTheme() override;
    D_LEAF_TYPE getKind() const { return kind; }

    static constexpr float kHeight = 10;

private:
    void addLeaves();

    RGame* game = nullptr;
    D_LEAF_TYPE kind = LEAF_TOP;
    int screenHeightType = 1;
    eng::Size visibleSize;
};
