#include "eng/FontAtlas.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_SIZES_H
#include <hb-ft.h>
#include <hb.h>

#include "eng/FileUtils.h"

namespace eng {

namespace {

// Empty pixels kept around every glyph so that filtering never bleeds a neighbour in.
constexpr int kGlyphPadding = 2;
constexpr float kFixedPointScale = 64.0f;  // FreeType and HarfBuzz positions are 26.6 fixed point
constexpr int kMaxGreyLevel = 255;

FT_Library library() {
    // One library for the process; it lives as long as the atlases that use it.
    static FT_Library instance = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return instance;
}

std::map<std::string, RefPtr<FontAtlas>>& cache() {
    // Never destroyed: page textures may hold backend data that must not be freed after the
    // drawing context is gone at exit.
    static auto* atlases = new std::map<std::string, RefPtr<FontAtlas>>();
    return *atlases;
}

// One font file, read and opened once however many sizes it is drawn at: each atlas has a size
// object of its own on the shared face and makes it the face's active size before it uses it.
struct FontFile {
    std::vector<std::uint8_t> data;  // FreeType reads the face from here for as long as it lives
    FT_Face face = nullptr;

    ~FontFile() {
        if (face) FT_Done_Face(face);
    }
};

// The open font files by full path; a file closes when its last atlas goes.
std::map<std::string, std::weak_ptr<FontFile>>& openFiles() {
    static auto* files = new std::map<std::string, std::weak_ptr<FontFile>>();
    return *files;
}

std::shared_ptr<FontFile> openFontFile(const std::string& fullPath) {
    auto& files = openFiles();
    if (auto it = files.find(fullPath); it != files.end())
        if (std::shared_ptr<FontFile> open = it->second.lock()) return open;
    if (!library()) return nullptr;
    auto file = std::make_shared<FontFile>();
    file->data = FileUtils::getInstance().getDataFromFile(fullPath);
    if (file->data.empty()) return nullptr;
    if (FT_New_Memory_Face(library(), file->data.data(), static_cast<FT_Long>(file->data.size()), 0, &file->face) != 0) {
        file->face = nullptr;
        return nullptr;
    }
    if (!FT_IS_SCALABLE(file->face)) return nullptr;
    files[fullPath] = file;
    return file;
}

struct Shelf {
    int top, height, nextX;
};

struct GlyphPage {
    RefPtr<Texture2D> texture;
    int width = 0, height = 0;
    std::vector<Shelf> shelves;
};

// The pages every atlas puts its glyphs on, and how many atlases there are: when the last one
// goes, nothing refers to the pages any more and they go too.
struct SharedPages {
    std::vector<GlyphPage> pages;
    int atlasCount = 0;
};

SharedPages& sharedPages() {
    // Never destroyed, like the cache of atlases.
    static auto* shared = new SharedPages();
    return *shared;
}

void addPage() {
    GlyphPage page;
    page.width = page.height = FontAtlas::kFirstPageSide;
    page.texture = Texture2D::createGreyAlpha(page.width, page.height);
    sharedPages().pages.push_back(std::move(page));
}

bool placeOnPage(GlyphPage& target, int width, int height, int& x, int& y) {
    Shelf* best = nullptr;
    for (Shelf& shelf : target.shelves)
        if (shelf.height >= height && shelf.nextX + width <= target.width && (!best || shelf.height < best->height))
            best = &shelf;
    if (!best) {
        // The first row and column stay empty too, so that no glyph touches the page's edge,
        // where filtering would smear its own border outward instead of fading to nothing.
        const int top = target.shelves.empty() ? kGlyphPadding / 2 : target.shelves.back().top + target.shelves.back().height;
        if (top + height > target.height || kGlyphPadding / 2 + width > target.width) return false;
        target.shelves.push_back({top, height, kGlyphPadding / 2});
        best = &target.shelves.back();
    }
    x = best->nextX;
    y = best->top;
    best->nextX += width;
    return true;
}

void grow(GlyphPage& target) {
    // A larger copy replaces the page, twice as high or, when it is already, twice as wide, so
    // that it grows no faster than the glyphs need. Glyph rectangles are in pixels from the
    // top-left corner, so they stay valid and labels pick up the new texture when they next draw.
    const int oldWidth = target.width, oldHeight = target.height;
    const int newWidth = oldHeight > oldWidth ? oldWidth * 2 : oldWidth;
    const int newHeight = oldHeight > oldWidth ? oldHeight : oldHeight * 2;
    constexpr std::size_t kTexelBytes = 2;  // grey and alpha
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(newWidth) * newHeight * kTexelBytes, 0);
    const std::vector<std::uint8_t>& old = target.texture->getPixels();
    const std::size_t oldRow = static_cast<std::size_t>(oldWidth) * kTexelBytes;
    for (int row = 0; row < oldHeight; ++row)
        std::copy_n(old.begin() + static_cast<std::ptrdiff_t>(row * oldRow), oldRow,
                    pixels.begin() + static_cast<std::ptrdiff_t>(row) * newWidth * kTexelBytes);
    target.texture = Texture2D::createGreyAlpha(newWidth, newHeight, pixels.data());
    target.width = newWidth;
    target.height = newHeight;
}

// Finds room for a glyph of `width` × `height` pixels on the last page, growing it or opening a new one.
bool place(int width, int height, int& page, int& x, int& y) {
    if (width > FontAtlas::kMaxPageSide || height > FontAtlas::kMaxPageSide) return false;
    std::vector<GlyphPage>& pages = sharedPages().pages;
    if (pages.empty()) addPage();
    while (!placeOnPage(pages.back(), width, height, x, y)) {
        if (pages.back().width >= FontAtlas::kMaxPageSide && pages.back().height >= FontAtlas::kMaxPageSide) {
            addPage();
            page = static_cast<int>(pages.size()) - 1;
            return placeOnPage(pages.back(), width, height, x, y);
        }
        grow(pages.back());
    }
    page = static_cast<int>(pages.size()) - 1;
    return true;
}

}  // namespace

struct FontAtlas::Font {
    std::shared_ptr<FontFile> file;
    FT_Size size = nullptr;
    hb_font_t* shaper = nullptr;
    hb_buffer_t* buffer = nullptr;

    // The shared face draws at this atlas's size until another atlas of the file says otherwise.
    FT_Face activate() const {
        FT_Activate_Size(size);
        return file->face;
    }

    ~Font() {
        if (buffer) hb_buffer_destroy(buffer);
        if (shaper) hb_font_destroy(shaper);
        if (size) FT_Done_Size(size);
    }
};

FontAtlas* FontAtlas::getOrCreate(const std::string& fullPath, int pixelSize) {
    if (fullPath.empty() || pixelSize <= 0) return nullptr;
    const std::string key = fullPath + '#' + std::to_string(pixelSize);
    auto& atlases = cache();
    if (auto it = atlases.find(key); it != atlases.end()) return it->second.get();
    auto* atlas = new FontAtlas();
    if (!atlas->init(fullPath, pixelSize)) {
        delete atlas;
        return nullptr;
    }
    atlases.emplace(key, atlas);
    atlas->release();  // the cache's handle is now the only owner
    return atlas;
}

void FontAtlas::purgeCache() { cache().clear(); }

std::size_t FontAtlas::getAtlasCount() { return cache().size(); }

std::size_t FontAtlas::getOpenFontFileCount() {
    auto& files = openFiles();
    std::erase_if(files, [](const auto& entry) { return entry.second.expired(); });
    return files.size();
}

FontAtlas::FontAtlas() { sharedPages().atlasCount++; }

FontAtlas::~FontAtlas() {
    SharedPages& shared = sharedPages();
    if (--shared.atlasCount == 0) shared.pages.clear();
}

bool FontAtlas::init(const std::string& fullPath, int size) {
    auto loaded = std::make_unique<Font>();
    loaded->file = openFontFile(fullPath);
    if (!loaded->file) return false;
    FT_Face face = loaded->file->face;
    if (FT_New_Size(face, &loaded->size) != 0) {
        loaded->size = nullptr;
        return false;
    }
    loaded->activate();
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return false;
    // The shaper takes its scale from the size active now, and reads glyphs through the face at
    // whatever size is active when it shapes.
    loaded->shaper = hb_ft_font_create_referenced(face);
    // Unhinted advances, so that widths scale smoothly with the size and letter spacing adds up exactly.
    hb_ft_font_set_load_flags(loaded->shaper, FT_LOAD_NO_HINTING);
    loaded->buffer = hb_buffer_create();
    if (!hb_buffer_allocation_successful(loaded->buffer)) return false;

    const FT_Size_Metrics& metrics = loaded->size->metrics;
    lineHeight = static_cast<float>(metrics.height) / kFixedPointScale;
    ascender = static_cast<float>(metrics.ascender) / kFixedPointScale;
    pixelSize = size;
    font = std::move(loaded);
    if (sharedPages().pages.empty()) addPage();
    return true;
}

std::vector<ShapedGlyph> FontAtlas::shape(const std::u32string& line) {
    std::vector<ShapedGlyph> out;
    if (line.empty()) return out;
    hb_buffer_t* buffer = font->buffer;
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(line.data()), static_cast<int>(line.size()), 0,
                        static_cast<int>(line.size()));
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    static const hb_feature_t features[] = {
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    font->activate();
    hb_shape(font->shaper, buffer, features, sizeof features / sizeof features[0]);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        out.push_back({infos[i].codepoint, infos[i].cluster, positions[i].x_advance / kFixedPointScale,
                       Vec2(positions[i].x_offset / kFixedPointScale, positions[i].y_offset / kFixedPointScale)});
    }
    return out;
}

const AtlasGlyph& FontAtlas::getGlyph(unsigned glyphIndex) {
    if (auto it = glyphs.find(glyphIndex); it != glyphs.end()) return it->second;
    AtlasGlyph& glyph = glyphs[glyphIndex];
    FT_Face face = font->activate();
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_TARGET_LIGHT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return glyph;
    const FT_GlyphSlot slot = face->glyph;
    glyph.bearingX = static_cast<float>(slot->bitmap_left);
    glyph.bearingY = static_cast<float>(slot->bitmap_top);

    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    const FT_Bitmap* bitmap = &slot->bitmap;
    int levels = kMaxGreyLevel;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY) {
        if (FT_Bitmap_Convert(library(), bitmap, &converted, 1) != 0) {
            FT_Bitmap_Done(library(), &converted);
            return glyph;
        }
        bitmap = &converted;
        levels = std::max(1, static_cast<int>(converted.num_grays) - 1);
    }
    const int width = static_cast<int>(bitmap->width), height = static_cast<int>(bitmap->rows);
    int page = 0, x = 0, y = 0;
    if (width > 0 && height > 0 && place(width + kGlyphPadding, height + kGlyphPadding, page, x, y)) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        for (int row = 0; row < height; ++row) {
            const unsigned char* source = bitmap->buffer + static_cast<std::ptrdiff_t>(row) * bitmap->pitch;
            for (int column = 0; column < width; ++column) {
                std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(row) * width + column) * 4];
                pixel[0] = pixel[1] = pixel[2] = 255;
                pixel[3] = static_cast<std::uint8_t>(std::min(kMaxGreyLevel, source[column] * kMaxGreyLevel / levels));
            }
        }
        sharedPages().pages[static_cast<std::size_t>(page)].texture->updateRegion(x, y, width, height, rgba.data());
        glyph.page = page;
        glyph.rectInPixels = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                                  static_cast<float>(height));
    }
    FT_Bitmap_Done(library(), &converted);
    return glyph;
}

Texture2D* FontAtlas::getPage(int index) const {
    const std::vector<GlyphPage>& pages = sharedPages().pages;
    if (index < 0 || index >= static_cast<int>(pages.size())) return nullptr;
    return pages[static_cast<std::size_t>(index)].texture.get();
}

int FontAtlas::getPageCount() const { return static_cast<int>(sharedPages().pages.size()); }

}  // namespace eng
