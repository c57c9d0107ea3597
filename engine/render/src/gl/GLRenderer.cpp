/*
 * Draws 2D quads and triangle meshes through OpenGL ES 2, onto the frame or into textures, cut by
 * stencil clips and scissors. Draw calls just collect: vertices go into one array, and batches
 * note which spans of it share a texture and blend. A flush sends them under the clip, scissor and
 * target then in force, so the methods that change any of these flush first. Targets form a stack
 * with the frame at the bottom, each with its own clips and scissors. GL names hang on the
 * textures as backend data that refers weakly to the renderer. Drawing counts only between
 * beginFrame and endFrame, with the context current.
 */
#include "eng/GLRenderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "eng/BatchPlanner.h"
#include "eng/MainThread.h"
#include "eng/Texture2D.h"

namespace eng {

namespace {

// A batch indexes its vertices with 16 bits, so it holds at most this many.
constexpr std::size_t kMaxVerticesPerBatch = 65536;
// 65536 / 4 gives 16384 quads, whose last corner has index 65535, the highest a 16-bit index can
// name.
constexpr std::size_t kMaxQuadsPerBatch = kMaxVerticesPerBatch / 4;
constexpr std::size_t kIndicesPerQuad = 6;
// Room for 4096 quads, reserved once at creation. The vector keeps its capacity when cleared, so
// later frames rarely allocate.
constexpr std::size_t kInitialVertexCapacity = 4 * 4096;
// Fixed slots shared by both programs, so switching programs needs no new attribute setup.
constexpr GLuint kPositionAttribute = 0, kTexCoordAttribute = 1, kColorAttribute = 2;
// Clips take one stencil bit each, and the render targets' stencil format has eight, so this is
// also the deepest nesting that can cut.
constexpr int kMaxStencilBits = 8;

// The projection is only a scale and an offset, because the view is an axis-aligned rectangle of
// the world. useProgram computes both.
constexpr const char* kVertexShader = R"(#version 100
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

// Texture coordinates of large sheets need more than half-float precision.
constexpr const char* kFragmentPrologue = R"(#version 100
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying lowp vec4 v_color;
)";

constexpr const char* kFragmentPlain = R"(
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// While a clip's mask is drawn, texels at or below the threshold leave the stencil alone.
constexpr const char* kFragmentAlphaTest = R"(
uniform float u_alphaThreshold;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    if (texel.a <= u_alphaThreshold) discard;
    gl_FragColor = texel * v_color;
}
)";

// What the renderer shares with the GPU names it hung on textures: when the renderer is gone,
// the names are no longer its to delete.
struct Owner {
    // The thread that called create. A texture destroyed on it deletes its GL names at once, on
    // any other thread the deletion is posted.
    std::thread::id thread;
    // Bytes of the textures the GPU holds for the renderer now.
    std::atomic<std::size_t> textureBytes{0};
};

// Zero names are skipped, since an ordinary texture has no framebuffer or stencil. Must run on the
// thread where the context is current.
void deleteNames(GLuint texture, GLuint framebuffer, GLuint stencil) {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (stencil) glDeleteRenderbuffers(1, &stencil);
    if (texture) glDeleteTextures(1, &texture);
}

// What the renderer keeps on a texture: its GL names and the state of the last upload. It lives as
// long as the texture keeps it, which can be longer than the renderer, hence the weak link to the
// owner.
struct GLTexture : Texture2D::BackendData {
    std::weak_ptr<Owner> owner;
    GLuint name = 0;
    GLuint framebuffer = 0;
    GLuint stencil = 0;
    int width = 0, height = 0;
    // The texture's generation at the last upload. While the two match, bindTexture sends nothing.
    unsigned generation = 0;
    // False when the driver accepted no stencil beside the colour. Clips inside such a target then
    // get no bit.
    bool hasStencil = false;
    // Set when the texture is first opened as a render target. Until then readRenderTargetPixels
    // refuses it.
    bool wasDrawn = false;
    std::size_t bytes = 0;

    // Notes the size of the storage the GPU now holds for the texture.
    void holds(std::size_t newBytes) {
        // The difference may be negative, which unsigned arithmetic handles by wrapping: going
        // from 4096 to 1024 bytes adds 1024 - 4096 modulo the word size, and the total still falls
        // by 3072.
        if (std::shared_ptr<Owner> alive = owner.lock()) alive->textureBytes += newBytes - bytes;
        bytes = newBytes;
    }

    ~GLTexture() override {
        std::shared_ptr<Owner> alive = owner.lock();
        if (!alive) return;
        // Runs on whichever thread let the texture go, which is why the total is atomic.
        alive->textureBytes -= bytes;
        if (std::this_thread::get_id() == alive->thread) {
            deleteNames(name, framebuffer, stencil);
            return;
        }
        // A texture let go on another thread: its names die on the renderer's thread, if the
        // renderer (and so its context) is still there by then.
        MainThread::post([weak = owner, t = name, f = framebuffer, s = stencil] {
            // The owner is looked up again here, because the renderer may have been destroyed
            // between the post and this call.
            if (weak.lock()) deleteNames(t, f, s);
        });
    }
};

// One draw call in the making. Its texture pointer is raw, so the texture has to outlive the next
// flush.
struct Batch {
    const Texture2D* texture;
    BlendFunc blend;
    bool isIndexed;  // triangles with their own indices, else quads on the shared index buffer
    std::size_t firstVertex;  // where it starts in the buffer sent to the GPU (set when it is sent)
    std::size_t vertexCount;
    // Where its indices start in the shared index array. Quad batches do not use it, as they draw
    // from the start of the quad index buffer.
    std::size_t firstIndex;
    std::size_t indexCount;
    // Every quad of it is opaque and replaces what is below: it is drawn without blending.
    bool isOpaque;
    // Its vertices in the order they arrived: (first, count) spans of the collected vertices,
    // more than one when later geometry joined it past other batches.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
};

// Whether every corner of the quads is at full opacity.
bool areOpaque(const Quad* quads, std::size_t count) {
    // The AND of the four alphas is 255 only if each one is: 255 & 255 & 254 & 255 gives 254, so
    // that quad is not opaque. No quads at all count as opaque.
    for (std::size_t i = 0; i < count; ++i)
        if ((quads[i].bottomLeft.color.a & quads[i].bottomRight.color.a & quads[i].topLeft.color.a & quads[i].topRight.color.a) != 255)
            return false;
    return true;
}

// A rectangle in framebuffer pixels, measured from the lower left as glScissor expects. Width and
// height are never negative where the code here builds one.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// One nested clip. It starts in the mask phase, where drawing marks its stencil bit and leaves the
// colours alone, and then moves to the content phase, where drawing is tested against that bit.
struct ClipLevel {
    unsigned bit;  // 0 when the stencil had no bit left for it
    bool isInverted;
    bool isMaskPhase;
    // Texels with alpha at or below this do not mark the mask. From 1 upwards the test is skipped
    // and the whole geometry marks.
    float alphaThreshold;
};

// Where drawing goes: the frame or a render target, with its own clips and scissors.
struct Target {
    const Texture2D* texture = nullptr;
    GLuint framebuffer = 0;
    int width = 0, height = 0;
    // The part of the world that fills the target. Both the projection and the scissor conversion
    // are derived from it.
    Rect world;
    // Set for render targets: the world's top edge goes to the first row, so their pixels read
    // back top row first.
    bool isFlipped = false;
    bool isDiscarded = false;  // a render target that could not be made: its drawing is dropped
    int stencilBits = 0;
    // Each entry is already cut by the one below it, so only the last needs to be applied.
    std::vector<PixelRect> scissors;
    std::vector<ClipLevel> clips;
};

struct Program {
    GLuint name = 0;
    // A location of -1 means the program has no such uniform, as with the threshold in the plain
    // program. GL ignores values sent to -1.
    GLint scale = -1, offset = -1, texture = -1, alphaThreshold = -1;
};

// Returns 0 and fills `error` on failure, with nothing left to delete. On success the caller owns
// the shader.
GLuint compileShader(GLenum kind, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        // One byte less than the buffer is offered, and the buffer starts zeroed, so the text ends
        // properly even if the driver writes nothing.
        glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Fills `program` only on success. On failure it deletes what it made, and the caller sees a name
// still at 0.
bool linkProgram(const char* fragmentBody, Program& program, std::string& error) {
    GLuint vertex = compileShader(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vertex) return false;
    GLuint fragment = compileShader(GL_FRAGMENT_SHADER, std::string(kFragmentPrologue) + fragmentBody, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return false;
    }
    GLuint name = glCreateProgram();
    glAttachShader(name, vertex);
    glAttachShader(name, fragment);
    // Locations take effect at link time, so they have to be bound before glLinkProgram.
    glBindAttribLocation(name, kPositionAttribute, "a_position");
    glBindAttribLocation(name, kTexCoordAttribute, "a_texCoord");
    glBindAttribLocation(name, kColorAttribute, "a_color");
    glLinkProgram(name);
    // The shaders are only marked for deletion here, since they are still attached. GL frees them
    // together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(name, sizeof(log) - 1, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        glDeleteProgram(name);
        return false;
    }
    program.name = name;
    program.scale = glGetUniformLocation(name, "u_scale");
    program.offset = glGetUniformLocation(name, "u_offset");
    program.texture = glGetUniformLocation(name, "u_texture");
    program.alphaThreshold = glGetUniformLocation(name, "u_alphaThreshold");
    // A sampler uniform can only be set on the program in use. Unit 0 is the one resetContextState
    // makes active. This leaves the program current, which beginFrame accounts for by forgetting
    // the cached one.
    glUseProgram(name);
    glUniform1i(program.texture, 0);
    return true;
}

// Rectangles that do not overlap give a width or height of 0, never less, because glScissor
// rejects negative sizes. For x 0 to 10 and 5 to 15 the result starts at 5 and is 5 wide.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int left = std::max(a.x, b.x), bottom = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width), top = std::min(a.y + a.height, b.y + b.height);
    return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

}  // namespace

struct GLRenderer::Impl {
    std::shared_ptr<Owner> owner;
    Program plain, alphaTest;
    GLuint vertexBuffer = 0, quadIndexBuffer = 0, triangleIndexBuffer = 0;
    // The framebuffer that was bound when the renderer was created, which on some platforms is not
    // 0.
    GLint defaultFramebuffer = 0;
    int defaultStencilBits = 0;
    // A single white texel that stands in when no texture is given, so untextured geometry goes
    // through the same shaders and shows its vertex colour.
    RefPtr<Texture2D> white;

    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<Batch> batches;
    // Runs in step with `batches`: the index it returns is used as an index there, so the two have
    // to be cleared together.
    BatchPlanner planner;
    // Whether a batch was joined past others since the last flush, so its vertices must be gathered.
    bool isReordered = false;
    std::vector<Vertex> gathered;
    // The current target is the last one. It stays filled after endFrame, so code outside a frame
    // can still restore the frame's framebuffer.
    std::vector<Target> targets;

    // `stats` counts the running frame, and endFrame copies it to `lastStats`, so a reader never
    // sees half a frame.
    RenderStats stats, lastStats;
    // Quads batched since the last flush: what a quad over the whole target may leave out.
    std::size_t queuedQuads = 0;
    bool isInFrame = false;
    bool hasFinishedFrame = false;
    int framePixelsWide = 0, framePixelsHigh = 0;

    // What is set on the context now, so unchanged state is not sent again.
    const Program* currentProgram = nullptr;
    // -2 stands for unknown and makes the next use of the alpha test program send its threshold.
    float currentThreshold = -2;
    const Texture2D* boundTexture = nullptr;
    BlendFunc currentBlend{0, 0};
    bool isBlending = true;
    GLuint boundIndexBuffer = 0;
    // Set when the target or the program changes. The uniforms are sent at the next useProgram,
    // not at once.
    bool projectionDirty = true;
    bool reportedNoStencil = false;

    // Deletes GL objects, so the context still has to be current here. Names of 0 are ignored by
    // glDeleteBuffers, which covers a creation that failed halfway.
    ~Impl() {
        if (plain.name) glDeleteProgram(plain.name);
        if (alphaTest.name) glDeleteProgram(alphaTest.name);
        GLuint buffers[] = {vertexBuffer, quadIndexBuffer, triangleIndexBuffer};
        glDeleteBuffers(3, buffers);
        white = nullptr;  // still owned by us, so its name is deleted here
    }

    Target& target() { return targets.back(); }

    // Returns this renderer's data for the texture. Data left by another renderer, even one that
    // is gone, fails the owner check and is replaced by an empty record, so the pixels are sent
    // again for this context.
    GLTexture* backendOf(const Texture2D* texture) {
        auto* data = dynamic_cast<GLTexture*>(texture->getBackendData());
        if (data && data->owner.lock() == owner) return data;
        auto fresh = std::make_unique<GLTexture>();
        fresh->owner = owner;
        // Taken before the move, which hands over ownership but leaves the object where it is.
        data = fresh.get();
        texture->setBackendData(std::move(fresh));
        return data;
    }

    // Makes sure the GPU copy of `texture` is current and leaves it bound.
    void bindTexture(const Texture2D* texture) {
        GLTexture* data = backendOf(texture);
        const bool isNew = data->name == 0;
        if (isNew) {
            glGenTextures(1, &data->name);
            glBindTexture(GL_TEXTURE_2D, data->name);
            // The default minifying filter expects mipmaps, and without them the texture would
            // sample as black. ES 2 also demands clamping for sizes that are not powers of two.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        } else if (boundTexture != texture) {
            glBindTexture(GL_TEXTURE_2D, data->name);
        }
        boundTexture = texture;
        if (texture->isRenderTarget()) {
            // The storage is made at first use and again when the size changes. Render targets
            // stop here, since their pixels are drawn on the GPU and not uploaded.
            if (isNew || data->width != texture->getPixelsWide() || data->height != texture->getPixelsHigh()) allocateTarget(texture, *data);
            return;
        }
        // This return comes before the changed rows are taken, so a current texture loses no
        // record of what changed.
        if (!isNew && data->generation == texture->getGeneration()) return;
        const Texture2D::RowBand band = texture->takeChangedRows();
        // Pixels dropped after an upload to another context come back from their file.
        texture->restorePixels();
        const std::uint8_t* pixels = texture->getPixels().empty() ? nullptr : texture->getPixels().data();
        // Rows of four-byte pixels are always a multiple of 4 long. The two-byte formats lower
        // this to 2, because 3 pixels make 6 bytes and GL would otherwise expect each row padded
        // to 8.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const Texture2D::StorageFormat format = texture->getStorageFormat();
        const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
        if (format == Texture2D::StorageFormat::GREY_ALPHA88 && pixels) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
            // The whole picture is sent when the GPU has no storage of this size yet, or when the
            // generation moved on without a band of rows to name. Otherwise just the changed rows
            // go.
            if (isNew || data->width != w || data->height != h || band.count == 0) {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, w, h, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, pixels);
                data->width = w;
                data->height = h;
                data->holds(static_cast<std::size_t>(w) * h * 2);
            } else {
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, band.first, w, band.count, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                                pixels + static_cast<std::size_t>(band.first) * w * 2);
            }
        } else if (format != Texture2D::StorageFormat::RGBA8888 && pixels) {
            // Sent whole (the pictures kept in 16 bits do not change while in use), packed now
            // unless they arrived packed.
            std::vector<std::uint16_t> packed;
            // The local vector has to live until glTexImage2D returns. GL copies the data during
            // that call, so it can go right after.
            if (!texture->isPacked()) packed = packSixteenBits(pixels, w, h, format);
            const bool hasAlpha = format == Texture2D::StorageFormat::RGBA5551;
            glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
            // Two bytes a pixel either way: 5551 keeps one bit of alpha, 565 has none.
            glTexImage2D(GL_TEXTURE_2D, 0, hasAlpha ? GL_RGBA : GL_RGB, w, h, 0, hasAlpha ? GL_RGBA : GL_RGB,
                         hasAlpha ? GL_UNSIGNED_SHORT_5_5_5_1 : GL_UNSIGNED_SHORT_5_6_5,
                         texture->isPacked() ? static_cast<const void*>(pixels) : packed.data());
            data->width = w;
            data->height = h;
            data->holds(static_cast<std::size_t>(w) * h * 2);
        } else if (isNew || data->width != w || data->height != h || band.count == 0 || !pixels) {
            // Null pixels are allowed and give storage of undefined content.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            data->width = w;
            data->height = h;
            data->holds(static_cast<std::size_t>(w) * h * 4);
        } else {
            // Whole rows, so that ES 2 needs no row-length unpacking.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, band.first, data->width, band.count, GL_RGBA, GL_UNSIGNED_BYTE,
                            pixels + static_cast<std::size_t>(band.first) * data->width * 4);
        }
        // Noted only after the upload, so that the next bind finds the copy current and returns
        // early.
        data->generation = texture->getGeneration();
        stats.textureUploads++;
        texture->pixelsUploaded();
    }

    // Gives a render target its GPU storage, framebuffer and stencil, cleared to transparent.
    void allocateTarget(const Texture2D* texture, GLTexture& data) {
        data.width = texture->getPixelsWide();
        data.height = texture->getPixelsHigh();
        // Works on the texture bound at the moment, so `texture` has to be bound first, as
        // bindTexture does.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, data.width, data.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Colour and the stencil beside it.
        data.holds(static_cast<std::size_t>(data.width) * data.height * 5);
        // The names are kept when the size changes, and only their storage is made anew.
        if (!data.framebuffer) glGenFramebuffers(1, &data.framebuffer);
        if (!data.stencil) glGenRenderbuffers(1, &data.stencil);
        glBindFramebuffer(GL_FRAMEBUFFER, data.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, data.name, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, data.stencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, data.width, data.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, data.stencil);
        data.hasStencil = true;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Some ES 2 drivers only take stencil packed with depth.
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, data.width, data.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, data.stencil);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                // Neither form of stencil was accepted, so both attachments are taken off again to
                // leave a framebuffer with colour only. It can still be drawn to, but clips will
                // not cut in it.
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
                data.hasStencil = false;
            }
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            // glClear obeys the scissor, the colour mask and the stencil mask. The outer target
            // may have left any of them narrowed, so all are opened before clearing.
            glDisable(GL_SCISSOR_TEST);
            glViewport(0, 0, data.width, data.height);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glStencilMask(0xFF);
            glClearColor(0, 0, 0, 0);
            glClearStencil(0);
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        } else {
            std::fprintf(stderr, "GL renderer: a render target of %d x %d cannot be made\n", data.width, data.height);
            // A framebuffer of 0 tells beginRenderTarget to drop the drawing. The size stays
            // noted, so the attempt is not repeated until the size changes.
            glDeleteFramebuffers(1, &data.framebuffer);
            data.framebuffer = 0;
        }
        // The caller's framebuffer, viewport and scissor come back with the next applyTarget.
        if (!targets.empty()) applyTarget();
    }

    // Makes the program current and brings its uniforms up to date. `threshold` matters only for
    // the alpha test program.
    void useProgram(const Program& program, float threshold) {
        if (currentProgram != &program) {
            glUseProgram(program.name);
            currentProgram = &program;
            // Uniforms belong to a program, so the one switched to may still hold the projection
            // of an earlier target.
            projectionDirty = true;
            currentThreshold = -2;
        }
        if (projectionDirty && !targets.empty()) {
            const Target& t = target();
            // An empty world would divide by zero, so a side of 0 counts as 1.
            const float w = t.world.size.width > 0 ? t.world.size.width : 1;
            const float h = t.world.size.height > 0 ? t.world.size.height : 1;
            // Maps the visible world onto -1 to 1. With an origin of 100 and a width of 800, the
            // scale is 0.0025 and the offset -1.25, so x 100 lands on -1 and x 900 on 1. When
            // flipped, y runs the other way and the world's top lands on -1, the first row.
            const float sx = 2 / w, sy = (t.isFlipped ? -2 : 2) / h;
            glUniform2f(program.scale, sx, sy);
            glUniform2f(program.offset, -1 - sx * t.world.origin.x, (t.isFlipped ? 1 : -1) - sy * t.world.origin.y);
            projectionDirty = false;
        }
        if (&program == &alphaTest && threshold != currentThreshold) {
            glUniform1f(program.alphaThreshold, threshold);
            currentThreshold = threshold;
        }
    }

    // Blending reads every pixel below; an opaque batch only writes.
    void setBlending(bool isOn) {
        if (isOn == isBlending) return;
        if (isOn) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        isBlending = isOn;
    }

    void setBlend(BlendFunc blend) {
        if (blend == currentBlend) return;
        glBlendFunc(blend.source, blend.destination);
        currentBlend = blend;
    }

    void bindIndexBuffer(GLuint buffer) {
        if (boundIndexBuffer == buffer) return;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
        boundIndexBuffer = buffer;
    }

    // Puts the whole fixed GL state back, so that other code sharing the context (the benchmark's raw
    // loop) cannot leave anything behind.
    void resetContextState() {
        // Call this before relying on the cached state. Forgetting the cache matters as much as
        // the GL calls: the other code may have bound its own program, texture or buffers, and a
        // stale cache would skip the binding that is needed.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DITHER);
        glEnable(GL_BLEND);
        isBlending = true;
        glActiveTexture(GL_TEXTURE0);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glEnableVertexAttribArray(kPositionAttribute);
        glEnableVertexAttribArray(kTexCoordAttribute);
        glEnableVertexAttribArray(kColorAttribute);
        currentProgram = nullptr;
        boundTexture = nullptr;
        currentBlend = BlendFunc{0, 0};
        // This changes only the record. No real buffer has the name 0, so the first batch binds
        // its index buffer again.
        boundIndexBuffer = 0;
        projectionDirty = true;
    }

    // The innermost clip level that has a stencil bit, or null.
    const ClipLevel* activeTop() const {
        const auto& clips = targets.back().clips;
        // Levels without a bit are passed over, so content nested too deep is still cut by the
        // clips around it.
        for (auto it = clips.rbegin(); it != clips.rend(); ++it)
            if (it->bit) return &*it;
        return nullptr;
    }

    // Looks at the innermost level even if it has no bit, unlike activeTop. isDropping depends on
    // that to drop such a mask.
    bool isDrawingMask() const { return !targets.empty() && !targets.back().clips.empty() && targets.back().clips.back().isMaskPhase; }

    // Sets the stencil test for the current target from its stack of clips. Has to run after each
    // change of the stack or of a level's phase.
    void applyStencil() {
        const Target& t = targets.back();
        const ClipLevel* top = activeTop();
        if (!top) {
            glDisable(GL_STENCIL_TEST);
            return;
        }
        // Collects what the clips around the top one demand: their bits go into the mask, and
        // those of clips that are not inverted also into the reference, since they must be set.
        GLuint parentRef = 0, parentMask = 0;
        for (const ClipLevel& level : t.clips) {
            if (&level == top) break;
            if (!level.bit) continue;
            parentMask |= level.bit;
            if (!level.isInverted) parentRef |= level.bit;
        }
        glEnable(GL_STENCIL_TEST);
        if (top->isMaskPhase) {
            // Mark this level's bit wherever the mask lands inside the clips around it.
            glStencilFunc(GL_EQUAL, static_cast<GLint>(parentRef | top->bit), parentMask);
            glStencilMask(top->bit);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        } else {
            // Content passes where all bits match. For an outer clip on bit 1 and an inverted one
            // on bit 2, the reference is 1 and the mask 3: inside the first and outside the
            // second.
            const GLuint ref = parentRef | (top->isInverted ? 0 : top->bit);
            glStencilFunc(GL_EQUAL, static_cast<GLint>(ref), parentMask | top->bit);
            // Content must not disturb the marks. glClear obeys this mask too, so code that clears
            // the stencil has to open it first.
            glStencilMask(0);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        }
    }

    void applyScissor() {
        const Target& t = targets.back();
        if (t.scissors.empty()) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        const PixelRect& r = t.scissors.back();
        glEnable(GL_SCISSOR_TEST);
        glScissor(r.x, r.y, r.width, r.height);
    }

    // Sets up GL for the target on top of the stack. Call it after pushing or popping a target, or
    // after other code has changed the framebuffer, viewport or scissor.
    void applyTarget() {
        const Target& t = targets.back();
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glViewport(0, 0, t.width, t.height);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (isDrawingMask()) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        applyScissor();
        applyStencil();
        projectionDirty = true;
    }

    // Converts a world rectangle to pixels of the target, clamped to its edges. The edges are
    // rounded, not the size, so rectangles that touch in the world share an edge in pixels. At 2
    // pixels a unit, x 10.25 to 20.25 becomes 20.5 to 40.5 and rounds to 21 and 41.
    PixelRect toPixels(const Target& t, const Rect& world) const {
        const float sx = t.world.size.width > 0 ? t.width / t.world.size.width : 0;
        const float sy = t.world.size.height > 0 ? t.height / t.world.size.height : 0;
        const float left = (world.getMinX() - t.world.getMinX()) * sx;
        const float right = (world.getMaxX() - t.world.getMinX()) * sx;
        float bottom = (world.getMinY() - t.world.getMinY()) * sy;
        float top = (world.getMaxY() - t.world.getMinY()) * sy;
        if (t.isFlipped) {
            // The render target's first row is the world's top edge.
            bottom = (t.world.getMaxY() - world.getMaxY()) * sy;
            top = (t.world.getMaxY() - world.getMinY()) * sy;
        }
        auto clampTo = [](float v, int limit) { return std::clamp(static_cast<int>(std::lround(v)), 0, limit); };
        const int x0 = clampTo(left, t.width), x1 = clampTo(right, t.width);
        const int y0 = clampTo(bottom, t.height), y1 = clampTo(top, t.height);
        return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }

    // Sends the collected vertices and draws every batch.
    void flush() {
        // Nothing collected means no GL calls at all, so the callers that flush before each change
        // of state pay little for it.
        if (batches.empty()) return;
        const ClipLevel* innermost = targets.back().clips.empty() ? nullptr : &targets.back().clips.back();
        const bool maskPhase = innermost && innermost->isMaskPhase;
        // At a threshold of 1 or more, the test would discard every texel. The plain program is
        // used instead, and the mask is the full shape of the geometry.
        if (maskPhase && innermost->alphaThreshold < 1)
            useProgram(alphaTest, innermost->alphaThreshold);
        else
            useProgram(plain, 0);

        const std::vector<Vertex>* sent = &vertices;
        if (isReordered) {
            // Each batch's vertices side by side, as its draw call reads them.
            gathered.clear();
            for (Batch& batch : batches) {
                batch.firstVertex = gathered.size();
                // A draw call reads one unbroken range from firstVertex, while a batch joined past
                // others has its vertices in several places. They are copied together here, span
                // by span, in the order they arrived.
                for (const auto& [first, count] : batch.spans)
                    gathered.insert(gathered.end(), vertices.begin() + static_cast<std::ptrdiff_t>(first),
                                    vertices.begin() + static_cast<std::ptrdiff_t>(first + count));
            }
            sent = &gathered;
        } else {
            // Without reordering, only the last batch ever grew, so its vertices lie side by side
            // and addVertices kept them in a single span.
            for (Batch& batch : batches) batch.firstVertex = batch.spans.empty() ? 0 : batch.spans.front().first;
        }
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        // Giving the buffer new storage lets the driver keep the old one for draws still under
        // way, so the CPU need not wait.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sent->size() * sizeof(Vertex)), sent->data(), GL_STREAM_DRAW);
        if (!indices.empty()) {
            bindIndexBuffer(triangleIndexBuffer);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                         indices.data(), GL_STREAM_DRAW);
        }
        for (const Batch& batch : batches) {
            bindTexture(batch.texture);
            setBlending(!batch.isOpaque);
            setBlend(batch.blend);
            // ES 2 has no base vertex for indexed draws, so the attribute pointers are moved to
            // the batch's first vertex. This is what lets 16-bit indices start from 0 in each
            // batch, however many vertices are sent in total.
            const auto base = static_cast<std::uintptr_t>(batch.firstVertex * sizeof(Vertex));
            glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(base + offsetof(Vertex, position)));
            // Read from the array buffer bound when the pointer is set, which is the vertex buffer
            // bound above. bindTexture does not change that binding.
            glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(base + offsetof(Vertex, texCoord)));
            glVertexAttribPointer(kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(base + offsetof(Vertex, color)));
            if (batch.isIndexed) {
                bindIndexBuffer(triangleIndexBuffer);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_SHORT,
                               reinterpret_cast<const void*>(batch.firstIndex * sizeof(std::uint16_t)));
            } else {
                bindIndexBuffer(quadIndexBuffer);
                // Four vertices make six indices: 12 vertices are 3 quads and draw 18 indices.
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.vertexCount / 4 * kIndicesPerQuad),
                               GL_UNSIGNED_SHORT, nullptr);
            }
            stats.drawCalls++;
        }
        dropBatches();
    }

    // Forgets what was collected without drawing it. Everything here has to be cleared together,
    // since batches point into the arrays by position and the planner by batch.
    void dropBatches() {
        vertices.clear();
        indices.clear();
        batches.clear();
        planner.clear();
        isReordered = false;
        queuedQuads = 0;
    }

    // How many of `quads` come before the last one that hides all that the target shows, with
    // what is batched so far left out as well; 0 when none does. Only outside clips and scissors,
    // where the quad reaches every pixel of the target.
    std::size_t hiddenBy(const Texture2D* texture, const Quad* quads, std::size_t count, BlendFunc blend) {
        const Target& t = target();
        // A clip or scissor would keep the covering quad from reaching every pixel, and what was
        // batched before would still show through.
        if (!t.clips.empty() || !t.scissors.empty()) return 0;
        if (blend.source != BlendFunc::PREMULTIPLIED.source || (texture && !texture->isOpaque())) return 0;
        // Searched from the end, so the last covering quad is found and the most is left out.
        for (std::size_t i = count; i-- > 0;) {
            if (!hidesEverythingBelow(texture, quads[i], blend, t.world)) continue;
            // With 5 quads batched and the cover at index 2 of the new ones, 5 + 2 = 7 are counted
            // as hidden. Batched triangles are dropped as well but are not in this count.
            stats.hiddenQuads += queuedQuads + i;
            dropBatches();
            return i;
        }
        return 0;
    }

    // The batch new geometry of this state joins (see BatchPlanner); it stays opaque only while
    // all it holds is. The caller then adds the vertices with addVertices.
    Batch& batchFor(const Texture2D* texture, BlendFunc blend, bool isIndexed, std::size_t vertexCount, bool isOpaque,
                    const Rect& area) {
        // A mask writes no colour, so the order of its geometry does not affect the result. The
        // planner is told whether a mask is being drawn.
        const std::size_t index = planner.place(texture, blend, isIndexed, vertexCount, area, !isDrawingMask(), kMaxVerticesPerBatch);
        if (index == batches.size()) {
            // firstIndex is where the index array ends now, so the caller has to append this
            // batch's indices after this call.
            batches.push_back({texture, blend, isIndexed, 0, 0, indices.size(), 0, isOpaque, {}});
            return batches.back();
        }
        // Joining any batch but the last leaves its vertices in separate pieces, which flush then
        // has to gather.
        if (index + 1 != batches.size()) isReordered = true;
        Batch& batch = batches[index];
        batch.isOpaque = batch.isOpaque && isOpaque;
        return batch;
    }

    void addVertices(Batch& batch, const Vertex* first, std::size_t count) {
        // The last span grows when it ends exactly where the new vertices will go. This test needs
        // the old size, so it comes before the insert.
        if (!batch.spans.empty() && batch.spans.back().first + batch.spans.back().second == vertices.size())
            batch.spans.back().second += count;
        else
            batch.spans.emplace_back(vertices.size(), count);
        vertices.insert(vertices.end(), first, first + count);
        batch.vertexCount += count;
    }

    bool isDropping() const {
        // True when drawing would have nowhere to go: outside a frame, or in a render target that
        // could not be made.
        if (!isInFrame || targets.empty() || targets.back().isDiscarded) return true;
        // A mask with no stencil bit to mark would only paint over the picture.
        return isDrawingMask() && !targets.back().clips.back().bit;
    }
};

// Needs a current context, with the frame's own framebuffer bound. Returns null on failure and
// puts the reason in `error` if that is given.
std::unique_ptr<GLRenderer> GLRenderer::create(std::string* error) {
    auto impl = std::make_unique<Impl>();
    std::string reason;
    if (!glGetString(GL_VERSION)) reason = "no GL context is current";
    // The second program is tried only after the first one links, so `reason` keeps the first
    // failure.
    if (reason.empty() && linkProgram(kFragmentPlain, impl->plain, reason)) linkProgram(kFragmentAlphaTest, impl->alphaTest, reason);
    if (!impl->plain.name || !impl->alphaTest.name) {
        if (error) *error = reason;
        return nullptr;
    }
    impl->owner = std::make_shared<Owner>();
    impl->owner->thread = std::this_thread::get_id();
    // The framebuffer bound now is taken as the frame's for the renderer's whole life, and the
    // stencil bits are read from it as well.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &impl->defaultFramebuffer);
    glGetIntegerv(GL_STENCIL_BITS, &impl->defaultStencilBits);
    impl->defaultStencilBits = std::min(impl->defaultStencilBits, kMaxStencilBits);

    GLuint buffers[3];
    glGenBuffers(3, buffers);
    impl->vertexBuffer = buffers[0];
    impl->quadIndexBuffer = buffers[1];
    impl->triangleIndexBuffer = buffers[2];
    std::vector<std::uint16_t> quadIndices(kMaxQuadsPerBatch * kIndicesPerQuad);
    for (std::size_t q = 0; q < kMaxQuadsPerBatch; ++q) {
        // Corners arrive as bottom-left, bottom-right, top-left, top-right.
        const auto v = static_cast<std::uint16_t>(q * 4);
        // Two triangles share the edge from bottom-right to top-left. Quad 1 starts at vertex 4
        // and gets 4, 5, 6 and 6, 5, 7.
        const std::uint16_t corners[kIndicesPerQuad] = {v, static_cast<std::uint16_t>(v + 1), static_cast<std::uint16_t>(v + 2),
                                                        static_cast<std::uint16_t>(v + 2), static_cast<std::uint16_t>(v + 1),
                                                        static_cast<std::uint16_t>(v + 3)};
        std::copy(std::begin(corners), std::end(corners), quadIndices.begin() + static_cast<std::ptrdiff_t>(q * kIndicesPerQuad));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->quadIndexBuffer);
    // Written once. Every quad batch draws a leading part of this buffer, which is enough because
    // its indices count from the batch's own first vertex.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIndices.size() * sizeof(std::uint16_t)),
                 quadIndices.data(), GL_STATIC_DRAW);
    // Agrees with the cached boundIndexBuffer, which starts at 0.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    impl->white = Texture2D::createWithRGBA(whitePixel, 1, 1, true);
    impl->vertices.reserve(kInitialVertexCapacity);
    return std::unique_ptr<GLRenderer>(new GLRenderer(std::move(impl)));
}

GLRenderer::GLRenderer(std::unique_ptr<Impl> state) : impl(std::move(state)) {}

GLRenderer::~GLRenderer() {
    // Keeps the global pointer from naming a renderer that no longer exists. The GL objects go
    // afterwards, when `impl` is destroyed.
    if (Renderer::getActive() == this) Renderer::setActive(nullptr);
}

// Starts over whatever state the last frame was left in: collected batches, counters and the
// target stack are all replaced.
void GLRenderer::beginFrame(Size pixels, const Rect& visibleWorld, Color4F clear) {
    Impl& s = *impl;
    s.dropBatches();
    s.stats = {};
    // At least one pixel each way, so a window shrunk to nothing still has a valid viewport and
    // size to read back.
    s.framePixelsWide = std::max(1, static_cast<int>(std::lround(pixels.width)));
    s.framePixelsHigh = std::max(1, static_cast<int>(std::lround(pixels.height)));
    s.targets.clear();
    Target frame;
    frame.framebuffer = static_cast<GLuint>(s.defaultFramebuffer);
    frame.width = s.framePixelsWide;
    frame.height = s.framePixelsHigh;
    frame.world = visibleWorld;
    frame.stencilBits = s.defaultStencilBits;
    s.targets.push_back(frame);
    s.isInFrame = true;
    if (!s.defaultStencilBits && !s.reportedNoStencil) {
        std::fprintf(stderr, "GL renderer: the frame has no stencil bits, clips will not cut\n");
        s.reportedNoStencil = true;
    }

    // Has to come before any drawing of the frame, since other code may have used the context in
    // between.
    s.resetContextState();
    s.applyTarget();
    // The last frame may have ended with stencil writes shut off, and the clear would then leave
    // old marks behind.
    glStencilMask(0xFF);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLRenderer::endFrame() {
    Impl& s = *impl;
    if (!s.isInFrame) return;
    // Flushed before the stacks are emptied, so that the last geometry is still cut by the clips
    // it was drawn under.
    s.flush();
    if (s.targets.size() > 1 || !s.targets.back().clips.empty() || !s.targets.back().scissors.empty())
        std::fprintf(stderr, "GL renderer: a frame ended with clips, scissors or render targets still open\n");
    while (s.targets.size() > 1) endRenderTarget();
    s.targets.back().clips.clear();
    s.targets.back().scissors.clear();
    s.applyTarget();
    // A snapshot of the bytes held now, unlike the other counters, which add up over the frame.
    s.stats.textureBytes = s.owner->textureBytes;
    s.lastStats = s.stats;
    // Both flags are set before the captures are delivered, so a readPixels made from there is
    // allowed and finds nothing to flush.
    s.isInFrame = false;
    s.hasFinishedFrame = true;
    deliverCaptures();
}

// A null `texture` draws in plain vertex colour. The quads are copied, so the caller's array is
// free on return, but the texture must last until the flush.
void GLRenderer::drawQuads(const Texture2D* texture, const Quad* quads, std::size_t count, BlendFunc blend) {
    Impl& s = *impl;
    if (!quads || count == 0 || s.isDropping()) return;
    s.stats.quads += count;
    const std::size_t hidden = s.hiddenBy(texture, quads, count, blend);
    // The covering quad itself stays, so at least one quad is left after this.
    quads += hidden;
    count -= hidden;
    // Replaced only after hiddenBy, which takes a null texture as opaque.
    if (!texture) texture = s.white.get();
    // Blending changes nothing where the source is opaque and the blend keeps none of what is below.
    const bool isMask = s.isDrawingMask();
    const bool isOpaque = blend == BlendFunc::PREMULTIPLIED && texture->isOpaque() && !isMask && areOpaque(quads, count);
    const Quad* const end = quads + count;
    while (quads < end) {
        // Runs of quads that show, without the fully transparent ones (which still mark a mask).
        if (!isMask && changesNothing(*quads, blend)) {
            s.stats.transparentQuads++;
            ++quads;
            continue;
        }
        const Quad* runEnd = quads + 1;
        while (runEnd < end && (isMask || !changesNothing(*runEnd, blend))) ++runEnd;
        std::size_t run = static_cast<std::size_t>(runEnd - quads);
        s.queuedQuads += run;
        while (run > 0) {
            // What fits in a batch: the room left in the last one when this joins it.
            std::size_t taken = std::min(run, kMaxQuadsPerBatch);
            // If the last batch holds 64000 vertices, (65536 - 64000) / 4 = 384 quads still fit.
            // Of a run of 1000, 384 are offered first and the other 616 on the next turn.
            if (!s.batches.empty()) {
                const Batch& last = s.batches.back();
                if (last.texture == texture && last.blend == blend && !last.isIndexed)
                    taken = std::min(run, (kMaxVerticesPerBatch - last.vertexCount) / 4);
                // A full last batch leaves no room. Without this, `taken` would stay 0 and the
                // loop would never end.
                if (taken == 0) taken = std::min(run, kMaxQuadsPerBatch);
            }
            Batch& batch = s.batchFor(texture, blend, false, taken * 4, isOpaque, BatchPlanner::areaOf(quads, taken));
            // Relies on a Quad being four vertices in a row without padding, in the corner order
            // the quad index buffer assumes.
            s.addVertices(batch, reinterpret_cast<const Vertex*>(quads), taken * 4);
            quads += taken;
            run -= taken;
        }
    }
}

void GLRenderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, std::size_t vertexCount,
                               const std::uint16_t* indices, std::size_t indexCount, BlendFunc blend) {
    Impl& s = *impl;
    if (!vertices || !indices || vertexCount == 0 || indexCount < 3 || vertexCount > kMaxVerticesPerBatch || s.isDropping()) return;
    // Leftover indices that make no whole triangle are cut off: 8 become 6.
    indexCount -= indexCount % 3;
    for (std::size_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) return;  // a broken mesh is dropped whole rather than drawn wrong
    if (!texture) texture = s.white.get();
    // Meshes are not tested for opacity and always draw with blending.
    Batch& batch = s.batchFor(texture, blend, true, vertexCount, false, BatchPlanner::areaOf(vertices, vertexCount));
    // Taken before the vertices are added. If the batch already holds 4 vertices, index 2 of the
    // new mesh becomes 6.
    const auto base = static_cast<std::uint16_t>(batch.vertexCount);
    s.addVertices(batch, vertices, vertexCount);
    for (std::size_t i = 0; i < indexCount; ++i) s.indices.push_back(static_cast<std::uint16_t>(base + indices[i]));
    batch.indexCount += indexCount;
    s.stats.triangles += indexCount / 3;
}

// Opens a clip. Until beginClipContent, what is drawn only marks the mask. `inverted` makes the
// content show outside the mask instead of inside it.
void GLRenderer::beginClipMask(float alphaThreshold, bool inverted) {
    Impl& s = *impl;
    if (!s.isInFrame) return;
    s.flush();
    Target& t = s.target();
    unsigned used = 0;
    // Bits are handed out from the lowest up and levels close from the innermost, so the bits in
    // use have no gaps. Counting them gives the next free one: with 1 and 2 taken, the count is 2
    // and the new bit is 1 << 2 = 4.
    for (const ClipLevel& level : t.clips) used |= level.bit;
    int usedBits = 0;
    for (unsigned b = used; b; b >>= 1) usedBits += static_cast<int>(b & 1u);
    const unsigned bit = usedBits < t.stencilBits ? 1u << usedBits : 0u;
    if (!bit && t.stencilBits > 0) std::fprintf(stderr, "GL renderer: clips nested deeper than the stencil holds\n");
    // Pushed even without a bit, so that the matching beginClipContent and endClip still pair up.
    // Its mask is dropped, and its content is cut only by the outer clips.
    t.clips.push_back({bit, inverted, true, alphaThreshold});
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    s.applyStencil();
}

void GLRenderer::beginClipContent() {
    Impl& s = *impl;
    if (!s.isInFrame || s.target().clips.empty()) return;
    // The mask's geometry has to be drawn while its phase still holds, or it would be painted as
    // content.
    s.flush();
    s.target().clips.back().isMaskPhase = false;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    s.applyStencil();
}

void GLRenderer::endClip() {
    Impl& s = *impl;
    if (!s.isInFrame || s.target().clips.empty()) return;
    // Draws the last content before its level is popped.
    s.flush();
    const ClipLevel level = s.target().clips.back();
    s.target().clips.pop_back();
    if (level.bit) {
        // Clear this level's bit everywhere, so that the next clip at this depth starts clean.
        glDisable(GL_SCISSOR_TEST);
        // Limits the clear to this one bit, so the marks of the clips around it survive.
        glStencilMask(level.bit);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
    }
    // Brings back the scissor switched off for the clear, and the stencil test of the clip around
    // this one.
    s.applyTarget();
}

void GLRenderer::pushScissor(const Rect& worldRect) {
    Impl& s = *impl;
    if (!s.isInFrame) return;
    // What was collected so far belongs to the old scissor and is drawn under it first.
    s.flush();
    Target& t = s.target();
    PixelRect r = s.toPixels(t, worldRect);
    // A nested scissor can only narrow the one around it. Where they do not meet, the result is
    // empty and nothing shows.
    if (!t.scissors.empty()) r = intersect(r, t.scissors.back());
    t.scissors.push_back(r);
    s.applyScissor();
}

void GLRenderer::popScissor() {
    Impl& s = *impl;
    if (!s.isInFrame || s.target().scissors.empty()) return;
    s.flush();
    s.target().scissors.pop_back();
    s.applyScissor();
}

// Redirects drawing into `texture` until the matching endRenderTarget. Calls may nest, and the new
// target starts without the clips and scissors of the outer one.
void GLRenderer::beginRenderTarget(Texture2D* texture, const Rect& visibleWorld, std::optional<Color4F> clear) {
    Impl& s = *impl;
    if (!s.isInFrame) return;
    s.flush();
    Target t;
    t.texture = texture;
    t.world = visibleWorld;
    t.isFlipped = true;
    // Assumed lost until a framebuffer is found. A null texture or one that is not a render target
    // stays that way, yet is still pushed so that begin and end match.
    t.isDiscarded = true;
    if (texture && texture->isRenderTarget()) {
        // Makes the storage if it is missing or has the wrong size. This may rebind the outer
        // target, so it is done before the new one is pushed and applied.
        s.bindTexture(texture);
        GLTexture* data = s.backendOf(texture);
        if (data->framebuffer) {
            t.framebuffer = data->framebuffer;
            t.width = data->width;
            t.height = data->height;
            t.stencilBits = data->hasStencil ? kMaxStencilBits : 0;
            t.isDiscarded = false;
            data->wasDrawn = true;
        }
    }
    if (t.isDiscarded) {
        // Keep the frame's framebuffer bound; the drawing is dropped until the matching end.
        const Target& outer = s.target();
        t.framebuffer = outer.framebuffer;
        t.width = outer.width;
        t.height = outer.height;
    }
    s.targets.push_back(t);
    s.applyTarget();
    if (!t.isDiscarded) {
        // The stencil is cleared each time, as marks from an earlier use would break the clips.
        // Without `clear` the colours stay, so a picture can be added to over several passes.
        glStencilMask(0xFF);
        glClearStencil(0);
        GLbitfield bits = GL_STENCIL_BUFFER_BIT;
        if (clear) {
            glClearColor(clear->r, clear->g, clear->b, clear->a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClear(bits);
    }
}

void GLRenderer::endRenderTarget() {
    Impl& s = *impl;
    // The frame at the bottom is never popped, so a stray call does nothing.
    if (!s.isInFrame || s.targets.size() < 2) return;
    s.flush();
    s.targets.pop_back();
    s.applyTarget();
}

// Reads the frame's pixels, top row first. During a frame it gives what has been drawn so far, and
// before the first one it returns false. `rgba` is resized to fit.
bool GLRenderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    Impl& s = *impl;
    if (!s.hasFinishedFrame && !s.isInFrame) return false;
    if (s.isInFrame) s.flush();
    width = s.framePixelsWide;
    height = s.framePixelsHigh;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * height);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(s.defaultFramebuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // During a frame a render target may be open, and the drawing that follows has to go on there.
    if (!s.targets.empty()) glBindFramebuffer(GL_FRAMEBUFFER, s.target().framebuffer);
    rgba.resize(bottomUp.size());
    // GL hands rows out from the bottom. For 3 rows, output row 0 comes from row 2, row 1 stays,
    // and row 2 comes from row 0.
    for (int row = 0; row < height; ++row)
        std::memcpy(rgba.data() + static_cast<std::size_t>(row) * rowBytes,
                    bottomUp.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes, rowBytes);
    // A screen has no transparency, whatever the framebuffer's alpha channel ended up holding.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool GLRenderer::readRenderTargetPixels(const Texture2D* texture, std::vector<std::uint8_t>& rgba) {
    Impl& s = *impl;
    if (!texture || !texture->isRenderTarget()) return false;
    auto* data = dynamic_cast<GLTexture*>(texture->getBackendData());
    // Refuses data made by another renderer, because its names would mean something else in this
    // context.
    if (!data || data->owner.lock() != s.owner || !data->framebuffer || !data->wasDrawn) return false;
    // Drawing into this texture may still be waiting in the batches.
    if (s.isInFrame) s.flush();
    rgba.resize(static_cast<std::size_t>(data->width) * data->height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, data->framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Rows are stored top row first already (see the class comment).
    glReadPixels(0, 0, data->width, data->height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, s.targets.empty() ? static_cast<GLuint>(s.defaultFramebuffer) : s.target().framebuffer);
    return true;
}

const RenderStats& GLRenderer::getLastFrameStats() const { return impl->lastStats; }

// Sends a texture ahead of its first use, so the cost does not fall in the middle of a frame.
// Render targets have no pixels to send and are set up when first used.
void GLRenderer::uploadTexture(const Texture2D* texture) {
    if (!texture || texture->isRenderTarget()) return;
    impl->bindTexture(texture);
}

std::string GLRenderer::getContextDescription() const {
    auto text = [](GLenum name) {
        const GLubyte* value = glGetString(name);
        // glGetString returns null when no context is current, and a std::string must not be built
        // from null.
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string("?");
    };
    return text(GL_VERSION) + " / " + text(GL_RENDERER);
}

// The frame's bits, at most 8, and so how deep clips can nest there. Render targets have their own
// count.
int GLRenderer::getStencilBits() const { return impl->defaultStencilBits; }

}  // namespace eng
