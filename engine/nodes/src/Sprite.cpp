/*
 * Turns a region of a texture into one quad or up to nine and hands them to the renderer in world
 * space. Factories and setters that give the sprite a picture end in showPicture, which stores the
 * region in pixels and marks the geometry dirty; flips, stretching and size changes mark it too.
 * The quads are rebuilt lazily, when draw or a quad getter next needs them, so several changes in
 * one frame cost one rebuild. Sizes are held in pixels and divided by the content scale factor to
 * get points. A colour change patches quads that are still current instead of rebuilding them.
 */
#include "eng/Sprite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

#include "eng/Director.h"
#include "eng/TextureCache.h"

namespace eng {

namespace {

// Centre rectangles this close to the whole picture stretch it plainly.
constexpr float kWholePictureEpsilon = 1e-4f;

// Decides between one stretched quad and nine slices; the whole picture is the fractions (0, 0, 1,
// 1).
bool isWholePicture(const Rect& fractions) {
    return std::fabs(fractions.origin.x) < kWholePictureEpsilon && std::fabs(fractions.origin.y) < kWholePictureEpsilon &&
           std::fabs(fractions.size.width - 1) < kWholePictureEpsilon && std::fabs(fractions.size.height - 1) < kWholePictureEpsilon;
}

}  // namespace

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    auto* sprite = new (std::nothrow) Sprite();
    // The nothrow allocation yields null when memory runs out, so the pointer is tested before
    // init; deleting null below does nothing.
    if (sprite && sprite->initWithFile(file)) return static_cast<Sprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Texture2D* loaded = TextureCache::getInstance()->addImage(file);
    return loaded ? createWithTexture(loaded, rect) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* source) {
    auto* sprite = new (std::nothrow) Sprite();
    // A null source fails here, although setTexture itself would accept null and show an empty
    // sprite.
    if (sprite && source && sprite->init()) {
        sprite->setTexture(source);
        return static_cast<Sprite*>(sprite->autorelease());
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* source, const Rect& rect, bool isRotated) {
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite && sprite->initWithTexture(source, rect, isRotated)) return static_cast<Sprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* source) {
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite && sprite->initWithSpriteFrame(source)) return static_cast<Sprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite && sprite->initWithSpriteFrameName(name)) return static_cast<Sprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* loaded = TextureCache::getInstance()->addImage(file);
    if (!loaded || !init()) return false;
    setTexture(loaded);
    return true;
}

bool Sprite::initWithTexture(Texture2D* source, const Rect& rect, bool isRotated) {
    if (!source || !init()) return false;
    // Must come before setTextureRect, which passes the current texture on to showPicture.
    texture = source;
    setTextureRect(rect, isRotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* source) {
    if (!source || !init()) return false;
    setSpriteFrame(source);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* found = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!found) {
        std::fprintf(stderr, "sprite: no sprite frame \"%s\"\n", name.c_str());
        return false;
    }
    return initWithSpriteFrame(found);
}

// Pixels per point. Falls back to 1 for a zero or negative setting, because callers divide by the
// result.
float Sprite::scaleFactor() {
    const float factor = Director::getInstance()->getContentScaleFactor();
    return factor > 0 ? factor : 1.0f;
}

// Takes everything in pixels and leaves the frame member alone, so each caller must clear or set
// it. An original size without area falls back to the region's own size, meaning nothing was
// trimmed. A 200 by 100 pixel original at scale factor 2 gives a content size of 100 by 50, but
// while stretching is on the content size belongs to the caller and is kept.
void Sprite::showPicture(Texture2D* newTexture, const Rect& rect, bool isRotated, const Vec2& offset, const Size& original) {
    texture = newTexture;
    rectInPixels = rect;
    rotated = isRotated;
    offsetInPixels = offset;
    originalInPixels = (original.width > 0 && original.height > 0) ? original : rect.size;
    if (!stretchEnabled) Node::setContentSize(newTexture ? originalInPixels / scaleFactor() : Size::ZERO);
    geometryDirty = true;
}

void Sprite::setTexture(Texture2D* newTexture) {
    frame = nullptr;
    if (!newTexture) {
        showPicture(nullptr, Rect::ZERO, false, Vec2::ZERO, Size::ZERO);
        return;
    }
    const Size pixels(static_cast<float>(newTexture->getPixelsWide()), static_cast<float>(newTexture->getPixelsHigh()));
    showPicture(newTexture, Rect(Vec2::ZERO, pixels), false, Vec2::ZERO, pixels);
}

void Sprite::setTexture(const std::string& file) {
    // A failed load leaves the present picture in place.
    if (Texture2D* loaded = TextureCache::getInstance()->addImage(file)) setTexture(loaded);
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// Takes points: at scale factor 2 a rectangle at (10, 20) of 30 by 40 becomes (20, 40) of 60 by 80
// pixels. The size is that of the upright picture even when it is stored rotated. With no offset,
// a larger untrimmed size leaves the picture centred in it.
void Sprite::setTextureRect(const Rect& rect, bool isRotated, const Size& untrimmedSize) {
    const float f = scaleFactor();
    frame = nullptr;
    showPicture(texture.get(), Rect(rect.origin * f, rect.size * f), isRotated, Vec2::ZERO, untrimmedSize * f);
}

Rect Sprite::getTextureRect() const {
    const float f = scaleFactor();
    return Rect(rectInPixels.origin / f, rectInPixels.size / f);
}

// Null is ignored and the old picture stays, whereas setTexture clears the sprite on null.
void Sprite::setSpriteFrame(SpriteFrame* newFrame) {
    if (!newFrame) return;
    RefPtr<SpriteFrame> keep(newFrame);
    showPicture(newFrame->getTexture(), newFrame->getRectInPixels(), newFrame->isRotated(), newFrame->getOffsetInPixels(),
                newFrame->getOriginalSizeInPixels());
    frame = std::move(keep);
}

void Sprite::setSpriteFrame(const std::string& name) {
    if (SpriteFrame* found = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        setSpriteFrame(found);
    else
        std::fprintf(stderr, "sprite: no sprite frame \"%s\"\n", name.c_str());
}

void Sprite::setDisplayFrame(Ref* displayFrame) {
    // The cast gives null for an object of another type, which is then ignored.
    if (auto* asFrame = dynamic_cast<SpriteFrame*>(displayFrame)) setSpriteFrame(asFrame);
}

void Sprite::setFlippedX(bool value) {
    if (flippedX == value) return;
    flippedX = value;
    geometryDirty = true;
}

void Sprite::setFlippedY(bool value) {
    if (flippedY == value) return;
    flippedY = value;
    geometryDirty = true;
}

// While stretching is off the quads follow the picture's own size and ignore contentSize. Turning
// it on leaves contentSize as it is and fits the quads to it at the next rebuild.
void Sprite::setStretchEnabled(bool value) {
    if (stretchEnabled == value) return;
    stretchEnabled = value;
    // Back to the picture's own size when stretching ends.
    if (!stretchEnabled && texture) Node::setContentSize(originalInPixels / scaleFactor());
    geometryDirty = true;
}

// Also switches stretching on, without touching the content size. Fractions outside 0 to 1 are
// stored as given and limited in rebuildGeometry.
void Sprite::setCenterRectNormalized(const Rect& fractions) {
    centerRect = fractions;
    stretchEnabled = true;
    geometryDirty = true;
}

// Needs a picture first, since the rectangle in points is stored as fractions of it; without one
// the call is ignored. In a picture of 40 by 20 points, (10, 5, 20, 10) becomes (0.25, 0.25, 0.5,
// 0.5), with y counted from the top. The fractions stay when the picture changes, so getCenterRect
// may then return other points.
void Sprite::setCenterRect(const Rect& rect) {
    const Size picture = rectInPixels.size / scaleFactor();
    if (picture.width <= 0 || picture.height <= 0) return;
    setCenterRectNormalized(Rect(rect.origin.x / picture.width, rect.origin.y / picture.height, rect.size.width / picture.width,
                                 rect.size.height / picture.height));
}

Rect Sprite::getCenterRect() const {
    const Size picture = rectInPixels.size / scaleFactor();
    return Rect(centerRect.origin.x * picture.width, centerRect.origin.y * picture.height, centerRect.size.width * picture.width,
                centerRect.size.height * picture.height);
}

// Without stretching this changes only the node's size, and the next showPicture overwrites it.
void Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    geometryDirty = true;
}

// Premultiplies the colour by the opacity, rounding to nearest: red 200 at opacity 128 gives 100,
// while alpha stays 128.
Color4B Sprite::getVertexColor() const {
    const float alpha = displayedOpacity / 255.0f;
    return Color4B(static_cast<std::uint8_t>(displayedColor.r * alpha + 0.5f), static_cast<std::uint8_t>(displayedColor.g * alpha + 0.5f),
                   static_cast<std::uint8_t>(displayedColor.b * alpha + 0.5f), displayedOpacity);
}

void Sprite::updateColor() {
    if (geometryDirty) return;  // the rebuild picks the colour up
    const Color4B color = getVertexColor();
    // Only the first quadCount entries are in use; the vector can be longer when empty slices were
    // skipped.
    for (std::size_t i = 0; i < quadCount; ++i) {
        Quad& q = localQuads[i];
        q.bottomLeft.color = q.bottomRight.color = q.topLeft.color = q.topRight.color = color;
    }
}

// Takes a fraction of the picture as shown, with y counted from the bottom: (0.25, 0.25) unflipped
// reads u 0.25, v 0.75. The flips are applied here because frameTexCoord knows nothing of them.
Vec2 Sprite::texCoordForFraction(Vec2 fraction) const {
    // v runs down the picture.
    return frameTexCoord(flippedX ? 1 - fraction.x : fraction.x, flippedY ? fraction.y : 1 - fraction.y);
}

Vec2 Sprite::frameTexCoord(float u, float v) const {
    if (!texture) return Vec2::ZERO;
    const float texW = static_cast<float>(texture->getPixelsWide()), texH = static_cast<float>(texture->getPixelsHigh());
    const Rect& r = rectInPixels;
    // The stored region is size.height wide and size.width high. For a 40 by 20 picture stored at
    // (100, 50) in a 200 by 200 texture, the top left corner (u 0, v 0) maps to (0.6, 0.25), the
    // stored region's top right.
    if (rotated) {
        // Stored turned a quarter clockwise: the picture's top edge is the stored right edge.
        return Vec2((r.origin.x + (1 - v) * r.size.height) / texW, (r.origin.y + u * r.size.width) / texH);
    }
    return Vec2((r.origin.x + u * r.size.width) / texW, (r.origin.y + v * r.size.height) / texH);
}

// The offset runs from the centre of the untrimmed size to the centre of the picture. With an
// original width of 100, a picture width of 60 and an offset of 5, x is 25, or 15 when flipped.
// Stretching is not taken into account.
Rect Sprite::getPictureRect() const {
    const float f = scaleFactor();
    const Size original = originalInPixels / f, picture = rectInPixels.size / f;
    float x = (original.width - picture.width) / 2 + offsetInPixels.x / f;
    float y = (original.height - picture.height) / 2 + offsetInPixels.y / f;
    if (flippedX) x = original.width - x - picture.width;
    if (flippedY) y = original.height - y - picture.height;
    return Rect(x, y, picture.width, picture.height);
}

void Sprite::addQuad(const Rect& box, float u0, float vTop, float u1, float vBottom) const {
    // Unflipped here: the flips mirror the finished quads.
    auto corner = [this](float x, float y, float u, float v) {
        Vertex vertex;
        vertex.position = Vec2(x, y);
        vertex.texCoord = frameTexCoord(u, v);
        return vertex;
    };
    // The caller must have sized localQuads already. The vertex colour is left for the end of
    // rebuildGeometry.
    Quad& q = localQuads[quadCount++];
    q.bottomLeft = corner(box.getMinX(), box.getMinY(), u0, vBottom);
    q.bottomRight = corner(box.getMaxX(), box.getMinY(), u1, vBottom);
    q.topLeft = corner(box.getMinX(), box.getMaxY(), u0, vTop);
    q.topRight = corner(box.getMaxX(), box.getMaxY(), u1, vTop);
}

void Sprite::rebuildGeometry() const {
    // Cleared even when there is nothing to show, so an empty sprite is not rebuilt on each draw.
    geometryDirty = false;
    quadCount = 0;
    if (!texture || rectInPixels.size.width <= 0 || rectInPixels.size.height <= 0) return;
    // Makes room for the most quads the chosen case can add, because addQuad indexes without
    // growing the vector.
    localQuads.resize(stretchEnabled && !isWholePicture(centerRect) ? kNineSlices : 1);
    const float f = scaleFactor();
    const Size original = originalInPixels / f, picture = rectInPixels.size / f;
    const float trimX = (original.width - picture.width) / 2 + offsetInPixels.x / f;
    const float trimY = (original.height - picture.height) / 2 + offsetInPixels.y / f;
    Size box = original;

    if (!stretchEnabled) {
        addQuad(Rect(trimX, trimY, picture.width, picture.height), 0, 0, 1, 1);
    } else if (isWholePicture(centerRect)) {
        box = contentSize;
        // The trimmed margins scale with the picture: an original 100 wide in a box of 200 moves a
        // margin of 10 to 20.
        const float sx = original.width > 0 ? box.width / original.width : 0;
        const float sy = original.height > 0 ? box.height / original.height : 0;
        addQuad(Rect(trimX * sx, trimY * sy, picture.width * sx, picture.height * sy), 0, 0, 1, 1);
    } else {
        box = contentSize;
        const Rect& c = centerRect;
        // The corners keep their size in points and the middle takes the rest. A picture 40 wide
        // with its centre at 0.25 and 0.5 wide has left and right of 10; in a box of 100 the
        // columns fall at 0, 10, 90 and 100. Trimmed margins play no part in this case.
        float left = std::max(0.0f, c.origin.x) * picture.width;
        float right = std::max(0.0f, 1 - c.origin.x - c.size.width) * picture.width;
        float top = std::max(0.0f, c.origin.y) * picture.height;
        float bottom = std::max(0.0f, 1 - c.origin.y - c.size.height) * picture.height;
        // Smaller than its corners: the corners shrink together instead of overlapping.
        if (left + right > box.width && left + right > 0) {
            // In a box 10 wide, a left of 10 and a right of 30 shrink by 0.25 to 2.5 and 7.5, so
            // they meet and the middle column has no width.
            const float shrink = box.width / (left + right);
            left *= shrink;
            right *= shrink;
        }
        if (top + bottom > box.height && top + bottom > 0) {
            const float shrink = box.height / (top + bottom);
            top *= shrink;
            bottom *= shrink;
        }
        const float xs[4] = {0, left, box.width - right, box.width};
        const float ys[4] = {0, bottom, box.height - top, box.height};
        // Taken from the fractions and not from the shrunken corners, so a squeezed corner still
        // shows its whole piece of the picture.
        const float us[4] = {0, std::clamp(c.origin.x, 0.0f, 1.0f), std::clamp(c.origin.x + c.size.width, 0.0f, 1.0f), 1};
        const float vs[4] = {0, std::clamp(c.origin.y, 0.0f, 1.0f), std::clamp(c.origin.y + c.size.height, 0.0f, 1.0f), 1};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const float w = xs[column + 1] - xs[column], h = ys[row + 1] - ys[row];
                // Slices without area are dropped, which is why quadCount can end below nine.
                if (w <= 0 || h <= 0) continue;
                // Rows count up from the bottom; the picture's v runs down from its top.
                addQuad(Rect(xs[column], ys[row], w, h), us[column], vs[2 - row], us[column + 1], vs[3 - row]);
            }
        }
    }

    for (std::size_t i = 0; i < quadCount; ++i) {
        Quad& q = localQuads[i];
        // Mirrors within the whole box, not within each quad, so slices and trimmed margins change
        // sides too: x 10 in a box of 100 goes to 90. The swaps then keep bottomLeft and its
        // neighbours true to their names, with texture coordinates travelling along.
        if (flippedX) {
            for (Vertex* v : {&q.bottomLeft, &q.bottomRight, &q.topLeft, &q.topRight}) v->position.x = box.width - v->position.x;
            std::swap(q.bottomLeft, q.bottomRight);
            std::swap(q.topLeft, q.topRight);
        }
        if (flippedY) {
            for (Vertex* v : {&q.bottomLeft, &q.bottomRight, &q.topLeft, &q.topRight}) v->position.y = box.height - v->position.y;
            std::swap(q.bottomLeft, q.topLeft);
            std::swap(q.bottomRight, q.topRight);
        }
    }
    const Color4B color = getVertexColor();
    for (std::size_t i = 0; i < quadCount; ++i) {
        Quad& q = localQuads[i];
        q.bottomLeft.color = q.bottomRight.color = q.topLeft.color = q.topRight.color = color;
    }
}

std::size_t Sprite::getQuadCount() const {
    if (geometryDirty) rebuildGeometry();
    return quadCount;
}

// The pointer holds only until the next rebuild, which may reallocate or overwrite the quads; read
// no more than getQuadCount entries.
const Quad* Sprite::getLocalQuads() const {
    if (geometryDirty) rebuildGeometry();
    return localQuads.data();
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (geometryDirty) rebuildGeometry();
    if (quadCount == 0) return;
    // Drawing happens on the main thread only, and the renderer copies the quads at once, so one
    // scratch area serves every sprite.
    static std::array<Quad, kNineSlices> worldQuads;
    const AffineTransform& m = toWorld;
    for (std::size_t i = 0; i < quadCount; ++i) {
        const Quad& local = localQuads[i];
        Quad& world = worldQuads[i];
        // Works on a copy, so the local quads stay valid while the sprite only moves; texture
        // coordinates and colours pass through unchanged.
        world = local;
        for (Vertex* v : {&world.bottomLeft, &world.bottomRight, &world.topLeft, &world.topRight}) {
            const Vec2 p = v->position;
            v->position = Vec2(m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty);
        }
    }
    renderer.drawQuads(texture.get(), worldQuads.data(), quadCount, blend);
}

}  // namespace eng
