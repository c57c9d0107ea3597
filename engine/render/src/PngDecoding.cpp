/*
 * Decodes PNG files with libspng into four bytes a pixel, keeping all rows or only a band. Plain
 * files are read row by row, each kept row being readied as soon as it is decoded; interlaced ones
 * are decoded whole and cut down afterwards. Each call makes its own libspng context and frees it
 * on every way out, so calls share no state.
 */
#include "PngDecoding.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <spng.h>

namespace eng::png {

namespace {

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr int kChannels = 4;
// Text, profile and other side chunks are never used by the game; a file whose side chunks would
// need more memory than this is not one of our pictures.
constexpr std::size_t kMaxChunkBytes = 4u * 1024 * 1024;
constexpr std::size_t kMaxChunkCacheBytes = 16u * 1024 * 1024;

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

}  // namespace

bool hasSignature(const std::uint8_t* data, std::size_t size) {
    return data && size >= sizeof(kSignature) && std::memcmp(data, kSignature, sizeof(kSignature)) == 0;
}

bool readSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
    if (!hasSignature(data, size)) return false;
    std::unique_ptr<spng_ctx, ContextDeleter> context(spng_ctx_new(0));
    spng_ihdr header{};
    // width and height are written only on success. No side limit applies here, so callers must
    // check the size themselves.
    if (!context || spng_set_png_buffer(context.get(), data, size) != 0 || spng_get_ihdr(context.get(), &header) != 0) return false;
    width = static_cast<int>(header.width);
    height = static_cast<int>(header.height);
    return true;
}

std::optional<Image> decode(const std::uint8_t* data, std::size_t size, int maxSide, Alpha alpha, int top, int rows) {
    if (!hasSignature(data, size) || maxSide <= 0) return std::nullopt;
    std::unique_ptr<spng_ctx, ContextDeleter> context(spng_ctx_new(0));
    if (!context) return std::nullopt;
    spng_ctx* png = context.get();
    const auto side = static_cast<std::uint32_t>(maxSide);
    // The limits are set before the header is read, so that libspng itself turns down a file that
    // exceeds them.
    if (spng_set_image_limits(png, side, side) != 0 || spng_set_chunk_limits(png, kMaxChunkBytes, kMaxChunkCacheBytes) != 0 ||
        spng_set_png_buffer(png, data, size) != 0)
        return std::nullopt;

    spng_ihdr header{};
    std::size_t bytes = 0;
    if (spng_get_ihdr(png, &header) != 0 || spng_decoded_image_size(png, SPNG_FMT_RGBA8, &bytes) != 0) return std::nullopt;
    // The byte count must match width times height times four exactly, since the row offsets below
    // are worked out from that and not from libspng's figure.
    if (header.width == 0 || header.height == 0 || header.width > side || header.height > side ||
        bytes != static_cast<std::size_t>(header.width) * header.height * kChannels)
        return std::nullopt;

    Image image;
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    image.isPremultiplied = alpha == Alpha::PREMULTIPLIED;
    image.isOpaque = true;
    const std::size_t rowBytes = static_cast<std::size_t>(header.width) * kChannels;
    if (header.interlace_method != SPNG_INTERLACE_NONE) {
        // The passes of an interlaced file each fill scattered pixels of many rows, so the rows are
        // only finished once the whole picture is there.
        image.rgba.resize(bytes);
        // SPNG_DECODE_TRNS turns a transparency chunk into alpha; without it such pictures would
        // come out opaque.
        if (spng_decode_image(png, image.rgba.data(), image.rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
            return std::nullopt;
        if (rows > 0) {
            const int first = std::clamp(top, 0, image.height), last = std::clamp(top + rows, first, image.height);
            // The tail goes first, while row offsets still count from the top of the picture. With
            // rows 30 to 69 kept, everything from row 70 is cut, then rows 0 to 29.
            image.rgba.erase(image.rgba.begin() + static_cast<std::ptrdiff_t>(last * rowBytes), image.rgba.end());
            image.rgba.erase(image.rgba.begin(), image.rgba.begin() + static_cast<std::ptrdiff_t>(first * rowBytes));
            image.height = last - first;
            if (image.height == 0) return std::nullopt;
        }
        // Runs after the cut, so rows that were dropped have no say in whether the picture is
        // opaque.
        image.isOpaque = finishDecodedPixels(image.rgba.data(), image.rgba.size() / kChannels, alpha);
        return image;
    }
    // Rows outside the band kept are decoded into a scratch row and dropped.
    const int bandTop = rows > 0 ? std::clamp(top, 0, image.height) : 0;
    // Still measured against the full height, as image.height is set to the band's only at the
    // end. A band outside the picture comes to zero rows and fails.
    const int bandRows = rows > 0 ? std::clamp(top + rows, bandTop, image.height) - bandTop : image.height;
    if (bandRows == 0) return std::nullopt;
    image.rgba.resize(static_cast<std::size_t>(bandRows) * rowBytes);
    std::vector<std::uint8_t> scratch;
    // With the progressive flag and no buffer this only prepares the decode; the pixels come from
    // spng_decode_row below.
    if (spng_decode_image(png, nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE) != 0)
        return std::nullopt;
    for (;;) {
        spng_row_info row{};
        if (spng_get_row_info(png, &row) != 0 || row.row_num >= header.height) return std::nullopt;
        // The row's place within the band: row 45 of a band starting at 30 is 15. Rows above the
        // band come out negative.
        const int band = static_cast<int>(row.row_num) - bandTop;
        const bool isKept = band >= 0 && band < bandRows;
        // Rows above the band cannot be skipped, because PNG rows are packed in one stream and may
        // build on the row before. The scratch row is allocated once, and not at all when every
        // row is kept.
        if (!isKept) scratch.resize(rowBytes);
        std::uint8_t* target = isKept ? image.rgba.data() + static_cast<std::size_t>(band) * rowBytes : scratch.data();
        const int status = spng_decode_row(png, target, rowBytes);
        // SPNG_EOI comes with the last row, whose pixels are valid, so it is handled like success
        // and ends the loop further down.
        if (status != 0 && status != SPNG_EOI) return std::nullopt;
        if (isKept && !finishDecodedPixels(target, header.width, alpha)) image.isOpaque = false;
        // A band ends with its last row; the rest of the file is not needed.
        if (status == SPNG_EOI || (rows > 0 && band + 1 == bandRows)) {
            image.height = bandRows;
            return image;
        }
    }
}

}  // namespace eng::png
