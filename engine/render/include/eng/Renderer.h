#pragma once
// What nodes draw through: textured, tinted quads and triangles, stencil clips and scissor boxes.
// Positions are in world (design) units; the backend maps the visible design area to the frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eng/Color.h"
#include "eng/Geometry.h"

namespace eng {

class Texture2D;

/// One corner of a quad or triangle: world position, texture coordinate, premultiplied colour.
struct Vertex {
    Vec2 position;
    Vec2 texCoord;
    Color4B color;
};

/// Four corners of a textured rectangle (any shape after transforms).
struct Quad {
    Vertex bottomLeft, bottomRight, topLeft, topRight;
};

/// How drawn pixels mix with what is already there (GL blend factors).
struct BlendFunc {
    unsigned source;
    unsigned destination;
    bool operator==(const BlendFunc& o) const { return source == o.source && destination == o.destination; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    /// Premultiplied alpha: ONE, ONE_MINUS_SRC_ALPHA.
    static const BlendFunc PREMULTIPLIED;
    /// Additive glow: ONE, ONE.
    static const BlendFunc ADDITIVE;
};

/// What one frame cost.
struct RenderStats {
    std::size_t drawCalls = 0;
    std::size_t quads = 0;
    std::size_t triangles = 0;
};

/// The drawing backend: OpenGL in a window, or null when headless.
class Renderer {
public:
    virtual ~Renderer() = default;

    /// Starts a frame that shows the world rectangle `visibleWorld` on a framebuffer of `pixels`, cleared to `clear`.
    virtual void beginFrame(Size pixels, const Rect& visibleWorld, Color4F clear) = 0;
    /// Sends what is batched and ends the frame.
    virtual void endFrame() = 0;

    /// Queues quads of one texture (null for plain colour); consecutive calls with the same state batch together.
    virtual void drawQuads(const Texture2D* texture, const Quad* quads, std::size_t count, BlendFunc blend) = 0;
    /// Queues indexed triangles of one texture (null for plain colour).
    virtual void drawTriangles(const Texture2D* texture, const Vertex* vertices, std::size_t vertexCount,
                               const std::uint16_t* indices, std::size_t indexCount, BlendFunc blend) = 0;

    /// Starts a clip: what is drawn until beginClipContent only marks the mask, where texels are more
    /// opaque than `alphaThreshold`. With `inverted`, the content is kept outside the mask instead. Clips nest.
    virtual void beginClipMask(float alphaThreshold, bool inverted) = 0;
    /// Switches from marking the mask to drawing the clipped content.
    virtual void beginClipContent() = 0;
    /// Ends the innermost clip.
    virtual void endClip() = 0;

    /// Limits drawing to a world rectangle (intersected with the current limit) until popScissor.
    virtual void pushScissor(const Rect& worldRect) = 0;
    virtual void popScissor() = 0;

    /// Copies the last finished frame as rows of RGBA bytes, top row first; false when there are no pixels.
    virtual bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;

    /// What the last finished frame cost.
    virtual const RenderStats& getLastFrameStats() const = 0;
};

}  // namespace eng
