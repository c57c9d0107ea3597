#pragma once
// The layout check: walks a scene's nodes as they are drawn and says where a player would see
// something unfinished: a button's title too wide for it or touching its icon, a button, tab or
// slot covered at its centre by another node, a label or control partly off the screen or under
// the banner, a reward that does not stand out from what lies behind it or sits on an icon, and
// a panel's text with the board showing through behind it, and a dialog's panel far higher than
// what it holds.
#include <string>
#include <vector>

namespace eng {
class Node;
}

namespace layout {

/// One thing the check found.
struct Finding {
    /// "title-fit", "title-icon", "covered", "off-screen", "reward-contrast", "reward-icon", "busy-backdrop",
    /// "empty-panel".
    std::string rule;
    /// Where in the tree: the names (or kinds) of the node and its ancestors, the text of a label.
    std::string node;
    std::string detail;
};

/// The room a button's title keeps from each side of its button, as a share of its height: a
/// quarter of the height keeps the letters off a rounded button's ends.
constexpr float kTitleMarginShare = 0.25f;
/// The least room between a button's title and an icon in the same button.
constexpr float kTitleIconGap = 4;
/// The least contrast between a reward's text and what lies behind it.
constexpr float kRewardContrast = 4.5f;
/// Below this opacity the dimming over the board lets what is on it show through a panel's text.
constexpr int kCalmBackdropOpacity = 245;

/// What `scene` shows wrong at this frame.
std::vector<Finding> checkScene(eng::Node* scene);

/// The contrast ratio of two colours (1 to 21), as the web's accessibility rules define it.
float contrastRatio(unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2, unsigned char g2,
                    unsigned char b2);

}  // namespace layout
