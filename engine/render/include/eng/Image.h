#pragma once
// Decoded pictures, the decoders that make them from PNG and WebP files, and the PNG writer of
// screenshots.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

/// A decoded picture: straight-alpha RGBA bytes, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// One image file format.
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    /// Whether the bytes start like a file of this format.
    virtual bool recognizes(const std::uint8_t* data, std::size_t size) const = 0;
    /// The picture in the bytes, or nothing when they are damaged, truncated or too large
    /// (a side over Texture2D::kMaxSide).
    virtual std::optional<Image> decode(const std::uint8_t* data, std::size_t size) const = 0;

    /// PNG through libspng.
    static const ImageDecoder& png();
    /// WebP, lossy or lossless, through libwebp.
    static const ImageDecoder& webp();
};

/// Decodes bytes of any known format, picked by their first bytes; nothing when no decoder
/// recognises them or the file is damaged. Safe from any thread.
std::optional<Image> decodeImage(const std::uint8_t* data, std::size_t size);
inline std::optional<Image> decodeImage(const std::vector<std::uint8_t>& bytes) {
    return decodeImage(bytes.data(), bytes.size());
}

/// The bytes of a PNG file of straight-alpha RGBA rows (top row first); empty when it cannot be made.
std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height);
/// Writes RGBA rows as a PNG file at `path`, replacing it atomically; false when that fails.
bool writePng(const std::string& path, const std::uint8_t* rgba, int width, int height);

}  // namespace eng
