#pragma once
// The pieces every dialog of the game is built from: its image buttons (plain or stretched, with
// the press feedback and one click handler), its labels and icons, and the way an icon and a
// caption stand centred together.
#include <functional>
#include <string>

#include "eng/Color.h"
#include "eng/Geometry.h"
#include "core/ThemeProperty.h"
#include "eng/Widget.h"

namespace eng {
class ImageView;
class Node;
class Sprite;
}  // namespace eng
class RDialog;
class RLabel;

namespace dialogs {

inline constexpr const char* kBoldFont = "OpenSans-Bold.ttf";
inline constexpr const char* kExtraBoldFont = "OpenSans-ExtraBold.ttf";
inline constexpr const char* kSemiBoldFont = "OpenSans-SemiBold.ttf";
/// The close button's sheet frame, its scale and how far in from the top-right corner it stands.
inline constexpr const char* kCloseFrame = "header_close.png";
inline constexpr float kCloseScale = 1.1f;
inline constexpr float kCloseInset = 70;
/// The themed pictures of the dialogs' buttons and bars (ThemeSelector ids).
inline constexpr int kButtonImage = 27;
inline constexpr int kWideButtonImage = 28;
inline constexpr int kBarImage = 30;

/// The colours of a list row (the store's video row, the score bars) and of the tag at its end.
struct RowColours {
    eng::Color3B row, rowText, tag, tagText;
};
/// The row colours of `theme`, taken from its properties `p`.
RowColours rowColours(GAME_THEME theme, const ThemeProperty& p);

/// Receives the clicked widget.
using ClickHandler = std::function<void(eng::Ref*)>;

/// A touchable picture of `frame` named `name` on `dialog`, at `position`, that gives the dialog's
/// press feedback and calls `onClick`. With a non-zero `size` it is stretched as nine-slice to
/// that size, the corners kept (the stretch taken from a sliver at 0.49 of the picture). A missing
/// picture still gives a button of that size (or 64 square), so that the dialog can be answered.
eng::ImageView* addButton(RDialog* dialog, const std::string& frame, const std::string& name,
                          const eng::Vec2& position, const eng::Size& size, ClickHandler onClick);
/// The close button "close" of a `width` × `height` dialog, `inset` in from its top-right corner.
eng::ImageView* addCloseButton(RDialog* dialog, float width, float height, float inset, const eng::Color3B& colour,
                               ClickHandler onClick);
/// A stretched picture of `frame` on `parent` (no touches): the score boxes and the store's tag.
eng::ImageView* addPanel(eng::Node* parent, const std::string& frame, const eng::Vec2& position,
                         const eng::Size& size, const eng::Color3B& colour);

/// The title "title" of a `width` × `height` dialog, preceded by the icon "titleIcon" of `iconFrame`
/// at `iconScale`, `gap` apart, centred together level with the close button.
RLabel* addTitle(RDialog* dialog, float width, float height, const std::string& text, const std::string& iconFrame,
                 float iconScale, float gap, const eng::Color3B& colour);

/// A label on `parent` in `font` at `size`, `colour`, with `kerning` between letters; null when
/// the font is missing.
RLabel* addLabel(eng::Node* parent, const std::string& text, const char* font, float size, const eng::Vec2& position,
                 const eng::Color3B& colour, float kerning = 0);
/// A sheet picture on `parent` at `scale`, tinted `colour`; null when the sheet lacks it.
eng::Sprite* addIcon(eng::Node* parent, const std::string& frame, const eng::Vec2& position, float scale,
                     const eng::Color3B& colour);
/// Stands `left` and `right` (either may be null) side by side, `gap` apart, their middles on
/// `centre`, both anchored in their middle; their scaled widths count.
void placeSideBySide(eng::Node* left, eng::Node* right, float gap, const eng::Vec2& centre);
/// Scales `label` down so that it is no wider than `widest` (never up).
void shrinkToWidth(eng::Node* label, float widest);

}  // namespace dialogs
