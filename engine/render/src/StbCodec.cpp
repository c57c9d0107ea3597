/*
 * Encodes RGBA pixels as a PNG in memory: stb_image_write hands its output piece by piece to
 * appendBytes, which gathers it in the vector that encodePng returns.
 */
#include "StbCodec.h"

// The single-header library is not written for our warning set.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace eng::stb {

namespace {

constexpr int kChannels = 4;

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height) {
    std::vector<std::uint8_t> out;
    if (!rgba || width <= 0 || height <= 0) return out;
    // The stride is width * 4 bytes, so rows must follow each other without padding. Bytes
    // gathered before a failure are thrown away, because callers recognise failure by an empty
    // result.
    if (!stbi_write_png_to_func(appendBytes, &out, width, height, kChannels, rgba, width * kChannels)) out.clear();
    return out;
}

}  // namespace eng::stb
