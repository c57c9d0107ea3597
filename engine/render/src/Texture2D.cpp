/*
 * Holds a picture's pixels in memory on their way to the GPU and tracks what has changed since the
 * last upload. The create functions check size and layout and fill the pixels, updateRegion
 * patches them and widens changedRows, and takeChangedRows hands that band over and clears it.
 * After an upload pixelsUploaded may free the memory, and restorePixels decodes the source file
 * again when it is needed. Render targets have no pixels here. Helpers premultiply colours and
 * pack them into sixteen bits with an ordered dither.
 */
#include "eng/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>

#include "eng/FileUtils.h"
#include "eng/Image.h"

namespace eng {

namespace {

// One factor for all textures; atomic, so that one thread may read it while another sets it.
std::atomic<float> contentScaleFactor{1.0f};

bool isAcceptedSize(int width, int height) {
    return width > 0 && height > 0 && width <= Texture2D::kMaxSide && height <= Texture2D::kMaxSide;
}

}  // namespace

// Works in place and must run just once on the same pixels: white at alpha 128 becomes 128, and a
// second pass would darken it to 64. True means that every alpha was 255, which is also the answer
// for no pixels.
bool premultiplyAlpha(std::uint8_t* rgba, std::size_t pixelCount) {
    bool isOpaque = true;
    for (std::size_t i = 0; i < pixelCount; ++i, rgba += 4) {
        const unsigned alpha = rgba[3];
        if (alpha == 255) continue;
        isOpaque = false;
        // Rounded, so that a half-transparent white stays 128 and not 127.
        rgba[0] = static_cast<std::uint8_t>((rgba[0] * alpha + 127) / 255);
        // Adding 127 rounds to the nearest: 201 at alpha 100 is 78.8, and (20100 + 127) / 255
        // gives 79 where plain division gives 78.
        rgba[1] = static_cast<std::uint8_t>((rgba[1] * alpha + 127) / 255);
        rgba[2] = static_cast<std::uint8_t>((rgba[2] * alpha + 127) / 255);
    }
    return isOpaque;
}

namespace {

// The thresholds of a 4 × 4 ordered dither, in sixteenths.
constexpr int kDither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// `value` (0 to 255) on a scale of 0 to `top`, rounded up or down as the dither's threshold says:
// 0 and 255 stay exact, and the levels between average out to the value over a few texels.
unsigned ditherTo(unsigned value, unsigned top, int threshold) {
    // Value 128 on a scale to 31 is 15.56. Thresholds 0 to 6 give 15 and 7 to 15 give 16, so nine
    // texels of sixteen get the higher level. At 255 even threshold 15 gives 130432 / 4080, which
    // is still 31.
    return (value * top * 16 + static_cast<unsigned>(threshold * 2 + 1) * 255 / 2) / (255 * 16);
}

}  // namespace

std::vector<std::uint16_t> packSixteenBits(const std::uint8_t* rgba, int width, int height, Texture2D::StorageFormat format,
                                           int firstRow) {
    std::vector<std::uint16_t> packed;
    if (!rgba || width <= 0 || height <= 0 || format == Texture2D::StorageFormat::RGBA8888) return packed;
    packed.resize(static_cast<std::size_t>(width) * height);
    std::uint16_t* out = packed.data();
    for (int y = 0; y < height; ++y) {
        // A picture packed in bands keeps its pattern across the seams: the first row of a band
        // with firstRow 6 uses thresholds row 2, as it would in the whole picture.
        const int* thresholds = kDither[(y + firstRow) & 3];
        for (int x = 0; x < width; ++x, rgba += 4) {
            const int t = thresholds[x & 3];
            unsigned r = rgba[0], g = rgba[1], b = rgba[2];
            if (format == Texture2D::StorageFormat::RGB565) {
                *out++ = static_cast<std::uint16_t>(ditherTo(r, 31, t) << 11 | ditherTo(g, 63, t) << 5 | ditherTo(b, 31, t));
                continue;
            }
            const unsigned a = rgba[3];
            // Only one bit is left for alpha, so 128 is the cut. Below it the whole texel becomes
            // 0, colour included.
            if (a < 128) {
                *out++ = 0;
                continue;
            }
            if (a < 255) {
                // Back to the full colour, since the texel becomes fully opaque.
                r = std::min(255u, (r * 255 + a / 2) / a);
                // Premultiplied 64 at alpha 128 returns to (16320 + 64) / 128 = 128. The cap
                // matters when a colour exceeds its alpha: beyond 255 it could spill into the bits
                // of the neighbouring channel.
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            *out++ = static_cast<std::uint16_t>(ditherTo(r, 31, t) << 11 | ditherTo(g, 31, t) << 6 | ditherTo(b, 31, t) << 1 | 1u);
        }
    }
    return packed;
}

Texture2D* Texture2D::createWithRGBA(const std::uint8_t* rgba, int w, int h, bool premultiplied) {
    auto* texture = new (std::nothrow) Texture2D();
    if (texture && texture->initWithRGBA(rgba, w, h, premultiplied)) {
        texture->autorelease();
        return texture;
    }
    delete texture;
    return nullptr;
}

Texture2D* Texture2D::createWithImage(const Image& image) {
    // createWithRGBA reads four bytes a texel, so a packed image is copied and the copy given to
    // the overload that keeps its layout.
    if (image.layout != PixelLayout::RGBA8888) return createWithImage(Image(image));
    if (image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) return nullptr;
    return createWithRGBA(image.rgba.data(), image.width, image.height, image.isPremultiplied);
}

// Takes the pixel buffer over instead of copying it. The refusals all come before the move, so a
// refused image still has its pixels.
Texture2D* Texture2D::createWithImage(Image&& image) {
    const auto bytesPerPixel = static_cast<std::size_t>(bytesPerTexel(image.layout));
    // premultiplyAlpha works on four-byte texels and cannot convert a packed layout, so such an
    // image must arrive premultiplied.
    if (image.layout != PixelLayout::RGBA8888 && !image.isPremultiplied) return nullptr;
    if (image.rgba.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * bytesPerPixel ||
        !isAcceptedSize(image.width, image.height))
        return nullptr;
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    texture->width = image.width;
    texture->height = image.height;
    texture->pixels = std::move(image.rgba);
    texture->opaque = image.isPremultiplied ? image.isOpaque : premultiplyAlpha(texture->pixels.data(), texture->pixels.size() / 4);
    texture->storageFormat = image.layout;
    texture->packed = image.layout != PixelLayout::RGBA8888;
    texture->generation++;
    texture->changedRows = {0, texture->height};
    texture->autorelease();
    return texture;
}

// Takes two bytes a texel, grey then alpha, copied as given; null starts the texture fully
// transparent.
Texture2D* Texture2D::createGreyAlpha(int w, int h, const std::uint8_t* greyAlpha) {
    if (!isAcceptedSize(w, h)) return nullptr;
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    texture->width = w;
    texture->height = h;
    const std::size_t bytes = static_cast<std::size_t>(w) * h * 2;
    if (greyAlpha)
        texture->pixels.assign(greyAlpha, greyAlpha + bytes);
    else
        texture->pixels.assign(bytes, 0);
    texture->storageFormat = PixelLayout::GREY_ALPHA88;
    texture->packed = true;
    // No source file is set here to decode again, so memory has the one copy that updateRegion can
    // patch.
    texture->keepsPixels = true;
    texture->generation++;
    texture->changedRows = {0, h};
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createRenderTarget(int w, int h) {
    auto* texture = new (std::nothrow) Texture2D();
    if (texture && texture->initAsRenderTarget(w, h)) {
        texture->autorelease();
        return texture;
    }
    delete texture;
    return nullptr;
}

bool Texture2D::initWithRGBA(const std::uint8_t* rgba, int w, int h, bool premultiplied) {
    if (!rgba || !isAcceptedSize(w, h)) return false;
    width = w;
    height = h;
    const std::size_t count = static_cast<std::size_t>(w) * h;
    pixels.assign(rgba, rgba + count * 4);
    // Colours already premultiplied must stay out of premultiplyAlpha, which would darken every
    // translucent texel a second time.
    opaque = premultiplied ? finishDecodedPixels(pixels.data(), count, Alpha::STRAIGHT) : premultiplyAlpha(pixels.data(), count);
    renderTarget = false;
    generation++;
    changedRows = {0, h};
    return true;
}

bool Texture2D::initAsRenderTarget(int w, int h) {
    if (!isAcceptedSize(w, h)) return false;
    width = w;
    height = h;
    pixels.clear();
    renderTarget = true;
    // The content will come from drawing, so there are no pixels from which opacity could be told.
    opaque = false;
    generation++;
    changedRows = {};
    return true;
}

Texture2D::~Texture2D() = default;

Size Texture2D::getContentSize() const {
    const float factor = getContentScaleFactor();
    return Size(width / factor, height / factor);
}

// Expects w by h texels with straight alpha and cuts off what falls outside the texture. Render
// targets and sixteen-bit colour textures are left alone. restorePixels stands last in the test,
// so the file is read again only for an update that passes the rest.
void Texture2D::updateRegion(int x, int y, int w, int h, const std::uint8_t* rgba) {
    const bool isGreyAlpha = storageFormat == PixelLayout::GREY_ALPHA88;
    if (!rgba || renderTarget || (packed && !isGreyAlpha) || w <= 0 || h <= 0 || !restorePixels()) return;
    keepsPixels = true;
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + w, width), bottom = std::min(y + h, height);
    if (left >= right || top >= bottom) return;
    const std::size_t rowBytes = static_cast<std::size_t>(right - left) * 4;
    for (int row = top; row < bottom; ++row) {
        // Steps by the uncut width: with x = -2 and w = 5, left is 0 and right at most 3, and each
        // row skips its first two source texels.
        const std::uint8_t* source = rgba + (static_cast<std::size_t>(row - y) * w + (left - x)) * 4;
        if (isGreyAlpha) {
            std::uint8_t* target = pixels.data() + (static_cast<std::size_t>(row) * width + left) * 2;
            for (int column = left; column < right; ++column, source += 4, target += 2) {
                const unsigned alpha = source[3];
                // Grey is taken from red alone; green and blue are ignored.
                target[0] = static_cast<std::uint8_t>((source[0] * alpha + 127) / 255);
                target[1] = static_cast<std::uint8_t>(alpha);
                if (alpha != 255) opaque = false;
            }
            continue;
        }
        std::uint8_t* target = pixels.data() + (static_cast<std::size_t>(row) * width + left) * 4;
        std::memcpy(target, source, rowBytes);
        // A patch can take opacity away but not give it back, since the rest of the picture is not
        // looked at again.
        if (!premultiplyAlpha(target, static_cast<std::size_t>(right - left))) opaque = false;
    }
    generation++;
    if (changedRows.count == 0) {
        changedRows = {top, bottom - top};
    } else {
        // One band covers old and new changes, with the untouched rows between them: rows 2 to 4
        // and a patch of rows 10 to 11 become first 2, count 10.
        const int first = std::min(changedRows.first, top);
        const int last = std::max(changedRows.first + changedRows.count, bottom);
        changedRows = {first, last - first};
    }
}

void Texture2D::pixelsUploaded() const {
    if (isKeepingPixels()) return;
    // Really given back, not just emptied.
    std::vector<std::uint8_t>().swap(pixels);
}

// True means that the pixels are there, or that a render target needs none. The file is decoded
// with the same rows and layout as before, so the bytes fit the texture's storage format.
bool Texture2D::restorePixels() const {
    if (renderTarget || !pixels.empty()) return true;
    if (sourceFile.empty()) return false;
    std::optional<Image> image = decodeImage(FileUtils::getInstance().getDataFromFile(sourceFile), Alpha::PREMULTIPLIED, sourceRows,
                                             packed ? storageFormat : PixelLayout::RGBA8888);
    // The file may have changed on disk, and pixels of another size would not fit offsets computed
    // from width and height.
    if (!image || image->width != width || image->height != height) {
        std::fprintf(stderr, "texture: cannot read \"%s\" again\n", sourceFile.c_str());
        return false;
    }
    pixels = std::move(image->rgba);
    return true;
}

// Each band is handed out once: a second call with no change in between gets a count of 0.
Texture2D::RowBand Texture2D::takeChangedRows() const {
    RowBand band = changedRows;
    changedRows = {};
    return band;
}

void Texture2D::setContentScaleFactor(float factor) {
    // Zero, negative values and NaN all fail this test, so sizes are never divided by them.
    if (factor > 0) contentScaleFactor = factor;
}

float Texture2D::getContentScaleFactor() { return contentScaleFactor; }

}  // namespace eng
