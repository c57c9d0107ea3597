#pragma once
// Which batch each piece of geometry joins, for the backends that batch (and the null one, which
// counts draw calls as they would issue them).
//
// Geometry of one texture and blend joins the batch before it. When the last batch is of another
// texture, it may join an earlier batch of its own texture instead, as long as it overlaps
// nothing drawn since that batch: drawn earlier, it then looks exactly the same. So a row of icons
// and labels side by side (a sheet, then a glyph page, then the sheet again) is two batches, not
// one for each change. The planner keeps the areas batches cover, so it only ever moves geometry
// past batches it does not touch.
#include <cstddef>
#include <vector>

#include "eng/Geometry.h"
#include "eng/Renderer.h"

namespace eng {

/// Plans the batches of one run of drawing between two changes of clip, scissor or target.
class BatchPlanner {
public:
    /// How far back geometry may look for a batch of its own texture.
    static constexpr std::size_t kLookBack = 8;
    /// Areas kept a batch before they are merged into one box.
    static constexpr std::size_t kAreasPerBatch = 8;

    /// The batch (an index from 0, in drawing order) that `vertexCount` vertices of `texture` and
    /// `blend` covering `area` (world units) join; one past the last when a new batch opens. Indexed
    /// geometry, and all of it while `mayReorder` is false, only ever joins the last batch.
    /// `maxVertices` is how many a batch may hold.
    std::size_t place(const Texture2D* texture, BlendFunc blend, bool isIndexed, std::size_t vertexCount, const Rect& area,
                      bool mayReorder, std::size_t maxVertices);
    /// Number of batches planned.
    std::size_t size() const { return batches.size(); }
    /// Forgets every batch (after they were drawn, or left out).
    void clear() { batches.clear(); }

    /// The box of the four corners of each quad of `quads`.
    static Rect areaOf(const Quad* quads, std::size_t count);
    /// The box of `vertices`.
    static Rect areaOf(const Vertex* vertices, std::size_t count);

private:
    struct Planned {
        const Texture2D* texture;
        BlendFunc blend;
        bool isIndexed;
        std::size_t vertexCount;
        std::vector<Rect> areas;
        bool overlaps(const Rect& area) const;
        void cover(const Rect& area);
    };
    std::vector<Planned> batches;
};

}  // namespace eng
