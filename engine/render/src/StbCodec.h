#pragma once
// The engine's only doorway to stb_image_write (the PNG writer of screenshots), whose code is
// compiled privately into StbCodec.cpp so that no other library's copy can clash with ours.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng::stb {

/// Encodes RGBA rows as PNG bytes; empty on failure.
std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height);

}  // namespace eng::stb
