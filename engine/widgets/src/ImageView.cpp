/*
 * Shows one image through a child sprite that is fitted to the view's size, either scaled or
 * stretched as nine-slice. The sprite is created once in init() and loadTexture() swaps its
 * content. Every change of image, size or slicing ends in layoutPicture().
 */
#include "eng/ImageView.h"

#include "eng/SpriteFrame.h"
#include "eng/TextureCache.h"

namespace eng {

namespace {

constexpr float kThird = 1.0f / 3.0f;

}  // namespace

ImageView* ImageView::create() { return createAutoreleased<ImageView>(); }

ImageView* ImageView::create(const std::string& image, TextureResType type) {
    return createAutoreleased<ImageView>(image, type);
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    picture = Sprite::create();
    Node::addChild(picture.get(), -1);
    return true;
}

bool ImageView::init(const std::string& image, TextureResType type) { return init() && loadTexture(image, type); }

// The frame or texture is looked up before the sprite is touched, so a failed load keeps the old
// image.
bool ImageView::loadTexture(const std::string& image, TextureResType type) {
    if (image.empty()) return false;
    if (type == TextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(image);
        if (!frame) return false;
        // Stretching goes off first because the content size read below must be the image's own;
        // layoutPicture() turns it on again if needed.
        picture->setStretchEnabled(false);
        picture->setSpriteFrame(frame);
    } else {
        Texture2D* texture = TextureCache::getInstance()->addImage(image);
        if (!texture) return false;
        picture->setStretchEnabled(false);
        picture->setTexture(texture);
    }
    if (!hasCustomSize) Node::setContentSize(picture->getContentSize());
    layoutPicture();
    return true;
}

void ImageView::setScale9Enabled(bool value) {
    scale9Enabled = value;
    layoutPicture();
}

void ImageView::setCapInsets(const Rect& insets) {
    capInsets = insets;
    layoutPicture();
}

void ImageView::setContentSize(const Size& size) {
    hasCustomSize = true;
    Node::setContentSize(size);
    layoutPicture();
}

void ImageView::updateColor() {
    // The sprite is null until init() has made it, so earlier calls do nothing.
    if (!picture) return;
    picture->updateDisplayedColor(displayedColor);
    picture->updateDisplayedOpacity(displayedOpacity);
}

void ImageView::layoutPicture() {
    if (!picture) return;
    fitPicture(picture.get(), contentSize, scale9Enabled, 1.0f);
    if (!scale9Enabled) return;
    // Insets without a positive width and height fall back to the middle third.
    if (capInsets.size.width > 0 && capInsets.size.height > 0) picture->setCenterRect(capInsets);
    else picture->setCenterRectNormalized(Rect(kThird, kThird, kThird, kThird));
}

}  // namespace eng
