/*
 * Builds single nodes with makePicture, addLabel and addIcon, then combines them into buttons,
 * panels and titles. The add helpers hang their result on the parent before returning it, so
 * callers only adjust it. A missing picture still yields an empty view, while labels and icons
 * come back null and have to be checked. A title is created first and placed afterwards, because
 * its position depends on the measured widths of its parts.
 */
#include "ui/DialogWidgets.h"

#include "app/RDialog.h"
#include "app/RLabel.h"
#include "eng/ImageView.h"
#include "eng/Sprite.h"

namespace dialogs {

namespace {

constexpr std::uint8_t kOpaque = 255;
/// Where the sliver that stretches lies in a button picture, as a share of its size, and how wide it is.
constexpr float kStretchShare = 0.49f;
// The part that stretches is a tenth of a unit wide, so nearly the whole picture keeps its shape;
// in a picture 100 wide it starts at 49.
constexpr float kStretchSliver = 0.1f;
const eng::Size kFallbackSize(64, 64);
constexpr float kTitleSize = 50;
constexpr float kTitleKerning = 4;

eng::ImageView* makePicture(const std::string& frame, const eng::Size& size) {
    eng::ImageView* view = eng::ImageView::create(frame, eng::TextureResType::PLIST);
    if (!view) {
        view = eng::ImageView::create();
        // A width of 0 means that the caller asked for no particular size, so the empty view
        // becomes 64 by 64.
        view->setContentSize(size.width > 0 ? size : kFallbackSize);
        return view;
    }
    if (size.width > 0 && size.height > 0) {
        // The insets are shares of the picture's own size, which has to be read before
        // setContentSize replaces it.
        const eng::Size natural = view->getContentSize();
        view->setScale9Enabled(true);
        view->setCapInsets(eng::Rect(natural.width * kStretchShare, natural.height * kStretchShare, kStretchSliver,
                                     kStretchSliver));
        view->setContentSize(size);
    }
    return view;
}

}  // namespace

RowColours rowColours(GAME_THEME theme, const ThemeProperty& p) {
    // The dark theme swaps the pairs of the white one: color8 and color10 go to the row, color12
    // and color9 to the tag.
    if (theme == GAME_THEME_DARK) return {p.color8, p.color10, p.color12, p.color9};
    if (theme == GAME_THEME_WHITE) return {p.color12, p.color9, p.color8, p.color10};
    return {p.color12, p.color11, p.color8, p.color10};
}

eng::ImageView* addButton(RDialog* dialog, const std::string& frame, const std::string& name,
                          const eng::Vec2& position, const eng::Size& size, ClickHandler onClick) {
    eng::ImageView* button = makePicture(frame, size);
    button->setName(name);
    button->setPosition(position);
    button->setTouchEnabled(true);
    // The listener keeps a bare pointer to the dialog, so the button must not outlive it.
    button->addTouchEventListener(
        [dialog](eng::Ref* sender, eng::Widget::TouchEventType type) { dialog->imageViewInteractionEvent(sender, type); });
    button->addClickEventListener(std::move(onClick));
    dialog->addChild(button);
    return button;
}

eng::ImageView* addCloseButton(RDialog* dialog, float width, float height, float inset, const eng::Color3B& colour,
                               ClickHandler onClick) {
    eng::ImageView* close =
        addButton(dialog, kCloseFrame, "close", {width - inset, height - inset}, eng::Size(), std::move(onClick));
    close->setScale(kCloseScale);
    close->setColor(colour);
    return close;
}

eng::ImageView* addPanel(eng::Node* parent, const std::string& frame, const eng::Vec2& position,
                         const eng::Size& size, const eng::Color3B& colour) {
    eng::ImageView* panel = makePicture(frame, size);
    panel->setPosition(position);
    panel->setColor(colour);
    parent->addChild(panel);
    return panel;
}

RLabel* addTitle(RDialog* dialog, float width, float height, const std::string& text, const std::string& iconFrame,
                 float iconScale, float gap, const eng::Color3B& colour) {
    eng::Sprite* icon = addIcon(dialog, iconFrame, {}, iconScale, colour);
    if (icon) icon->setName("titleIcon");
    RLabel* title = addLabel(dialog, text, kBoldFont, kTitleSize, {}, colour, kTitleKerning);
    if (title) title->setName("title");
    // Both parts still stand at the origin; scale and kerning change their widths, so they are
    // placed only after those are set.
    placeSideBySide(icon, title, gap, {width / 2, height - kCloseInset});
    return title;
}

RLabel* addLabel(eng::Node* parent, const std::string& text, const char* font, float size, const eng::Vec2& position,
                 const eng::Color3B& colour, float kerning) {
    RLabel* label = RLabel::create(text, font, size);
    if (!label) return nullptr;
    label->setPosition(position);
    label->setTextColor(eng::Color4B(colour, kOpaque));
    if (kerning != 0) label->setAdditionalKerning(kerning);
    parent->addChild(label);
    return label;
}

eng::Sprite* addIcon(eng::Node* parent, const std::string& frame, const eng::Vec2& position, float scale,
                     const eng::Color3B& colour) {
    eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(frame);
    if (!icon) return nullptr;
    icon->setPosition(position);
    icon->setScale(scale);
    icon->setColor(colour);
    parent->addChild(icon);
    return icon;
}

void placeSideBySide(eng::Node* left, eng::Node* right, float gap, const eng::Vec2& centre) {
    // With widths of 60 and 200, a gap of 20 and a centre at 400, the pair is 280 wide and starts
    // at 260, which puts the middles at 290 and 440. A null side counts as 0 wide and drops the
    // gap, so the other one is centred alone.
    const float leftWidth = left ? left->getContentSize().width * left->getScaleX() : 0;
    const float rightWidth = right ? right->getContentSize().width * right->getScaleX() : 0;
    const float together = leftWidth + rightWidth + (left && right ? gap : 0);
    const float start = centre.x - together / 2;
    if (left) {
        left->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        left->setPosition(start + leftWidth / 2, centre.y);
    }
    if (right) {
        right->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        right->setPosition(start + together - rightWidth / 2, centre.y);
    }
}

void shrinkToWidth(eng::Node* label, float widest) {
    if (!label) return;
    // The content size leaves the label's own scale out, so calling this again does not shrink it
    // twice. A label 400 wide with 300 allowed gets 0.75, and an empty one avoids the division.
    const float width = label->getContentSize().width;
    label->setScale(width > widest ? widest / width : 1.0f);
}

}  // namespace dialogs
