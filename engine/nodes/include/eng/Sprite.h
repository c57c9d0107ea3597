#pragma once
// The sprite: a node that shows a picture (a whole texture, a rectangle of one, or a sprite-sheet
// frame), tinted by its displayed colour and opacity, optionally flipped, optionally stretched.
//
// Sizes are in design units: texture pixels divided by the director's content scale factor, so a
// frame of 135 pixels under the factor 1.35 is 100 units wide, and that is the content size.
//
// Stretching: with setStretchEnabled the picture fills the content size whatever it is. A centre
// rectangle other than the whole picture turns that into nine-slice drawing: the four corners keep
// their size, the edges stretch along one axis and the centre along both, so a panel keeps its
// rounded corners as it grows. The centre rectangle is given like sheet rectangles, from the
// picture's top-left corner (y downward). Trimmed frames stretch their visible part.
#include <string>
#include <vector>

#include "eng/Animate.h"
#include "eng/Node.h"
#include "eng/Renderer.h"
#include "eng/SpriteFrame.h"
#include "eng/Texture2D.h"

namespace eng {

/// A node showing a picture.
class Sprite : public Node, public FrameTarget {
public:
    /// A sprite with no picture yet (it draws nothing until given a texture or frame).
    static Sprite* create();
    /// A sprite of the image file `file` (through the texture cache); null when it is missing or damaged.
    static Sprite* create(const std::string& file);
    /// A sprite of the rectangle `rect` (design units, from the top-left) of the image file `file`.
    static Sprite* create(const std::string& file, const Rect& rect);
    /// A sprite of the whole of `texture`; null without one.
    static Sprite* createWithTexture(Texture2D* texture);
    /// A sprite of the rectangle `rect` (design units, from the top-left) of `texture`.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    /// A sprite of `frame`; null without one.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// A sprite of the loaded sheet frame `name`; null when no loaded sheet has it.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    /// Sets up an empty sprite, anchored at its centre.
    bool init() override;
    /// Set-up of the create functions of the same kind; false when there is no picture.
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);

    // The picture.
    /// Shows the whole of `texture` (null clears the picture).
    virtual void setTexture(Texture2D* texture);
    /// Shows the whole image file `file`; keeps the current picture when the file cannot be loaded.
    void setTexture(const std::string& file);
    /// The texture shown, or null.
    Texture2D* getTexture() const { return texture.get(); }
    /// Shows the rectangle `rect` of the current texture (design units, from the top-left corner).
    void setTextureRect(const Rect& rect);
    /// The same, for a rectangle stored turned a quarter clockwise and trimmed from `untrimmedSize`.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    /// The rectangle of the texture shown, in design units from the top-left corner.
    Rect getTextureRect() const;
    /// Whether the rectangle shown is stored turned a quarter clockwise.
    bool isTextureRectRotated() const { return rotated; }
    /// Shows `frame` (its texture, rectangle and trimming).
    virtual void setSpriteFrame(SpriteFrame* frame);
    /// Shows the loaded sheet frame `name`; keeps the current picture when there is none.
    void setSpriteFrame(const std::string& name);
    /// The frame shown, or null when the picture was not given as a frame.
    SpriteFrame* getSpriteFrame() const { return frame.get(); }
    /// Shows a frame of a running frame animation.
    void setDisplayFrame(Ref* displayFrame) override;

    // The look.
    /// Mirrors the picture left to right (X) or top to bottom (Y) inside the content size.
    void setFlippedX(bool value);
    void setFlippedY(bool value);
    bool isFlippedX() const { return flippedX; }
    bool isFlippedY() const { return flippedY; }
    /// How the picture mixes with what is behind it (premultiplied alpha by default).
    void setBlendFunc(BlendFunc value) { blend = value; }
    BlendFunc getBlendFunc() const { return blend; }

    // Stretching.
    /// Fills the content size with the picture (nine-slice when a centre rectangle is set).
    void setStretchEnabled(bool value);
    /// Whether the picture fills the content size.
    bool isStretchEnabled() const { return stretchEnabled; }
    /// Sets the part that stretches, as fractions of the picture from its top-left corner; turns
    /// stretching on. The whole picture, (0, 0, 1, 1), stretches it plainly.
    void setCenterRectNormalized(const Rect& fractions);
    /// The part that stretches, as fractions of the picture.
    Rect getCenterRectNormalized() const { return centerRect; }
    /// The same in design units of the picture (cap insets).
    void setCenterRect(const Rect& rect);
    /// The part that stretches, in design units of the picture.
    Rect getCenterRect() const;

    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // Geometry as drawn, for nodes that build on a sprite's picture (progress timers, tests).
    /// Number of quads drawn: 0 without a picture, 9 in nine-slice mode, else 1.
    std::size_t getQuadCount() const;
    /// The quads in the sprite's own space, with texture coordinates and premultiplied colour (getQuadCount of them).
    const Quad* getLocalQuads() const;
    /// Where the picture lies in the sprite's own space when drawn as one quad (trimming included).
    Rect getPictureRect() const;
    /// The texture coordinate of a point given as fractions across the picture, x to the right and
    /// y up from the bottom edge; flips and rotated frames included.
    Vec2 texCoordForFraction(Vec2 fraction) const;
    /// The colour every vertex carries: the displayed colour premultiplied by the displayed opacity.
    Color4B getVertexColor() const;

    /// An empty sprite; the create functions are the way to make one.
    Sprite() = default;

protected:
    void updateColor() override;

private:
    static constexpr std::size_t kNineSlices = 9;

    void showPicture(Texture2D* newTexture, const Rect& rectInPixels, bool isRotated, const Vec2& offsetInPixels,
                     const Size& originalInPixels);
    void rebuildGeometry() const;
    void addQuad(const Rect& box, float u0, float vTop, float u1, float vBottom) const;
    /// The texture coordinate of the unflipped picture at (u, v), v running down from the top.
    Vec2 frameTexCoord(float u, float v) const;
    static float scaleFactor();

    RefPtr<Texture2D> texture;
    RefPtr<SpriteFrame> frame;
    Rect rectInPixels;
    bool rotated = false;
    Vec2 offsetInPixels;
    Size originalInPixels;
    bool flippedX = false, flippedY = false;
    BlendFunc blend = BlendFunc::PREMULTIPLIED;
    bool stretchEnabled = false;
    Rect centerRect{0, 0, 1, 1};

    // Room for one quad, or nine in nine-slice mode; rebuilt only when the look changes.
    mutable std::vector<Quad> localQuads;
    mutable std::size_t quadCount = 0;
    mutable bool geometryDirty = true;
};

}  // namespace eng
