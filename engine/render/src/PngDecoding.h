#pragma once
// PNG decoding through libspng, a decoder that is fuzzed where it is made and checks every chunk.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "eng/Image.h"

namespace eng::png {

/// Whether the bytes carry the PNG signature.
bool hasSignature(const std::uint8_t* data, std::size_t size);
/// Decodes a PNG into straight RGBA (transparency chunks applied, no gamma); nothing when damaged
/// or larger than `maxSide` on a side.
std::optional<Image> decode(const std::uint8_t* data, std::size_t size, int maxSide);

}  // namespace eng::png
