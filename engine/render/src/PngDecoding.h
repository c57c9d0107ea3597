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
/// asks; nothing when damaged or larger than `maxSide` on a side. With `rows` (more than 0), only
/// the rows from `top` on, that many of them, are kept.
std::optional<Image> decode(const std::uint8_t* data, std::size_t size, int maxSide, Alpha alpha, int top = 0, int rows = 0);
/// The size the file's header states; false when there is none.
bool readSize(const std::uint8_t* data, std::size_t size, int& width, int& height);

}  // namespace eng::png
