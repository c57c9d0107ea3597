#pragma once
// What nodes draw through: textured, tinted quads and triangles, stencil clips and scissor boxes.
// Positions are in world (design) units; the backend maps the visible design area to the frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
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
static_assert(sizeof(Vertex) == 20 && sizeof(Quad) == 4 * sizeof(Vertex),
              "backends copy vertices and quads to the GPU as they are");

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

/// Whether drawing `quad` leaves nothing of what was drawn before it inside `area` (world units)
/// to be seen: an upright rectangle over the whole area, of a texture without transparent texels
/// (null: plain colour), at full opacity on all four corners, with a blend that then keeps none of
/// what was there. Backends skip what such a quad covers.
bool hidesEverythingBelow(const Texture2D* texture, const Quad& quad, BlendFunc blend, const Rect& area);

/// Whether drawing `quad` changes no pixel: fully transparent on all four corners (premultiplied,
/// so colour and alpha are all zero) with a blend that keeps what is below wherever the source is
/// transparent. Backends skip such quads, except while they mark a clip's mask.
bool changesNothing(const Quad& quad, BlendFunc blend);

/// What one frame cost.
struct RenderStats {
    std::size_t drawCalls = 0;
    std::size_t quads = 0;
    std::size_t triangles = 0;
    /// Textures (or changed parts of them) sent to the GPU during the frame.
    std::size_t textureUploads = 0;
    /// Quads (of those counted above) left out because a later opaque one covered the whole frame.
    std::size_t hiddenQuads = 0;
    /// Quads (of those counted above) left out because they were fully transparent.
    std::size_t transparentQuads = 0;
    /// Bytes of all the textures the GPU holds for the renderer at the end of the frame (0 for a
    /// backend without a GPU).
    std::size_t textureBytes = 0;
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
    /// opaque than `alphaThreshold` (1 or more: wherever the mask's shapes lie, whatever their alpha).
    /// With `inverted`, the content is kept outside the mask instead. Clips nest.
    virtual void beginClipMask(float alphaThreshold, bool inverted) = 0;
    /// Switches from marking the mask to drawing the clipped content.
    virtual void beginClipContent() = 0;
    /// Ends the innermost clip.
    virtual void endClip() = 0;

    /// Limits drawing to a world rectangle (intersected with the current limit) until popScissor.
    virtual void pushScissor(const Rect& worldRect) = 0;
    /// Goes back to the limit before the last pushScissor.
    virtual void popScissor() = 0;

    /// Redirects drawing into `target` (made by Texture2D::createRenderTarget), which then shows the world
    /// rectangle `visibleWorld`; cleared to `clear` when one is given. Render targets nest; clips and
    /// scissors begun inside one end inside it. Backends without pixels only keep count.
    virtual void beginRenderTarget(Texture2D* target, const Rect& visibleWorld, std::optional<Color4F> clear) {}
    /// Sends what was drawn into the innermost render target and goes back to the one outside it.
    virtual void endRenderTarget() {}

    /// Copies the last finished frame as rows of RGBA bytes, top row first; false when there are no pixels.
    /// On a GPU the frame is only there until the platform presents it, so call this from the director's
    /// after-draw hook, or use requestCapture from anywhere else.
    virtual bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;

    /// Receives a captured frame: RGBA rows, top row first; width and height are 0 when there are no pixels.
    using CaptureCallback = std::function<void(const std::vector<std::uint8_t>& rgba, int width, int height)>;
    /// Captures the next frame when it is finished and hands it to `done` (a screenshot taken from a
    /// key handler, which runs before the frame is drawn).
    void requestCapture(CaptureCallback done) { captures.push_back(std::move(done)); }

    /// What the last finished frame cost.
    virtual const RenderStats& getLastFrameStats() const = 0;

    /// Whether anything will look at the next frame: a screen, a waiting capture, a record. The
    /// director does not walk the tree into a renderer that nobody reads.
    virtual bool isFrameWanted() const { return true; }

    /// Sends the texture's pixels to the GPU now rather than at the first frame that draws it
    /// (a backend without a GPU has nothing to do).
    virtual void uploadTexture(const Texture2D* texture) {}

    /// The renderer the director draws with: textures are handed to it as soon as they are made.
    static Renderer* getActive();
    /// Makes `renderer` (or none) the one textures are handed to; the director calls it.
    static void setActive(Renderer* renderer);

protected:
    /// Whether a capture waits for the next finished frame.
    bool hasWaitingCaptures() const { return !captures.empty(); }

    /// Reads the frame that has just been finished and hands it to every waiting capture; backends call
    /// this at the end of endFrame.
    void deliverCaptures();

private:
    std::vector<CaptureCallback> captures;
};

}  // namespace eng
