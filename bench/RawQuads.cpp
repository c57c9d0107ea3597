/*
 * Draws a list of textured quads straight through GL ES 2, with no scene or nodes involved. The
 * constructor prepares what stays the same between frames: the program, the premultiplied texture
 * and one index pattern that serves every batch. drawFrame then sets the state it relies on,
 * uploads the vertices and draws them in slices that reuse those indices. rectQuad lists its
 * corners in the order the index pattern expects. Construction, drawing and destruction all need
 * the same GL context to be current.
 */
#include "RawQuads.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "eng/Texture2D.h"

namespace bench {

namespace {

// Four vertices a quad make 16384 × 4 = 65536, so the highest index is 65535; one more quad would
// wrap round to vertex 0.
constexpr std::size_t kQuadsPerDraw = 16384;  // what 16-bit indices can reach

const char* kVertexShader = R"(#version 100
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec2 u_scale;
uniform vec2 u_offset;
varying vec2 v_texCoord;
varying lowp vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_scale + u_offset, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";
// Texel and tint are both premultiplied, so their product is too, as the blend function in
// drawFrame requires.
const char* kFragmentShader = R"(#version 100
precision highp float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying lowp vec4 v_color;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * v_color; }
)";

}  // namespace

RawQuads::RawQuads(const std::vector<std::uint8_t>& rgba, int width, int height) {
    program = glCreateProgram();
    for (auto [kind, source] : {std::pair{GL_VERTEX_SHADER, kVertexShader}, std::pair{GL_FRAGMENT_SHADER, kFragmentShader}}) {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // Only marks the shader for deletion: the program it is attached to keeps it alive.
        glDeleteShader(shader);
    }
    // Locations take effect at the next link, so they are bound before it; drawFrame uses the same
    // 0, 1 and 2.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_texCoord");
    glBindAttribLocation(program, 2, "a_color");
    glLinkProgram(program);
    scale = glGetUniformLocation(program, "u_scale");
    offset = glGetUniformLocation(program, "u_offset");
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // There are no mipmaps, and the default minifying filter would leave the texture incomplete
    // without them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    std::vector<std::uint8_t> premultiplied = rgba;
    eng::premultiplyAlpha(premultiplied.data(), premultiplied.size() / 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, premultiplied.data());
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    std::vector<std::uint16_t> indices(kQuadsPerDraw * 6);
    for (std::size_t q = 0; q < kQuadsPerDraw; ++q) {
        // Quad 1 starts at vertex 4 and gets 4, 5, 6 and 6, 5, 7: two triangles sharing the edge
        // 5–6.
        const auto v = static_cast<std::uint16_t>(q * 4);
        const std::uint16_t six[] = {v, static_cast<std::uint16_t>(v + 1), static_cast<std::uint16_t>(v + 2),
                                     static_cast<std::uint16_t>(v + 2), static_cast<std::uint16_t>(v + 1), static_cast<std::uint16_t>(v + 3)};
        std::copy(std::begin(six), std::end(six), indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
}

RawQuads::~RawQuads() {
    glDeleteProgram(program);
    glDeleteTextures(1, &texture);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
}

std::size_t RawQuads::drawFrame(const std::vector<eng::Quad>& quads, eng::Size visible, int frameWidth, int frameHeight) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frameWidth, frameHeight);
    glDisable(GL_STENCIL_TEST);
    // Scissor and masks limit glClear as well, so they are reset before it.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glStencilMask(0xFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    // Maps 0..visible to -1..1: with a width of 800, x = 600 gives 600 × 2 / 800 - 1 = 0.5.
    glUniform2f(scale, 2 / visible.width, 2 / visible.height);
    glUniform2f(offset, -1, -1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(eng::Quad)), quads.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    std::size_t draws = 0;
    // 50000 quads take four draws, three of 16384 and one of 848; an empty list only clears and
    // returns 0.
    for (std::size_t first = 0; first < quads.size(); first += kQuadsPerDraw) {
        const std::size_t count = std::min(kQuadsPerDraw, quads.size() - first);
        // ES 2 draws have no base vertex, so the attribute pointers move to the slice while its
        // indices start again at 0.
        const auto base = static_cast<std::uintptr_t>(first * sizeof(eng::Quad));
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(eng::Vertex), reinterpret_cast<const void*>(base));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(eng::Vertex), reinterpret_cast<const void*>(base + 8));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(eng::Vertex), reinterpret_cast<const void*>(base + 16));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
        draws++;
    }
    glFinish();
    return draws;
}

eng::Quad rectQuad(const eng::Rect& rect, const eng::Rect& uv, eng::Color4B color) {
    // The texture's first row has the smallest v, while world y grows upwards, so the lower
    // corners take the larger v.
    const float left = uv.getMinX(), right = uv.getMaxX(), top = uv.getMinY(), bottom = uv.getMaxY();
    return {{{rect.getMinX(), rect.getMinY()}, {left, bottom}, color},
            {{rect.getMaxX(), rect.getMinY()}, {right, bottom}, color},
            {{rect.getMinX(), rect.getMaxY()}, {left, top}, color},
            {{rect.getMaxX(), rect.getMaxY()}, {right, top}, color}};
}

}  // namespace bench
