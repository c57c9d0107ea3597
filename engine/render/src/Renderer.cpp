#include "eng/Renderer.h"

namespace eng {

const BlendFunc BlendFunc::PREMULTIPLIED{1, 0x0303};
const BlendFunc BlendFunc::ADDITIVE{1, 1};

void Renderer::deliverCaptures() {
    if (captures.empty()) return;
    std::vector<CaptureCallback> waiting;
    waiting.swap(captures);
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!readPixels(rgba, width, height)) {
        rgba.clear();
        width = height = 0;
    }
    for (auto& done : waiting) done(rgba, width, height);
}

}  // namespace eng
