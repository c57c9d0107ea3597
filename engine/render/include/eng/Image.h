#pragma once
// Decoded pictures, the decoders that make them from PNG and WebP files, and the PNG writer of
// screenshots.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

/// How decoded pixels carry their alpha: as the file has it, or already multiplied into the colour
/// as the renderer draws it.
enum class Alpha { STRAIGHT, PREMULTIPLIED };

/// How the bytes of a picture hold its pixels: 8 bits a channel, or 16 bits a pixel for pictures
/// that look the same with fewer (see packSixteenBits).
enum class PixelLayout {
    RGBA8888,
    /// No alpha: for opaque pictures.
    RGB565,
    /// One bit of alpha: for pictures that are opaque but for cut-out corners.
    RGBA5551,
    /// A grey and an alpha byte, premultiplied: for white pictures that are all alpha, such as
    /// the glyph pages of fonts (tinted as they are drawn).
    GREY_ALPHA88,
};

/// A decoded picture: RGBA bytes, top row first (or 16-bit texels when decoded packed).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    /// How `rgba` holds the pixels.
    PixelLayout layout = PixelLayout::RGBA8888;
    /// Whether the colour is multiplied by the alpha already.
    bool isPremultiplied = false;
    /// Whether every pixel is fully opaque.
    bool isOpaque = false;
};

/// One image file format.
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    /// Whether the bytes start like a file of this format.
    virtual bool recognizes(const std::uint8_t* data, std::size_t size) const = 0;
    /// The picture in the bytes, or nothing when they are damaged, truncated or too large
    /// (a side over Texture2D::kMaxSide). With Alpha::PREMULTIPLIED each row is premultiplied as
    /// soon as it is decoded, while it is still in the cache, rather than in a pass of its own.
    /// With `keptRows` (more than 0), only the band of that many rows across the middle is kept,
    /// from centredBandTop on, and the rest is never held in memory.
    std::optional<Image> decode(const std::uint8_t* data, std::size_t size, Alpha alpha = Alpha::STRAIGHT, int keptRows = 0) const;
    /// The rows from `top` on, `rows` of them (clipped to the picture; all of them when `rows` is
    /// 0), decoded as decode does. A lossy picture's first row but for the picture's own first
    /// may come out a little off, since its colour is filled in without the row above.
    std::optional<Image> decodeRows(const std::uint8_t* data, std::size_t size, Alpha alpha, int top, int rows) const {
        return decodeAs(data, size, alpha, top, rows);
    }
    /// The picture's width and height as the file states them; false when it cannot say.
    virtual bool readSize(const std::uint8_t* data, std::size_t size, int& width, int& height) const = 0;

    /// PNG through libspng.
    static const ImageDecoder& png();
    /// WebP, lossy or lossless, through libwebp.
    static const ImageDecoder& webp();

protected:
    /// What decode does, for each format.
    virtual std::optional<Image> decodeAs(const std::uint8_t* data, std::size_t size, Alpha alpha, int top, int rows) const = 0;
};

/// Decodes bytes of any known format, picked by their first bytes; nothing when no decoder
/// recognises them or the file is damaged. Safe from any thread.
/// With `keptRows`, only that band across the middle is kept (see ImageDecoder::decode); with a
/// 16-bit `layout` (premultiplied pixels only), the picture comes packed in 16-bit texels (see
/// packSixteenBits), decoded a strip at a time so that its 8-bit pixels are never held whole.
std::optional<Image> decodeImage(const std::uint8_t* data, std::size_t size, Alpha alpha = Alpha::STRAIGHT, int keptRows = 0,
                                 PixelLayout layout = PixelLayout::RGBA8888);
inline std::optional<Image> decodeImage(const std::vector<std::uint8_t>& bytes, Alpha alpha = Alpha::STRAIGHT, int keptRows = 0,
                                        PixelLayout layout = PixelLayout::RGBA8888) {
    return decodeImage(bytes.data(), bytes.size(), alpha, keptRows, layout);
}

/// The first row of the band of `rows` rows across the middle of a picture `height` rows high
/// (0 when the picture has no more rows), for pictures of which a screen shows only a band: a
/// background taller than the screen. An even row, where a WebP decoder can start the band.
int centredBandTop(int height, int rows);

/// Readies freshly decoded rows of `pixelCount` straight-alpha pixels as `alpha` asks (premultiplied
/// in place, or left alone); false when any of them is not fully opaque. Decoders call it row by row.
bool finishDecodedPixels(std::uint8_t* rgba, std::size_t pixelCount, Alpha alpha);

/// The bytes of a PNG file of straight-alpha RGBA rows (top row first); empty when it cannot be made.
std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height);
/// Writes RGBA rows as a PNG file at `path`, replacing it atomically; false when that fails.
bool writePng(const std::string& path, const std::uint8_t* rgba, int width, int height);

}  // namespace eng
