#pragma once
// Colours as bytes (3 or 4 channels) and as floats.
#include <cstdint>

namespace eng {

struct Color4F;

/// An opaque colour, one byte per channel.
struct Color3B {
    std::uint8_t r = 0, g = 0, b = 0;
    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb) : r(pr), g(pg), b(pb) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    // The type is still incomplete here, so the constants can only be declared and need a
    // definition outside the struct.
    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, GRAY;
};

/// A colour with alpha, one byte per channel.
struct Color4B {
    // A default colour has alpha 0, so it is fully transparent, not opaque black.
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb, std::uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
    constexpr Color4B(Color3B c, std::uint8_t pa) : r(c.r), g(c.g), b(c.b), a(pa) {}
    explicit Color4B(const Color4F& c);
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
    static const Color4B WHITE, BLACK, TRANSPARENT_BLACK;
};

/// A colour with alpha, channels from 0 to 1.
struct Color4F {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color4F() = default;
    constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
    // Dividing by a float avoids integer division: 255 gives 1 and 128 gives about 0.502.
    constexpr explicit Color4F(Color3B c, float pa = 1.0f) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(pa) {}
    constexpr explicit Color4F(Color4B c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    // Compares exactly, so values that differ only by rounding count as different.
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    static const Color4F WHITE, BLACK;
};

/// How far apart two colours read, from 1 (the same) to 21 (black on white): the ratio of their
/// relative luminances, each plus 0.05, as the web's accessibility rules define it.
float contrastRatio(const Color3B& a, const Color3B& b);

}  // namespace eng
