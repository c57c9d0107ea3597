/*
 * Turns the renderer's picture into PNG files, either at once through readPixels or later, through
 * a callback handed to the renderer as a capture request. Both ways end in eng::writePng and
 * report whether the file was written.
 */
#include "eng/Screenshot.h"

#include <chrono>
#include <cstdio>

#include "eng/Image.h"

namespace eng {

std::string Screenshot::timestampedFileName() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const long long milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    char name[32];
    std::snprintf(name, sizeof(name), "%lld.png", milliseconds);
    return name;
}

bool Screenshot::writePng(Renderer& renderer, const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!renderer.readPixels(rgba, width, height)) return false;
    return eng::writePng(path, rgba.data(), width, height);
}

void Screenshot::saveNextFrame(Renderer& renderer, const std::string& path, std::function<void(bool)> done) {
    renderer.requestCapture([path, done = std::move(done)](const std::vector<std::uint8_t>& rgba, int width, int height) {
        // The size is tested first, so a capture with no pixels counts as a failed write without
        // reaching the encoder, and done still hears false.
        const bool written = width > 0 && height > 0 && eng::writePng(path, rgba.data(), width, height);
        if (!written) std::fprintf(stderr, "screenshot: could not write \"%s\"\n", path.c_str());
        if (done) done(written);
    });
}

}  // namespace eng
