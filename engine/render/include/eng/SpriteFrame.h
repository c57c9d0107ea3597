#pragma once
// A named rectangle of a texture (a frame of a sprite sheet), and the cache of frames by name.
//
// Sheet property lists have a "frames" dictionary (frame name → "frame" "{{x,y},{w,h}}",
// "offset" "{x,y}", "rotated", "sourceSize" "{w,h}", "sourceColorRect") and a "metadata"
// dictionary naming the "textureFileName" and its "size". Rectangles are in texture pixels with
// the origin at the top-left. A rotated frame is stored turned a quarter clockwise in the sheet;
// its "frame" size is the upright size. The offset moves the trimmed rectangle's centre away from
// the centre of the untrimmed picture, x to the right and y up.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "eng/Geometry.h"
#include "eng/Ref.h"
#include "eng/Texture2D.h"
#include "eng/Value.h"

namespace eng {

/// A rectangle of a texture with the trimming facts of its sheet.
class SpriteFrame : public Ref {
public:
    /// A frame over `rectInPixels` of `texture` (top-left origin, as sheets give it); an empty original
    /// size means the frame was not trimmed. Null without a texture or with an empty rectangle.
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, bool rotated = false,
                               const Vec2& offsetInPixels = Vec2::ZERO, const Size& originalSizeInPixels = Size::ZERO);
    /// Fills the frame as create describes.
    bool init(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
              const Size& originalSizeInPixels);

    /// The sheet the frame lies on.
    Texture2D* getTexture() const { return texture.get(); }
    /// The rectangle in texture pixels, from the top-left corner, in its upright size.
    const Rect& getRectInPixels() const { return rectInPixels; }
    /// The rectangle in design units.
    Rect getRect() const;
    /// Whether the sheet stores the frame turned a quarter clockwise.
    bool isRotated() const { return rotated; }
    /// How far the trimmed rectangle's centre sits from the untrimmed picture's, in pixels, y up.
    const Vec2& getOffsetInPixels() const { return offsetInPixels; }
    /// The untrimmed size in design units (the sprite's content size).
    Size getOriginalSize() const;
    /// The untrimmed size in pixels.
    const Size& getOriginalSizeInPixels() const { return originalSizeInPixels; }

    /// An empty frame; create is the way to make one.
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
    /// The one cache.
    static SpriteFrameCache* getInstance();
    /// Loads the frames of a sheet's property list (its texture named inside, next to it); false
    /// (and a line on the terminal) when it is unreadable or has no "frames" dictionary.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    /// The same, with the texture already loaded.
    bool addSpriteFramesWithFile(const std::string& plistPath, Texture2D* texture);
    /// Loads the frames of an already read sheet dictionary onto `texture`; frames whose entries are
    /// malformed or lie outside the texture are skipped. Returns how many frames were added.
    int addSpriteFramesWithDictionary(const ValueMap& sheet, Texture2D* texture);
    /// Adds (or replaces) one frame under `name`.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame called `name`, or null when no loaded sheet has it.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    /// Whether a loaded sheet has the frame `name`.
    bool hasSpriteFrame(const std::string& name) const { return getSpriteFrameByName(name) != nullptr; }
    /// Number of frames loaded.
    std::size_t getSpriteFrameCount() const { return frames.size(); }
    /// Forgets every frame (sprites showing one keep it alive).
    void removeSpriteFrames();

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames;
};

/// Readers of the brace notation sheets use; nothing when the text is not exactly that shape with
/// finite numbers (spaces are allowed between the parts).
namespace sheet_text {
/// "{x,y}".
std::optional<Vec2> parsePoint(std::string_view text);
/// "{w,h}", both not negative.
std::optional<Size> parseSize(std::string_view text);
/// "{{x,y},{w,h}}", the size not negative.
std::optional<Rect> parseRect(std::string_view text);
}  // namespace sheet_text

}  // namespace eng
