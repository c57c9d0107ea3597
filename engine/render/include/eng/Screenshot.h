#pragma once
// Pictures of the screen saved as PNG files.
#include <functional>
#include <string>

#include "eng/Renderer.h"

namespace eng {

/// Screenshots of what the renderer shows.
class Screenshot {
public:
    Screenshot() = delete;

    /// "%lld.png" filled with the current time in milliseconds since 1970.
    static std::string timestampedFileName();
    /// Writes the frame the renderer has just finished to `path` as PNG; false when there are no
    /// pixels or the file cannot be written. Call it from the director's after-draw hook.
    static bool writePng(Renderer& renderer, const std::string& path);
    /// Writes the next frame to `path` once it is drawn, then calls `done` with the outcome (on the
    /// main thread, at the end of that frame). Safe to call from touch and key handlers.
    static void saveNextFrame(Renderer& renderer, const std::string& path, std::function<void(bool)> done = {});
};

}  // namespace eng
