#pragma once
// The engine's only doorway to stb_image and stb_image_write, whose code is compiled privately
// into StbCodec.cpp so that no other library's copy can clash with ours.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "eng/Image.h"

namespace eng::stb {

/// Whether the bytes carry the PNG signature.
bool isPng(const std::uint8_t* data, std::size_t size);
/// Decodes a PNG into straight RGBA; nothing when damaged or larger than `maxSide` on a side.
std::optional<Image> decodePng(const std::uint8_t* data, std::size_t size, int maxSide);
/// Encodes RGBA rows as PNG bytes; empty on failure.
std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height);

}  // namespace eng::stb
