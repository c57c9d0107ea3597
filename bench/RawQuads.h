#pragma once
// The raw references of the benchmarks: quads drawn straight through GL with a program, buffers and
// a texture of their own, batched into as few draw calls as 16-bit indices allow, the way a game
// without an engine would draw them. Same vertex layout and shaders as the engine's renderer.
#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "eng/Geometry.h"
#include "eng/Renderer.h"

namespace bench {

/// A raw GL loop over one texture.
class RawQuads {
public:
    /// Makes the program, the buffers and the texture of `rgba` (straight alpha, premultiplied here).
    RawQuads(const std::vector<std::uint8_t>& rgba, int width, int height);
    ~RawQuads();
    RawQuads(const RawQuads&) = delete;
    RawQuads& operator=(const RawQuads&) = delete;

    /// One frame on the default framebuffer of `framePixels`: clear, upload `quads`, draw them
    /// blended (premultiplied) over the world rectangle from (0, 0) to `visible`, wait for the GPU.
    /// Returns the number of draw calls.
    std::size_t drawFrame(const std::vector<eng::Quad>& quads, eng::Size visible, int frameWidth, int frameHeight);

private:
    GLuint program = 0, texture = 0, vertexBuffer = 0, indexBuffer = 0;
    GLint scale = -1, offset = -1;
};

/// An axis-aligned quad from `rect` (world units) showing the texture part `uv` (0 to 1, top row
/// first), tinted by `color` (premultiplied).
eng::Quad rectQuad(const eng::Rect& rect, const eng::Rect& uv, eng::Color4B color);

}  // namespace bench
