/*
 * Stands in for a drawing backend without drawing: it tallies draw calls, quads and triangles and,
 * while recording is on, keeps each quad with the clip depth, mask mode and target in force.
 * beginFrame clears the tallies and endFrame publishes them as those of the last frame. Changes of
 * clip, scissor or target close the open batch, so the next draw counts as a new call.
 */
#include "eng/NullRenderer.h"

namespace eng {

void NullRenderer::beginFrame(Size, const Rect&, Color4F) {
    stats = {};
    records.clear();
    batchOpen = false;
}

// The results are published before the captures run, so a capture callback already finds this
// frame's numbers.
void NullRenderer::endFrame() {
    lastStats = stats;
    lastRecords.swap(records);
    records.clear();
    deliverCaptures();
}

// Draws of textures A, A, B, A with one blend count as three calls, because only neighbours can
// share a batch.
void NullRenderer::countBatch(const Texture2D* texture, BlendFunc blend) {
    // Counts draw calls the way a batching backend would issue them.
    if (!batchOpen || texture != batchTexture || blend != batchBlend) {
        stats.drawCalls++;
        batchOpen = true;
        batchTexture = texture;
        batchBlend = blend;
    }
}

void NullRenderer::drawQuads(const Texture2D* texture, const Quad* quads, std::size_t count, BlendFunc blend) {
    if (count == 0) return;
    countBatch(texture, blend);
    stats.quads += count;
    if (recording)
        for (std::size_t i = 0; i < count; ++i)
            records.push_back({texture, quads[i], clipDepth, maskMode, targets.empty() ? nullptr : targets.back()});
}

void NullRenderer::drawTriangles(const Texture2D* texture, const Vertex*, std::size_t, const std::uint16_t*,
                                 std::size_t indexCount, BlendFunc blend) {
    if (indexCount == 0) return;
    countBatch(texture, blend);
    stats.triangles += indexCount / 3;
}

void NullRenderer::beginClipMask(float, bool) {
    clipDepth++;
    maskMode = true;
    batchOpen = false;
}

void NullRenderer::beginClipContent() {
    maskMode = false;
    batchOpen = false;
}

void NullRenderer::endClip() {
    // An endClip without a matching begin leaves the depth at 0.
    if (clipDepth > 0) clipDepth--;
    maskMode = false;
    batchOpen = false;
}

void NullRenderer::pushScissor(const Rect& worldRect) {
    scissors.push_back(worldRect);
    batchOpen = false;
}

void NullRenderer::popScissor() {
    if (!scissors.empty()) scissors.pop_back();
    batchOpen = false;
}

void NullRenderer::beginRenderTarget(Texture2D* target, const Rect&, std::optional<Color4F>) {
    targets.push_back(target);
    batchOpen = false;
}

void NullRenderer::endRenderTarget() {
    if (!targets.empty()) targets.pop_back();
    batchOpen = false;
}

// With no pixels to give, deliverCaptures hands its callbacks an empty buffer and a size of 0 by
// 0.
bool NullRenderer::readPixels(std::vector<std::uint8_t>&, int&, int&) { return false; }

}  // namespace eng
