/*
 * Turns the bytes of a PNG or WebP file into an Image, whole or as a band of rows, and writes
 * pixels back out as PNG. decodeImage picks the decoder by the file's first bytes, then either
 * decodes straight to four bytes a pixel or goes through decodePacked, which builds a sixteen-bit
 * picture strip by strip. Both decoders ready their pixels with finishDecodedPixels, which also
 * finds out whether the picture is opaque. Failures come back as an empty optional.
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
    bool readSize(const std::uint8_t* data, std::size_t size, int& width, int& height) const override {
        return png::readSize(data, size, width, height);
    }

protected:
    std::optional<Image> decodeAs(const std::uint8_t* data, std::size_t size, Alpha alpha, int top, int rows) const override {
        return png::decode(data, size, Texture2D::kMaxSide, alpha, top, rows);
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
        // The four length bytes between the two tags are not compared.
        return data && size >= kHeaderBytes && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
    }
    bool readSize(const std::uint8_t* data, std::size_t size, int& width, int& height) const override {
        return recognizes(data, size) && WebPGetInfo(data, size, &width, &height);
    }

protected:
    std::optional<Image> decodeAs(const std::uint8_t* data, std::size_t size, Alpha alpha, int top, int rows) const override {
        if (!recognizes(data, size)) return std::nullopt;
        int width = 0, height = 0;
        if (!WebPGetInfo(data, size, &width, &height)) return std::nullopt;
        // Checked before any pixel memory is reserved, so a header with huge sides costs nothing.
        if (width <= 0 || height <= 0 || width > Texture2D::kMaxSide || height > Texture2D::kMaxSide) return std::nullopt;
        WebPDecoderConfig config;
        if (!WebPInitDecoderConfig(&config)) return std::nullopt;
        if (rows > 0) {
            // Only the band is decoded: the rows around it never reach memory.
            const int first = std::clamp(top, 0, height), last = std::clamp(top + rows, first, height);
            // Top and bottom are clamped to the picture, so a band lying wholly outside it ends up
            // empty: with height 100, top 120 and 10 rows, both ends become 100.
            if (last == first) return std::nullopt;
            config.options.use_cropping = 1;
            config.options.crop_left = 0;
            config.options.crop_top = first;
            config.options.crop_width = width;
            config.options.crop_height = last - first;
            // From here on height means the rows kept, so the buffer, the size check on the
            // decoder's output and the final row count all speak of the band.
            height = last - first;
        }
        Image image;
        image.width = width;
        image.height = height;
        image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
        image.isPremultiplied = alpha == Alpha::PREMULTIPLIED;
        image.isOpaque = true;
        const int stride = width * 4;
        config.output.colorspace = MODE_RGBA;
        // WebP writes straight into image.rgba and does not own it, so the vector must not be
        // resized while the decoder is at work.
        config.output.is_external_memory = 1;
        config.output.u.RGBA.rgba = image.rgba.data();
        config.output.u.RGBA.stride = stride;
        config.output.u.RGBA.size = image.rgba.size();
        std::unique_ptr<WebPIDecoder, IncrementalDecoderDeleter> decoder(WebPIDecode(nullptr, 0, &config));
        if (!decoder) return std::nullopt;
        int finishedRows = 0;
        for (std::size_t given = 0; given < size;) {
            given = std::min(size, given + kStepBytes);
            // WebPIUpdate wants everything from the start of the file so far, not just the new
            // bytes: data stays put while given grows from 32768 to 65536 and on to size.
            const VP8StatusCode status = WebPIUpdate(decoder.get(), data, given);
            // SUSPENDED only means that more bytes are needed; any other status but OK ends the
            // load.
            if (status != VP8_STATUS_OK && status != VP8_STATUS_SUSPENDED) return std::nullopt;
            int lastRow = 0, decodedWidth = 0, decodedHeight = 0, decodedStride = 0;
            // Gives null until the first rows are out. lastRow counts the finished rows from the
            // top, not those new in this step.
            if (WebPIDecGetRGB(decoder.get(), &lastRow, &decodedWidth, &decodedHeight, &decodedStride) &&
                decodedWidth == width && decodedHeight == height && decodedStride == stride) {
                lastRow = std::min(lastRow, height);
                // Only rows new since the last step are readied, as premultiplying a row twice
                // would darken it. With 16 rows finished and lastRow at 40, rows 16 to 39 are done
                // now. One row with a see-through pixel makes the whole picture not opaque.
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
    // Built on first use, and only once even if several worker threads arrive together. The
    // decoder has no fields of its own, so one object serves them all.
    static const PngDecoder decoder;
    return decoder;
}

const ImageDecoder& ImageDecoder::webp() {
    static const WebpDecoder decoder;
    return decoder;
}

std::optional<Image> ImageDecoder::decode(const std::uint8_t* data, std::size_t size, Alpha alpha, int keptRows) const {
    int width = 0, height = 0;
    // A picture no taller than keptRows is decoded whole, as is one whose size cannot be read,
    // leaving decodeAs to report the failure. For height 1000 and 300 kept rows the band starts at
    // row 350.
    if (keptRows > 0 && readSize(data, size, width, height) && keptRows < height)
        return decodeAs(data, size, alpha, centredBandTop(height, keptRows), keptRows);
    return decodeAs(data, size, alpha, 0, 0);
}

namespace {

// Strips of a packed picture are decoded this many rows (or fewer) at a time.
constexpr int kStripsPerPicture = 4;
// Each strip is decoded from this many rows above it, so that its first row gets its colour
// filled in from the row before as in the whole picture (an even number, where WebP may start).
constexpr int kStripLead = 2;

// Only one strip at a time exists at four bytes a pixel; the full picture is held at two. The
// price is a separate decode call over the same file for each strip.
std::optional<Image> decodePacked(const ImageDecoder& decoder, const std::uint8_t* data, std::size_t size, int keptRows,
                                  PixelLayout layout) {
    int width = 0, height = 0;
    if (!decoder.readSize(data, size, width, height) || width <= 0 || height <= 0 || width > Texture2D::kMaxSide ||
        height > Texture2D::kMaxSide)
        return std::nullopt;
    const bool isBand = keptRows > 0 && keptRows < height;
    const int top = isBand ? centredBandTop(height, keptRows) : 0, rows = isBand ? keptRows : height;
    // A quarter of the rows, brought to an even number so that each strip starts on an even row:
    // 300 rows give strips of 76, 76, 76 and 72. Rounding down can leave a short fifth strip, as
    // 97 rows give four of 24 and one of 1. The lower bound keeps the step above zero for tiny
    // pictures, where the loop would otherwise never end.
    const int strip = std::max(kStripLead, (rows / kStripsPerPicture + 1) / 2 * 2);
    Image packed;
    packed.width = width;
    packed.height = rows;
    packed.isPremultiplied = true;
    packed.isOpaque = true;
    packed.layout = layout;
    packed.rgba.resize(static_cast<std::size_t>(width) * rows * 2);
    for (int y = 0; y < rows; y += strip) {
        const int count = std::min(strip, rows - y);
        // Only a strip at the very top of the file has no rows above it to start from; a band
        // further down has them even for its first strip.
        const int lead = top + y >= kStripLead ? kStripLead : 0;
        std::optional<Image> part = decoder.decodeRows(data, size, Alpha::PREMULTIPLIED, top + y - lead, count + lead);
        // A part of another size would put the copy below out of step, so it fails the whole
        // picture.
        if (!part || part->width != width || part->height != count + lead) return std::nullopt;
        // The lead rows are skipped here, having served their purpose. y is the strip's first row
        // within the kept picture, not within the file.
        const std::vector<std::uint16_t> texels =
            packSixteenBits(part->rgba.data() + static_cast<std::size_t>(lead) * width * 4, width, count, layout, y);
        std::memcpy(packed.rgba.data() + static_cast<std::size_t>(y) * width * 2, texels.data(), texels.size() * 2);
        packed.isOpaque = packed.isOpaque && part->isOpaque;
    }
    return packed;
}

}  // namespace

std::optional<Image> decodeImage(const std::uint8_t* data, std::size_t size, Alpha alpha, int keptRows, PixelLayout layout) {
    // The first decoder that knows the signature has the last word: if it fails, the other is not
    // tried.
    for (const ImageDecoder* decoder : {&ImageDecoder::png(), &ImageDecoder::webp()}) {
        if (!decoder->recognizes(data, size)) continue;
        // Packing works on premultiplied pixels only. With any other alpha the layout asked for is
        // not applied and the ordinary decode runs.
        if (layout != PixelLayout::RGBA8888 && alpha == Alpha::PREMULTIPLIED) return decodePacked(*decoder, data, size, keptRows, layout);
        return decoder->decode(data, size, alpha, keptRows);
    }
    return std::nullopt;
}

// Halving twice and doubling once rounds the top down to an even row, which WebP cropping needs:
// height 102 with 40 rows gives 62, 31, 15, then 30. Keeping no rows or all of them gives 0.
int centredBandTop(int height, int rows) { return rows > 0 && rows < height ? (height - rows) / 2 / 2 * 2 : 0; }

// Returns whether every pixel is opaque. Without premultiplying, the pixels are only read.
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
    // An encode that failed stops here, before the file at path is touched.
    if (bytes.empty()) return false;
    return writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace eng
