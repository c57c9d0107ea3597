#pragma once
// A named rectangle of a texture (a frame of a sprite sheet), and the cache of frames by name.
#include <string>
#include <unordered_map>

#include "eng/Geometry.h"
#include "eng/Ref.h"
#include "eng/Texture2D.h"

namespace eng {

/// A rectangle of a texture with the trimming facts of its sheet.
class SpriteFrame : public Ref {
public:
    /// A frame over `rectInPixels` of `texture` (top-left origin, as sheets give it).
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, bool rotated = false,
                               const Vec2& offsetInPixels = Vec2::ZERO, const Size& originalSizeInPixels = Size::ZERO);
    bool init(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
              const Size& originalSizeInPixels);

    Texture2D* getTexture() const { return texture.get(); }
    const Rect& getRectInPixels() const { return rectInPixels; }
    /// The rectangle in design units.
    Rect getRect() const;
    bool isRotated() const { return rotated; }
    const Vec2& getOffsetInPixels() const { return offsetInPixels; }
    /// The untrimmed size in design units (the sprite's content size).
    Size getOriginalSize() const;
    const Size& getOriginalSizeInPixels() const { return originalSizeInPixels; }

    SpriteFrame() = default;

private:
    RefPtr<Texture2D> texture;
    Rect rectInPixels;
    bool rotated = false;
    Vec2 offsetInPixels;
    Size originalSizeInPixels;
};

/// Every sprite frame loaded from the sheets, by frame name.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    /// Loads the frames of a sheet's property list (its texture named inside, next to it); false when unreadable.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    /// The same, with the texture already loaded.
    bool addSpriteFramesWithFile(const std::string& plistPath, Texture2D* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame called `name`, or null when no loaded sheet has it.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return getSpriteFrameByName(name) != nullptr; }
    void removeSpriteFrames();

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames;
};

}  // namespace eng
