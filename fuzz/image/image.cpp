// The picture decoders (PNG through libspng, WebP through libwebp) behind the engine's one image
// interface: every texture and sprite sheet is read through them.
#include <cstdint>
#include <optional>

#include "FuzzSupport.h"
#include "eng/Image.h"
#include "eng/Texture2D.h"

namespace {

void check(const std::optional<eng::Image>& image) {
    if (!image) return;
    if (image->width <= 0 || image->height <= 0 || image->width > eng::Texture2D::kMaxSide ||
        image->height > eng::Texture2D::kMaxSide ||
        image->rgba.size() != static_cast<std::size_t>(image->width) * image->height * 4)
        fuzz::fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check(eng::decodeImage(data, size));
    // Each decoder on its own too, whether or not it recognises the first bytes.
    check(eng::ImageDecoder::png().decode(data, size));
    check(eng::ImageDecoder::webp().decode(data, size));
    return 0;
}
