/*
 * Shows one of up to three child pictures, chosen from the enabled and highlighted flags, with an
 * optional title label in front. Texture, size and nine-slice changes run through layout(), which
 * refits the pictures and ends in showState(). Touch and enabled changes reach showState() through
 * the overridden Widget hooks. The title is built late: setters mark it stale, and
 * getTitleLabel(), onEnter() or visit() builds it. The field zoom holds the scale factor last
 * aimed at, so pictures and titles made or refitted later match the press zoom.
 */
#include "eng/Button.h"

#include "eng/ScaleBy.h"
#include "eng/SpriteFrame.h"

namespace eng {

namespace {

constexpr float kThird = 1.0f / 3.0f;
// Pictures behind whatever the game adds to the button, the title in front of it.
constexpr int kPictureZ = -1;
constexpr int kTitleZ = 1;

// An empty name gives null, which loadInto() reports as a failed load, so the slot keeps what it
// had.
Sprite* makePicture(const std::string& image, TextureResType type) {
    if (image.empty()) return nullptr;
    return type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(image) : Sprite::create(image);
}

}  // namespace

Button* Button::create() { return createAutoreleased<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled, TextureResType type) {
    return createAutoreleased<Button>(normal, pressed, disabled, type);
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled, TextureResType type) {
    // Pictures first, so that a button that cannot be made never registers a listener.
    if (!Widget::init() || !loadTextures(normal, pressed, disabled, type)) return false;
    setTouchEnabled(true);
    return true;
}

// Only the normal picture is required. The results of the other two loads are ignored, because
// getShownPicture() falls back to the normal picture for a state without its own.
bool Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled, TextureResType type) {
    if (!loadTextureNormal(normal, type)) return false;
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
    return true;
}

// The new sprite is made before the old one is removed, so a failed load leaves the slot and the
// children untouched. Callers must run layout() afterwards: the new sprite is not yet fitted, and
// its visibility does not yet follow the button's state.
bool Button::loadInto(RefPtr<Sprite>& slot, const std::string& image, TextureResType type, int z) {
    Sprite* picture = makePicture(image, type);
    if (!picture) return false;
    if (slot) Node::removeChild(slot.get(), true);
    slot = picture;
    Node::addChild(picture, z);
    updateColor();
    return true;
}

bool Button::loadTextureNormal(const std::string& image, TextureResType type) {
    if (!loadInto(normalPicture, image, type, kPictureZ)) return false;
    // Only the normal picture sets the button's size, and only until setContentSize() has been
    // called. The size is read before layout(), which in nine-slice mode gives the sprite the
    // button's size.
    if (!hasCustomSize) Node::setContentSize(normalPicture->getContentSize());
    layout();
    return true;
}

bool Button::loadTexturePressed(const std::string& image, TextureResType type) {
    if (!loadInto(pressedPicture, image, type, kPictureZ)) return false;
    layout();
    return true;
}

bool Button::loadTextureDisabled(const std::string& image, TextureResType type) {
    if (!loadInto(disabledPicture, image, type, kPictureZ)) return false;
    layout();
    return true;
}

void Button::setScale9Enabled(bool value) {
    scale9Enabled = value;
    layout();
}

void Button::setCapInsets(const Rect& insets) {
    capInsets = insets;
    layout();
}

void Button::setContentSize(const Size& size) {
    hasCustomSize = true;
    Node::setContentSize(size);
    layout();
}

// Refits every loaded picture after a change of picture, size or slicing. A running zoom action is
// stopped because its end scale was worked out for the old fit; the picture jumps straight to the
// scale for the current zoom target.
void Button::layout() {
    for (Sprite* picture : {normalPicture.get(), pressedPicture.get(), disabledPicture.get()}) {
        if (!picture) continue;
        picture->stopAllActions();
        fitPicture(picture, contentSize, scale9Enabled, zoom);
        if (!scale9Enabled) continue;
        // Insets count only when both width and height are positive; otherwise the middle third in
        // each direction is the part that stretches.
        if (capInsets.size.width > 0 && capInsets.size.height > 0) picture->setCenterRect(capInsets);
        else picture->setCenterRectNormalized(Rect(kThird, kThird, kThird, kThird));
    }
    if (title) title->setPosition(Vec2(contentSize.width / 2, contentSize.height / 2));
    showState();
}

// Disabled is tested before highlighted, so a disabled button never shows its pressed look. The
// result can be null when no normal picture is loaded, and showState() then hides whatever other
// picture exists.
Sprite* Button::getShownPicture() const {
    if (!isEnabled()) return disabledPicture ? disabledPicture.get() : normalPicture.get();
    if (isHighlighted() && pressedPicture) return pressedPicture.get();
    return normalPicture.get();
}

void Button::showState() {
    Sprite* shown = getShownPicture();
    for (Sprite* picture : {normalPicture.get(), pressedPicture.get(), disabledPicture.get()})
        if (picture) picture->setVisible(picture == shown);
}

void Button::setEnabled(bool value) {
    Widget::setEnabled(value);
    // Widget::setEnabled() calls the press hook only when it ends a press, so the picture is
    // refreshed here for the other cases.
    showState();
}

void Button::onPressStateChanged(bool isPressed) {
    showState();
    // The test for a zoom other than 1 lets a button shrink back even if the press action was
    // switched off while it was held. With a zoomScale of 0.1, a press aims at 1.1 and a release
    // at 1.
    if (pressedActionEnabled || zoom != 1) zoomTo(isPressed && pressedActionEnabled ? 1 + zoomScale : 1.0f, kZoomDuration);
}

// Animates to target times the scale at which each picture fills the button. A 100-wide picture on
// a 200-wide button has a base of 2, so a target of 1.1 ends at 2.2; a nine-slice picture has a
// base of 1 and ends at 1.1.
void Button::zoomTo(float target, float seconds) {
    zoom = target;
    for (Sprite* picture : {normalPicture.get(), pressedPicture.get(), disabledPicture.get()}) {
        if (!picture) continue;
        // The zoom multiplies the scale that makes the picture fill the button.
        const float previousX = picture->getScaleX(), previousY = picture->getScaleY();
        fitPicture(picture, contentSize, scale9Enabled, 1.0f);
        const float baseX = picture->getScaleX(), baseY = picture->getScaleY();
        // Fitting was only a way to measure the base scale. Putting the previous scale back makes
        // the action start from what is on screen, even halfway through another zoom.
        picture->setScale(previousX, previousY);
        picture->stopAllActions();
        picture->runAction(ScaleTo::create(seconds, baseX * target, baseY * target));
    }
    if (title) {
        title->stopAllActions();
        title->runAction(ScaleTo::create(seconds, target));
    }
}

void Button::setTitleText(const std::string& text) {
    titleText = text;
    if (title) title->setString(text);
    if (!title) isTitleStale = true;
}

void Button::setTitleColor(const Color3B& value) {
    titleColor = value;
    if (title) title->setTextColor(Color4B(value, 255));
}

void Button::setTitleFontName(const std::string& name) {
    if (name == titleFontName) return;
    titleFontName = name;
    // Font changes only mark the title, so setting name and size together costs one rebuild.
    isTitleStale = true;
}

void Button::setTitleFontSize(float size) {
    if (size == titleFontSize) return;
    titleFontSize = size;
    isTitleStale = true;
}

// May return null when the text is empty. A later font change replaces the label, so callers
// should fetch it again rather than keep the pointer.
Label* Button::getTitleLabel() {
    buildStaleTitle();
    return title.get();
}

void Button::onEnter() {
    Widget::onEnter();
    buildStaleTitle();
}

void Button::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Built before the traversal starts, so the child list is settled and the new title is drawn
    // in this same frame.
    buildStaleTitle();
    Widget::visit(renderer, parentToWorld);
}

void Button::buildStaleTitle() {
    if (!isTitleStale) return;
    // Cleared before the attempt, so a label that cannot be created is not tried again on every
    // frame.
    isTitleStale = false;
    if (title) {
        // The label was handed out by getTitleLabel() and may have been given another text there,
        // so its own string is the one to carry over.
        titleText = title->getString();
        Node::removeChild(title.get(), true);
        title = nullptr;
    }
    if (titleText.empty()) return;
    title = Label::create(titleText, titleFontName, titleFontSize);
    if (!title) return;
    title->setTextColor(Color4B(titleColor, 255));
    title->setScale(zoom);
    Node::addChild(title.get(), kTitleZ);
    title->setPosition(Vec2(contentSize.width / 2, contentSize.height / 2));
    updateColor();
}

void Button::updateColor() {
    for (Sprite* picture : {normalPicture.get(), pressedPicture.get(), disabledPicture.get()}) {
        if (!picture) continue;
        picture->updateDisplayedColor(displayedColor);
        picture->updateDisplayedOpacity(displayedOpacity);
    }
    // The title receives the opacity but not the tint; its colour comes from titleColor alone.
    if (title) title->updateDisplayedOpacity(displayedOpacity);
}

}  // namespace eng
