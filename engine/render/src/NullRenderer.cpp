/*
 * Stands in for a real renderer without drawing: it counts quads, triangles and draw calls, and
 * can record each quad with the state it was drawn in. Draws go to the batch planner, and each
 * change of clip, scissor or target closes the open batches, since later draws cannot join across
 * it. endFrame publishes the totals as the last frame's.
 */
#include "eng/NullRenderer.h"

namespace eng {

void NullRenderer::beginFrame(Size, const Rect&, Color4F) {
    stats = {};
    records.clear();
    planner.clear();
}

void NullRenderer::endFrame() {
    // Must come before the copy, or the batches still open would be missing from drawCalls.
    closeBatches();
    lastStats = stats;
    lastRecords.swap(records);
    records.clear();
    deliverCaptures();
}

void NullRenderer::countBatch(const Texture2D* texture, BlendFunc blend, bool isIndexed, std::size_t vertexCount, const Rect& area) {
    // Counts draw calls the way a batching backend would issue them.
    planner.place(texture, blend, isIndexed, vertexCount, area, !maskMode, kMaxVerticesPerBatch);
}

void NullRenderer::closeBatches() {
    // Calling this with no draws in between adds nothing, as the planner is already empty.
    stats.drawCalls += planner.size();
    planner.clear();
}

void NullRenderer::drawQuads(const Texture2D* texture, const Quad* quads, std::size_t count, BlendFunc blend) {
    if (count == 0) return;
    countBatch(texture, blend, false, count * 4, BatchPlanner::areaOf(quads, count));
    stats.quads += count;
    if (recording)
        for (std::size_t i = 0; i < count; ++i)
            records.push_back({texture, quads[i], clipDepth, maskMode, targets.empty() ? nullptr : targets.back()});
}

void NullRenderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, std::size_t vertexCount,
                                 const std::uint16_t*, std::size_t indexCount, BlendFunc blend) {
    if (indexCount == 0) return;
    // Without vertices the box is empty, but the batch is still counted.
    countBatch(texture, blend, true, vertexCount, vertices ? BatchPlanner::areaOf(vertices, vertexCount) : Rect());
    stats.triangles += indexCount / 3;
}

void NullRenderer::beginClipMask(float, bool) {
    // Raised before the mask is drawn, so mask and content are recorded at the same depth.
    clipDepth++;
    maskMode = true;
    closeBatches();
}

void NullRenderer::beginClipContent() {
    maskMode = false;
    closeBatches();
}

void NullRenderer::endClip() {
    // An end without a begin leaves the depth at zero.
    if (clipDepth > 0) clipDepth--;
    maskMode = false;
    closeBatches();
}

void NullRenderer::pushScissor(const Rect& worldRect) {
    scissors.push_back(worldRect);
    closeBatches();
}

void NullRenderer::popScissor() {
    if (!scissors.empty()) scissors.pop_back();
    closeBatches();
}

void NullRenderer::beginRenderTarget(Texture2D* target, const Rect&, std::optional<Color4F>) {
    targets.push_back(target);
    closeBatches();
}

void NullRenderer::endRenderTarget() {
    if (!targets.empty()) targets.pop_back();
    closeBatches();
}

bool NullRenderer::readPixels(std::vector<std::uint8_t>&, int&, int&) { return false; }

}  // namespace eng
