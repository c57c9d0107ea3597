#pragma once
// The renderer of headless runs: draws nothing, counts everything, and can record what was drawn.
// Nobody sees its frames, so the director walks the tree into it only while something reads them:
// a record, a waiting capture, or a test that reads the counts.
#include <vector>

#include "eng/BatchPlanner.h"
#include "eng/Renderer.h"

namespace eng {

/// A renderer without pixels; tests read its record to check what would have been drawn, in order.
class NullRenderer : public Renderer {
public:
    /// One queued quad and the texture it used.
    struct Record {
        const Texture2D* texture;
        Quad quad;
        int clipDepth;
        bool isMask;
        /// The render target the quad went into, or null for the frame itself.
        const Texture2D* renderTarget;
    };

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
    const RenderStats& getLastFrameStats() const override { return lastStats; }

    /// Keeps a record of every quad of the next frames (off by default, to stay cheap).
    void setRecording(bool value) { recording = value; }
    /// Has the frames drawn for their counts alone (getLastFrameStats), without a record.
    void setCounting(bool value) { counting = value; }
    /// Only while recording, counting or a capture waits.
    bool isFrameWanted() const override { return recording || counting || hasWaitingCaptures(); }
    /// The quads of the last finished frame, in drawing order (empty unless recording).
    const std::vector<Record>& getLastFrameRecords() const { return lastRecords; }
    /// How deep clips and scissors are nested right now (0 outside a frame when balanced).
    int getClipDepth() const { return clipDepth; }
    int getScissorDepth() const { return static_cast<int>(scissors.size()); }
    /// How many render targets are open right now.
    int getRenderTargetDepth() const { return static_cast<int>(targets.size()); }

private:
    void countBatch(const Texture2D* texture, BlendFunc blend, bool isIndexed, std::size_t vertexCount, const Rect& area);
    // Counts the batches planned so far as drawn (a change of clip, scissor or target ends them).
    void closeBatches();
    // What a batch of the GL backend holds at most.
    static constexpr std::size_t kMaxVerticesPerBatch = 65536;
    RenderStats stats, lastStats;
    std::vector<Record> records, lastRecords;
    std::vector<Rect> scissors;
    std::vector<const Texture2D*> targets;
    bool recording = false;
    bool counting = false;
    bool maskMode = false;
    int clipDepth = 0;
    BatchPlanner planner;
};

}  // namespace eng
