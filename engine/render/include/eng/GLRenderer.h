#pragma once
// The OpenGL ES 2 drawing backend (it also runs on ES 3 and desktop GL compatibility contexts).
//
// Everything is drawn by one shader pair from one vertex layout (position, texture coordinate,
// premultiplied colour); plain colour uses a 1 × 1 white texture, so consecutive quads batch
// whenever they share texture and blend function. Vertices collect on the CPU and go to the GPU in
// one buffer when the GL state must change (a clip, a scissor, a render target) or the frame ends;
// each run of one texture and blend function inside it is one draw call.
//
// Clips use one stencil bit per nesting level; scissor boxes are world rectangles mapped through
// the frame's scale. A render target is a framebuffer object with a texture and a stencil buffer,
// drawn with the picture's top row at the texture's first row, like decoded images.
//
// All calls belong to the thread whose GL context was current at create(). The renderer must be
// destroyed while that context is still current.
#include <memory>
#include <string>

#include "eng/Renderer.h"

namespace eng {

/// The GL renderer.
class GLRenderer : public Renderer {
public:
    /// A renderer on the GL context current on this thread; null when its shaders do not build
    /// (the reason goes to `error` when given).
    static std::unique_ptr<GLRenderer> create(std::string* error = nullptr);
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    void beginFrame(Size pixels, const Rect& visibleWorld, Color4F clear) override;
    void endFrame() override;
    void drawQuads(const Texture2D* texture, const Quad* quads, std::size_t count, BlendFunc blend) override;
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount, BlendFunc blend) override;
    void beginClipMask(float alphaThreshold, bool inverted) override;
    void beginClipContent() override;
    void endClip() override;
    void pushScissor(const Rect& worldRect) override;
    void popScissor() override;
    void beginRenderTarget(Texture2D* target, const Rect& visibleWorld, std::optional<Color4F> clear) override;
    void endRenderTarget() override;
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
    const RenderStats& getLastFrameStats() const override;
    /// Uploads now; a texture read from a file then lets go of its copy in memory.
    void uploadTexture(const Texture2D* texture) override;

    /// Reads a render target's pixels (premultiplied RGBA, top row first); false when it was never drawn.
    bool readRenderTargetPixels(const Texture2D* target, std::vector<std::uint8_t>& rgba);
    /// The context's version text, for logs.
    std::string getContextDescription() const;
    /// Stencil bits of the frame's framebuffer: the deepest clip nesting it can show.
    int getStencilBits() const;

private:
    struct Impl;
    explicit GLRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

}  // namespace eng
