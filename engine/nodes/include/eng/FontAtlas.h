#pragma once
// A TrueType font at one pixel size: shaping for advances and kerning, and a glyph atlas that
// grows as new letters are first drawn. Labels of the same font and size share one atlas, and the
// atlases of one font file share one copy of the file and one open face. The pictures of the
// glyphs of every atlas, whatever its font and size, go onto the same pages, so that labels of
// different fonts draw from one texture and batch together.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "eng/Geometry.h"
#include "eng/Ref.h"
#include "eng/Texture2D.h"

namespace eng {

/// One shaped glyph of a run of text, in pixels of the atlas's size.
struct ShapedGlyph {
    unsigned glyphIndex;
    /// Index of the code point of the run this glyph belongs to.
    unsigned cluster;
    float advance;
    Vec2 offset;
};

/// Where a glyph's picture lies in the atlas.
struct AtlasGlyph {
    /// Which page texture holds it.
    int page = 0;
    /// Its pixels in the page, origin at the page's top-left corner (empty for blank glyphs).
    Rect rectInPixels;
    /// From the pen on the baseline to the picture's left edge and its top edge (up is positive).
    float bearingX = 0, bearingY = 0;
    bool hasPicture() const { return rectInPixels.size.width > 0 && rectInPixels.size.height > 0; }
};

/// A font file at one pixel size with its glyph pages.
class FontAtlas : public Ref {
public:
    /// The shared atlas of the font file at `fullPath` at `pixelSize` pixels per em; null when the
    /// file cannot be read as a font.
    static FontAtlas* getOrCreate(const std::string& fullPath, int pixelSize);
    /// Forgets every shared atlas (labels that hold one keep it until they go).
    static void purgeCache();
    /// How many atlases are shared now.
    static std::size_t getAtlasCount();
    /// How many font files are open now: one per file, whatever the sizes drawn from it.
    static std::size_t getOpenFontFileCount();

    ~FontAtlas() override;

    /// Shapes one line of text (no line breaks inside) with the font's kerning; one glyph per code
    /// point for ordinary text, since ligatures are turned off so that every letter stays its own.
    std::vector<ShapedGlyph> shape(const std::u32string& line);
    /// The picture of `glyphIndex`, rasterised into a page the first time it is asked for.
    const AtlasGlyph& getGlyph(unsigned glyphIndex);
    /// The texture of page `index` (a page may be replaced by a larger one as it grows). Pages are
    /// shared by all atlases: a page of one holds glyphs of the others too.
    Texture2D* getPage(int index) const;
    /// Number of page textures so far, of all atlases.
    int getPageCount() const;

    /// Pixels per em of the rasterised glyphs.
    int getPixelSize() const { return pixelSize; }
    /// Distance from one baseline to the next, in pixels.
    float getLineHeight() const { return lineHeight; }
    /// Height above the baseline, in pixels.
    float getAscender() const { return ascender; }

    /// Largest side of a page before another one is opened.
    static constexpr int kMaxPageSide = 1024;
    /// Side of a new page.
    static constexpr int kFirstPageSide = 256;

    FontAtlas();
    bool init(const std::string& fullPath, int pixelSize);

private:
    struct Font;

    std::unique_ptr<Font> font;
    std::unordered_map<unsigned, AtlasGlyph> glyphs;
    int pixelSize = 0;
    float lineHeight = 0, ascender = 0;
};

}  // namespace eng
