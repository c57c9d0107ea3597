#include "StbCodec.h"

#include <cstring>

// The single-header libraries are not written for our warning set.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 8192
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "eng/Texture2D.h"

namespace eng::stb {

static_assert(STBI_MAX_DIMENSIONS == Texture2D::kMaxSide, "the decoder refuses what textures cannot hold");

namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr int kChannels = 4;

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool isPng(const std::uint8_t* data, std::size_t size) {
    return data && size >= sizeof(kPngSignature) && std::memcmp(data, kPngSignature, sizeof(kPngSignature)) == 0;
}

std::optional<Image> decodePng(const std::uint8_t* data, std::size_t size, int maxSide) {
    if (!isPng(data, size) || size > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, kChannels);
    if (!pixels) return std::nullopt;
    std::optional<Image> image;
    if (width > 0 && height > 0 && width <= maxSide && height <= maxSide) {
        image.emplace();
        image->width = width;
        image->height = height;
        image->rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * kChannels);
    }
    stbi_image_free(pixels);
    return image;
}

std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height) {
    std::vector<std::uint8_t> out;
    if (!rgba || width <= 0 || height <= 0) return out;
    if (!stbi_write_png_to_func(appendBytes, &out, width, height, kChannels, rgba, width * kChannels)) out.clear();
    return out;
}

}  // namespace eng::stb
