/*
 * Sorts a stream of draws into as few batches as it can without changing what ends up on top.
 * Draws are placed in drawing order: each joins the last batch if it fits, else an earlier one
 * that nothing drawn since overlaps, else it opens a new batch. The boxes kept per batch decide
 * what overlaps.
 */
#include "eng/BatchPlanner.h"

#include <algorithm>
#include <limits>

namespace eng {

namespace {

// Whether two boxes share more than an edge.
bool meet(const Rect& a, const Rect& b) {
    // Strict comparisons, so tiles laid side by side do not block each other: spans 0 to 10 and 10
    // to 20 do not meet.
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() && b.getMinY() < a.getMaxY();
}

template <typename Each>
Rect boxOf(std::size_t count, Each&& point) {
    float left = std::numeric_limits<float>::max(), bottom = left;
    float right = std::numeric_limits<float>::lowest(), top = right;
    for (std::size_t i = 0; i < count; ++i) {
        const Vec2 p = point(i);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    return count ? Rect(left, bottom, right - left, top - bottom) : Rect();
}

}  // namespace

bool BatchPlanner::Planned::overlaps(const Rect& area) const {
    return std::any_of(areas.begin(), areas.end(), [&area](const Rect& covered) { return meet(covered, area); });
}

void BatchPlanner::Planned::cover(const Rect& area) {
    // Once the list is full, the last box grows instead. It may then claim ground nothing was
    // drawn on, which can cost a merge but never lets a draw slip past one it overlaps.
    if (areas.size() < kAreasPerBatch)
        areas.push_back(area);
    else
        areas.back() = areas.back().unionWithRect(area);
}

std::size_t BatchPlanner::place(const Texture2D* texture, BlendFunc blend, bool isIndexed, std::size_t vertexCount,
                                const Rect& area, bool mayReorder, std::size_t maxVertices) {
    // Triangles share their batch's index buffer as well, so they join only a batch of their own kind.
    auto fits = [&](const Planned& batch) {
        return batch.texture == texture && batch.blend == blend && batch.isIndexed == isIndexed &&
               batch.vertexCount + vertexCount <= maxVertices;
    };
    auto join = [&](std::size_t index) {
        batches[index].vertexCount += vertexCount;
        batches[index].cover(area);
        return index;
    };
    if (!batches.empty()) {
        if (fits(batches.back())) return join(batches.size() - 1);
        // Only quads move back to an earlier batch.
        if (mayReorder && !isIndexed) {
            // With 10 batches and a kLookBack of 4, stop is 6, so batches 8, 7 and 6 are tried
            // after the last one.
            const std::size_t stop = batches.size() > kLookBack ? batches.size() - kLookBack : 0;
            for (std::size_t i = batches.size() - 1; i-- > stop;) {
                // Never past a batch that draws where this goes.
                if (batches[i + 1].overlaps(area)) break;
                if (fits(batches[i])) return join(i);
                if (batches[i].overlaps(area)) break;
            }
        }
    }
    // A draw larger than maxVertices also lands here, whole, in a batch of its own.
    batches.push_back({texture, blend, isIndexed, vertexCount, {area}});
    return batches.size() - 1;
}

Rect BatchPlanner::areaOf(const Quad* quads, std::size_t count) {
    return boxOf(count * 4, [quads](std::size_t i) {
        const Quad& q = quads[i / 4];
        // Point 6 is corner 2 of quad 1, its top left.
        const Vertex* corners[] = {&q.bottomLeft, &q.bottomRight, &q.topLeft, &q.topRight};
        return corners[i % 4]->position;
    });
}

Rect BatchPlanner::areaOf(const Vertex* vertices, std::size_t count) {
    return boxOf(count, [vertices](std::size_t i) { return vertices[i].position; });
}

}  // namespace eng
