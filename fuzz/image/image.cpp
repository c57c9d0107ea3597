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

// Premultiplied, no channel can be brighter than its alpha.
void checkPremultiplied(const std::optional<eng::Image>& image) {
    check(image);
    if (!image) return;
    for (std::size_t i = 0; i + 3 < image->rgba.size(); i += 4)
        if (image->rgba[i] > image->rgba[i + 3] || image->rgba[i + 1] > image->rgba[i + 3] || image->rgba[i + 2] > image->rgba[i + 3])
            fuzz::fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check(eng::decodeImage(data, size));
    checkPremultiplied(eng::decodeImage(data, size, eng::Alpha::PREMULTIPLIED));
    // Each decoder on its own too, whether or not it recognises the first bytes.
    check(eng::ImageDecoder::png().decode(data, size));
    check(eng::ImageDecoder::webp().decode(data, size));
    return 0;
}
