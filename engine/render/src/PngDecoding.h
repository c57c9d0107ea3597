#pragma once
// PNG decoding through libspng, a decoder that is fuzzed where it is made and checks every chunk.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "eng/Image.h"

namespace eng::png {

/// Whether the bytes carry the PNG signature.
bool hasSignature(const std::uint8_t* data, std::size_t size);
/// Decodes a PNG into RGBA (transparency chunks applied, no gamma), readied row by row as `alpha`
/// asks; nothing when damaged or larger than `maxSide` on a side.
std::optional<Image> decode(const std::uint8_t* data, std::size_t size, int maxSide, Alpha alpha);

}  // namespace eng::png
