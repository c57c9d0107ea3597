/*
 * Holds a texture's pixels in memory with alpha multiplied in, and tells a renderer when and which
 * rows to upload. The generation rises with each change and changedRows gathers the rows touched
 * since they were last taken. After an upload pixelsUploaded may free the pixels, and
 * restorePixels decodes them again from the source file when a region update or another upload
 * needs them. Render targets keep no pixels here.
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

// Stays above zero because the setter ignores other values, so the sizes divided by it are well
// defined. Atomic, so it can be read from any thread.
std::atomic<float> contentScaleFactor{1.0f};

bool isAcceptedSize(int width, int height) {
    return width > 0 && height > 0 && width <= Texture2D::kMaxSide && height <= Texture2D::kMaxSide;
}

}  // namespace

// Works in place and reports whether each alpha was 255. Adding 127 rounds to the nearest value: a
// red of 3 at alpha 128 gives (384 + 127) / 255 = 2, where plain division would give 1.
bool premultiplyAlpha(std::uint8_t* rgba, std::size_t pixelCount) {
    bool isOpaque = true;
    for (std::size_t i = 0; i < pixelCount; ++i, rgba += 4) {
        const unsigned alpha = rgba[3];
        if (alpha == 255) continue;
        isOpaque = false;
        // Rounded, so that a half-transparent white stays 128 and not 127.
        rgba[0] = static_cast<std::uint8_t>((rgba[0] * alpha + 127) / 255);
        rgba[1] = static_cast<std::uint8_t>((rgba[1] * alpha + 127) / 255);
        rgba[2] = static_cast<std::uint8_t>((rgba[2] * alpha + 127) / 255);
    }
    return isOpaque;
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
    if (image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) return nullptr;
    return createWithRGBA(image.rgba.data(), image.width, image.height, image.isPremultiplied);
}

Texture2D* Texture2D::createWithImage(Image&& image) {
    if (image.rgba.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4 ||
        !isAcceptedSize(image.width, image.height))
        return nullptr;
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    texture->width = image.width;
    texture->height = image.height;
    // The pixels are moved, not copied, so the image is left without them; the checks come first
    // so that a refused image stays whole.
    texture->pixels = std::move(image.rgba);
    texture->opaque = image.isPremultiplied ? image.isOpaque : premultiplyAlpha(texture->pixels.data(), texture->pixels.size() / 4);
    texture->generation++;
    texture->changedRows = {0, texture->height};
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

void Texture2D::updateRegion(int x, int y, int w, int h, const std::uint8_t* rgba) {
    if (!rgba || renderTarget || w <= 0 || h <= 0 || !restorePixels()) return;
    keepsPixels = true;
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + w, width), bottom = std::min(y + h, height);
    if (left >= right || top >= bottom) return;
    const std::size_t rowBytes = static_cast<std::size_t>(right - left) * 4;
    for (int row = top; row < bottom; ++row) {
        // The source is indexed from the region's own corner, so what was cut off on the left or
        // top is skipped: with x = -2 and w = 5, left is 0 and each row starts at its third pixel.
        const std::uint8_t* source = rgba + (static_cast<std::size_t>(row - y) * w + (left - x)) * 4;
        std::uint8_t* target = pixels.data() + (static_cast<std::size_t>(row) * width + left) * 4;
        std::memcpy(target, source, rowBytes);
        // The flag can only fall here: painting over the last transparent pixel does not make the
        // texture opaque again.
        if (!premultiplyAlpha(target, static_cast<std::size_t>(right - left))) opaque = false;
    }
    generation++;
    if (changedRows.count == 0) {
        changedRows = {top, bottom - top};
    } else {
        // One band covers both changes and the rows between them: rows 10 to 14 joined with 20 to
        // 24 become {10, 15}.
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

bool Texture2D::restorePixels() const {
    if (renderTarget || !pixels.empty()) return true;
    if (sourceFile.empty()) return false;
    std::optional<Image> image = decodeImage(FileUtils::getInstance().getDataFromFile(sourceFile), Alpha::PREMULTIPLIED);
    // The file may have changed since the first load. Another size would not fit the width and
    // height kept here, so it counts as a failure.
    if (!image || image->width != width || image->height != height) {
        std::fprintf(stderr, "texture: cannot read \"%s\" again\n", sourceFile.c_str());
        return false;
    }
    pixels = std::move(image->rgba);
    return true;
}

Texture2D::RowBand Texture2D::takeChangedRows() const {
    RowBand band = changedRows;
    changedRows = {};
    return band;
}

void Texture2D::setContentScaleFactor(float factor) {
    if (factor > 0) contentScaleFactor = factor;
}

float Texture2D::getContentScaleFactor() { return contentScaleFactor; }

}  // namespace eng
