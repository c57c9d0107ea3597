#include "eng/Image.h"

#include <cstring>

#include <webp/decode.h>

#include "PngDecoding.h"
#include "StbCodec.h"
#include "eng/AtomicFile.h"
#include "eng/Texture2D.h"

namespace eng {

namespace {

class PngDecoder : public ImageDecoder {
public:
    bool recognizes(const std::uint8_t* data, std::size_t size) const override { return png::hasSignature(data, size); }
    std::optional<Image> decode(const std::uint8_t* data, std::size_t size) const override {
        return png::decode(data, size, Texture2D::kMaxSide);
    }
};

class WebpDecoder : public ImageDecoder {
public:
    // "RIFF", a little-endian length, then "WEBP".
    static constexpr std::size_t kHeaderBytes = 12;

    bool recognizes(const std::uint8_t* data, std::size_t size) const override {
        return data && size >= kHeaderBytes && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
    }
    std::optional<Image> decode(const std::uint8_t* data, std::size_t size) const override {
        if (!recognizes(data, size)) return std::nullopt;
        int width = 0, height = 0;
        if (!WebPGetInfo(data, size, &width, &height)) return std::nullopt;
        if (width <= 0 || height <= 0 || width > Texture2D::kMaxSide || height > Texture2D::kMaxSide) return std::nullopt;
        Image image;
        image.width = width;
        image.height = height;
        image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
        const int stride = width * 4;
        if (!WebPDecodeRGBAInto(data, size, image.rgba.data(), image.rgba.size(), stride)) return std::nullopt;
        return image;
    }
};

}  // namespace

const ImageDecoder& ImageDecoder::png() {
    static const PngDecoder decoder;
    return decoder;
}

const ImageDecoder& ImageDecoder::webp() {
    static const WebpDecoder decoder;
    return decoder;
}

std::optional<Image> decodeImage(const std::uint8_t* data, std::size_t size) {
    for (const ImageDecoder* decoder : {&ImageDecoder::png(), &ImageDecoder::webp()})
        if (decoder->recognizes(data, size)) return decoder->decode(data, size);
    return std::nullopt;
}

std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height) {
    return stb::encodePng(rgba, width, height);
}

bool writePng(const std::string& path, const std::uint8_t* rgba, int width, int height) {
    const std::vector<std::uint8_t> bytes = encodePng(rgba, width, height);
    if (bytes.empty()) return false;
    return writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace eng
