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

/// A decoded picture: RGBA bytes, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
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
    std::optional<Image> decode(const std::uint8_t* data, std::size_t size, Alpha alpha = Alpha::STRAIGHT) const {
        return decodeAs(data, size, alpha);
    }

    /// PNG through libspng.
    static const ImageDecoder& png();
    /// WebP, lossy or lossless, through libwebp.
    static const ImageDecoder& webp();

protected:
    /// What decode does, for each format.
    virtual std::optional<Image> decodeAs(const std::uint8_t* data, std::size_t size, Alpha alpha) const = 0;
};

/// Decodes bytes of any known format, picked by their first bytes; nothing when no decoder
/// recognises them or the file is damaged. Safe from any thread.
std::optional<Image> decodeImage(const std::uint8_t* data, std::size_t size, Alpha alpha = Alpha::STRAIGHT);
inline std::optional<Image> decodeImage(const std::vector<std::uint8_t>& bytes, Alpha alpha = Alpha::STRAIGHT) {
    return decodeImage(bytes.data(), bytes.size(), alpha);
}

/// Readies freshly decoded rows of `pixelCount` straight-alpha pixels as `alpha` asks (premultiplied
/// in place, or left alone); false when any of them is not fully opaque. Decoders call it row by row.
bool finishDecodedPixels(std::uint8_t* rgba, std::size_t pixelCount, Alpha alpha);

/// The bytes of a PNG file of straight-alpha RGBA rows (top row first); empty when it cannot be made.
std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height);
/// Writes RGBA rows as a PNG file at `path`, replacing it atomically; false when that fails.
bool writePng(const std::string& path, const std::uint8_t* rgba, int width, int height);

}  // namespace eng
