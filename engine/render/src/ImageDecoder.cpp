/*
 * Turns the bytes of a PNG or WebP file into an RGBA Image, and RGBA pixels into a PNG file.
 * decodeImage picks the decoder by the leading bytes; PNG goes on to png::decode, while WebP is
 * decoded here in steps. Both formats pass their pixels through finishDecodedPixels, which
 * premultiplies them when asked and reports whether they are opaque. The decoders hold no fields
 * of their own, so one const instance of each is shared.
 */
#include "eng/Image.h"

#include <algorithm>
#include <cstring>
#include <memory>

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

protected:
    std::optional<Image> decodeAs(const std::uint8_t* data, std::size_t size, Alpha alpha) const override {
        return png::decode(data, size, Texture2D::kMaxSide, alpha);
    }
};

struct IncrementalDecoderDeleter {
    void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
};

class WebpDecoder : public ImageDecoder {
public:
    // "RIFF", a little-endian length, then "WEBP".
    static constexpr std::size_t kHeaderBytes = 12;
    // The file is handed to the decoder this much at a time, so that the rows it finishes after
    // each step are readied while they are still in the cache.
    static constexpr std::size_t kStepBytes = 32 * 1024;

    bool recognizes(const std::uint8_t* data, std::size_t size) const override {
        return data && size >= kHeaderBytes && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
    }

protected:
    std::optional<Image> decodeAs(const std::uint8_t* data, std::size_t size, Alpha alpha) const override {
        if (!recognizes(data, size)) return std::nullopt;
        int width = 0, height = 0;
        if (!WebPGetInfo(data, size, &width, &height)) return std::nullopt;
        // Checked before the buffer is sized from these numbers. At the limit of 8192 on both
        // sides the picture takes 268,435,456 bytes, and the stride of 32,768 still fits an int.
        if (width <= 0 || height <= 0 || width > Texture2D::kMaxSide || height > Texture2D::kMaxSide) return std::nullopt;
        Image image;
        image.width = width;
        image.height = height;
        image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
        image.isPremultiplied = alpha == Alpha::PREMULTIPLIED;
        image.isOpaque = true;
        const int stride = width * 4;
        // The decoder writes straight into image.rgba, so that vector must not be resized while
        // the decoder lives.
        std::unique_ptr<WebPIDecoder, IncrementalDecoderDeleter> decoder(
            WebPINewRGB(MODE_RGBA, image.rgba.data(), image.rgba.size(), stride));
        if (!decoder) return std::nullopt;
        int finishedRows = 0;
        // `given` is the total handed over so far, not the size of a step: WebPIUpdate takes the
        // buffer from its start each time. A file of 70,000 bytes goes in as 32,768, then 65,536,
        // then 70,000.
        for (std::size_t given = 0; given < size;) {
            given = std::min(size, given + kStepBytes);
            const VP8StatusCode status = WebPIUpdate(decoder.get(), data, given);
            // VP8_STATUS_SUSPENDED only means that the decoder wants more bytes; other codes
            // besides OK end the decode.
            if (status != VP8_STATUS_OK && status != VP8_STATUS_SUSPENDED) return std::nullopt;
            int lastRow = 0, decodedWidth = 0, decodedHeight = 0, decodedStride = 0;
            if (WebPIDecGetRGB(decoder.get(), &lastRow, &decodedWidth, &decodedHeight, &decodedStride) &&
                decodedWidth == width && decodedHeight == height && decodedStride == stride) {
                lastRow = std::min(lastRow, height);
                // Each row may be finished only once, since premultiplying it again would darken
                // it. With finishedRows at 10 and lastRow at 26, rows 10 to 25 are readied now and
                // the next step starts at 26.
                if (lastRow > finishedRows &&
                    !finishDecodedPixels(image.rgba.data() + static_cast<std::size_t>(finishedRows) * stride,
                                         static_cast<std::size_t>(lastRow - finishedRows) * width, alpha))
                    image.isOpaque = false;
                finishedRows = std::max(finishedRows, lastRow);
            }
            if (status == VP8_STATUS_OK) return finishedRows == height ? std::optional<Image>(std::move(image)) : std::nullopt;
        }
        return std::nullopt;  // the file ended before the picture did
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

std::optional<Image> decodeImage(const std::uint8_t* data, std::size_t size, Alpha alpha) {
    // The first decoder that recognizes the bytes has the final say: if it fails, the other is not
    // tried.
    for (const ImageDecoder* decoder : {&ImageDecoder::png(), &ImageDecoder::webp()})
        if (decoder->recognizes(data, size)) return decoder->decode(data, size, alpha);
    return std::nullopt;
}

// Works in place and must see each pixel once. For straight alpha it only reads, and a single
// alpha below 255 makes the result false.
bool finishDecodedPixels(std::uint8_t* rgba, std::size_t pixelCount, Alpha alpha) {
    if (alpha == Alpha::PREMULTIPLIED) return premultiplyAlpha(rgba, pixelCount);
    bool isOpaque = true;
    for (std::size_t i = 0; i < pixelCount; ++i) isOpaque = isOpaque && rgba[i * 4 + 3] == 255;
    return isOpaque;
}

std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height) {
    return stb::encodePng(rgba, width, height);
}

bool writePng(const std::string& path, const std::uint8_t* rgba, int width, int height) {
    const std::vector<std::uint8_t> bytes = encodePng(rgba, width, height);
    // Stops before the file is touched, so a failed encoding does not replace an existing picture
    // with an empty one.
    if (bytes.empty()) return false;
    return writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace eng
