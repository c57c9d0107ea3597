#pragma once
// Titles on buttons: a title keeps a margin inside its button even at the top of its pulse, and a
// button's icon and caption stand side by side with a gap, centred together.
namespace eng {
class Label;
class Node;
}  // namespace eng

namespace buttons {

/// The room a title keeps from each side of its button, as a share of the button's height: a
/// quarter of the height keeps the letters off a rounded button's ends.
constexpr float kTitleMarginShare = 0.25f;
/// The room between a button's icon and its caption.
constexpr float kIconGap = 10;

/// The widest a title may be on a button `buttonWidth` × `buttonHeight` when it grows to
/// `largestScale` of its rest size.
float widestTitle(float buttonWidth, float buttonHeight, float largestScale = 1);
/// Shrinks `title` (never grows it) so that it keeps the margin inside its button at
/// `largestScale`; returns its rest scale.
float fitTitle(eng::Label* title, float buttonWidth, float buttonHeight, float largestScale = 1);
/// Puts `icon` and `caption` (anchored in their middles) side by side, `gap` apart, centred
/// together on `centreX` of the button, both at their current heights; the caption is shrunk
/// first when the pair would not keep the margin.
void placeIconAndCaption(eng::Node* icon, eng::Label* caption, float centreX, float buttonWidth, float buttonHeight,
                         float gap = kIconGap);

}  // namespace buttons
