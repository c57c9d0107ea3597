// PNG and WebP files decode to straight RGBA; damaged ones decode to nothing.
#include <gtest/gtest.h>

#include <webp/encode.h>

#include "RenderFixture.h"
#include "eng/Image.h"

namespace eng {
namespace {

// A 3 × 2 picture with distinct corners and one half-transparent pixel.
std::vector<std::uint8_t> samplePixels() {
    return {255, 0, 0, 255,   0, 255, 0, 255,   0, 0, 255, 255,
            255, 255, 0, 128, 0, 0, 0, 0,       10, 20, 30, 255};
}

// A WebP file of the pixels, lossless or lossy.
std::vector<std::uint8_t> webpFile(const std::vector<std::uint8_t>& rgba, int width, int height, bool isLossless) {
    constexpr float kLossyQuality = 80;
    std::uint8_t* output = nullptr;
    const std::size_t size = isLossless ? WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output)
                                        : WebPEncodeRGBA(rgba.data(), width, height, width * 4, kLossyQuality, &output);
    std::vector<std::uint8_t> bytes(output, output + size);
    WebPFree(output);
    return bytes;
}

// Keeps the `rows` rows of `image` from `first` on, cut out of the whole decoded picture: what a band
// decode must give.
void keepRows(Image& image, int first, int rows) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    image.rgba.erase(image.rgba.begin() + static_cast<std::ptrdiff_t>((first + rows) * rowBytes), image.rgba.end());
    image.rgba.erase(image.rgba.begin(), image.rgba.begin() + static_cast<std::ptrdiff_t>(first * rowBytes));
    image.height = rows;
}

std::vector<std::uint8_t> losslessWebp(const std::vector<std::uint8_t>& rgba, int width, int height) {
    return webpFile(rgba, width, height, true);
}

TEST(ImageDecoderTest, PngRoundTripsThroughTheWriterAndTheDecoder) {
    const auto pixels = samplePixels();
    const auto png = encodePng(pixels.data(), 3, 2);
    ASSERT_FALSE(png.empty());
    EXPECT_TRUE(ImageDecoder::png().recognizes(png.data(), png.size()));
    EXPECT_FALSE(ImageDecoder::webp().recognizes(png.data(), png.size()));
    std::optional<Image> image = decodeImage(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->rgba, pixels);
}

TEST(ImageDecoderTest, LosslessWebpDecodesToTheSamePixels) {
    // Fully transparent pixels may keep any colour in lossless WebP, so compare with a visible one.
    auto pixels = samplePixels();
    pixels[16] = pixels[17] = pixels[18] = 0;
    pixels[19] = 255;
    const auto webp = losslessWebp(pixels, 3, 2);
    ASSERT_FALSE(webp.empty());
    EXPECT_TRUE(ImageDecoder::webp().recognizes(webp.data(), webp.size()));
    std::optional<Image> image = decodeImage(webp);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->rgba, pixels);
}

// An 8 × 8 interlaced (Adam7) PNG of interlacedPixels(), made with ImageMagick.
const std::vector<std::uint8_t> kInterlacedPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x06, 0x00, 0x00, 0x01, 0xb3, 0x08, 0x8e, 0x1d, 0x00, 0x00, 0x00,
    0xb7, 0x49, 0x44, 0x41, 0x54, 0x18, 0xd3, 0x05, 0xc1, 0x21, 0x6e, 0x84, 0x40, 0x00, 0x00, 0xc0, 0x81, 0x22,
    0x9a, 0xe0, 0xf1, 0x88, 0x75, 0x2b, 0xdb, 0x6c, 0xea, 0xc8, 0x49, 0x92, 0xf3, 0xbc, 0x61, 0xc5, 0xf5, 0x0b,
    0xdc, 0xa5, 0xa2, 0x0f, 0x38, 0xd5, 0x57, 0xd4, 0x56, 0x81, 0xa4, 0x1e, 0xdd, 0x9f, 0x1c, 0xdb, 0x19, 0x28,
    0xee, 0x6c, 0xec, 0xb6, 0xfb, 0xfe, 0x5d, 0x8c, 0xf8, 0xa3, 0xaa, 0xed, 0x53, 0x65, 0x7f, 0x2e, 0x95, 0xcc,
    0x28, 0x6e, 0xa3, 0xf8, 0x36, 0x8a, 0x47, 0x63, 0x57, 0x31, 0x25, 0x3e, 0x0a, 0x2f, 0xbf, 0x02, 0xf3, 0x3b,
    0xc3, 0x0f, 0xe5, 0x89, 0xa3, 0x91, 0xbb, 0x95, 0xb8, 0x10, 0x0b, 0xf1, 0xd6, 0xc8, 0xdd, 0xc2, 0xa9, 0x30,
    0xdd, 0x98, 0xd6, 0x46, 0xee, 0x0a, 0xa7, 0x1b, 0x97, 0x95, 0xaf, 0xa5, 0xf2, 0x6a, 0x0e, 0xda, 0x39, 0x68,
    0x87, 0xa0, 0xfd, 0x0c, 0xda, 0x14, 0xb4, 0x75, 0xd0, 0x3e, 0x82, 0xb6, 0x6a, 0x64, 0x2b, 0xdd, 0x46, 0x9f,
    0xe8, 0x6b, 0xfa, 0x07, 0xfd, 0x41, 0x7f, 0xa5, 0x9f, 0x1b, 0xd9, 0x42, 0x57, 0x13, 0x1f, 0xa4, 0x83, 0x74,
    0x25, 0xcd, 0xa4, 0x81, 0xb4, 0x35, 0xb2, 0x42, 0x77, 0x10, 0xaf, 0x9c, 0x66, 0xce, 0x03, 0x97, 0x8d, 0x73,
    0xe2, 0x5c, 0xff, 0x03, 0x57, 0x96, 0x3b, 0xe9, 0x42, 0x9b, 0x7a, 0xb1, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
    0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

std::vector<std::uint8_t> interlacedPixels() {
    const std::uint8_t alphas[] = {255, 128, 0, 64, 200, 255, 1, 254};
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 37 % 256), static_cast<std::uint8_t>(y * 53 % 256),
                                     static_cast<std::uint8_t>(x * y * 11 % 256), alphas[(x + y) % 8]});
    return rgba;
}

// Colour noise with an alpha that varies, or none: large enough that the decoders take the file
// in many steps and many rows.
std::vector<std::uint8_t> noisePixels(int width, int height, bool isOpaque) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    std::uint32_t state = 99;
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        rgba[i] = static_cast<std::uint8_t>(state >> 24);
        if (i % 4 == 3) rgba[i] = isOpaque ? 255 : static_cast<std::uint8_t>((i / 4) % 256);
    }
    return rgba;
}

// Asked for premultiplied pixels, every decoder gives what premultiplying its straight pixels
// gives, and says truly whether the picture is opaque; straight pixels stay as the file has them.
TEST(ImageDecoderTest, PremultipliedDecodingMatchesPremultiplyingTheStraightPixels) {
    constexpr int kSide = 256;
    const auto noise = noisePixels(kSide, kSide, false);
    const auto opaqueNoise = noisePixels(kSide, kSide, true);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::vector<std::uint8_t> straight;  // empty: lossy, so only compared with its own straight decoding
        bool isOpaque;
    };
    const Case cases[] = {
        {"small png", encodePng(samplePixels().data(), 3, 2), samplePixels(), false},
        {"interlaced png", kInterlacedPng, interlacedPixels(), false},
        {"large png", encodePng(noise.data(), kSide, kSide), noise, false},
        {"large opaque png", encodePng(opaqueNoise.data(), kSide, kSide), opaqueNoise, true},
        {"large lossless webp", losslessWebp(noise, kSide, kSide), {}, false},
        {"large opaque lossless webp", losslessWebp(opaqueNoise, kSide, kSide), opaqueNoise, true},
        {"lossy webp with alpha", webpFile(noise, kSide, kSide, false), {}, false},
        {"lossy opaque webp", webpFile(opaqueNoise, kSide, kSide, false), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        const std::optional<Image> straight = decodeImage(c.file);
        const std::optional<Image> premultiplied = decodeImage(c.file, Alpha::PREMULTIPLIED);
        ASSERT_TRUE(straight);
        ASSERT_TRUE(premultiplied);
        if (!c.straight.empty()) {
            EXPECT_EQ(straight->rgba, c.straight);
        }
        std::vector<std::uint8_t> expected = straight->rgba;
        premultiplyAlpha(expected.data(), expected.size() / 4);
        EXPECT_TRUE(premultiplied->rgba == expected);
        EXPECT_FALSE(straight->isPremultiplied);
        EXPECT_TRUE(premultiplied->isPremultiplied);
        EXPECT_EQ(straight->isOpaque, c.isOpaque);
        EXPECT_EQ(premultiplied->isOpaque, c.isOpaque);
    }
}

// Asked for a band of rows across the middle, every decoder gives those rows of the whole
// picture (a lossy one within a step, but for its first row), without ever holding the rest.
TEST(ImageDecoderTest, ABandOfMiddleRowsIsTheSameAsThoseRowsOfTheWholePicture) {
    constexpr int kWidth = 64, kHeight = 96, kRows = 41;
    const auto noise = noisePixels(kWidth, kHeight, true);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        int tolerance;
    };
    const Case cases[] = {
        {"png", encodePng(noise.data(), kWidth, kHeight), 0},
        {"interlaced png", kInterlacedPng, 0},
        {"lossless webp", losslessWebp(noise, kWidth, kHeight), 0},
        {"lossy webp", webpFile(noise, kWidth, kHeight, false), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Image> whole = decodeImage(c.file, Alpha::PREMULTIPLIED);
        ASSERT_TRUE(whole);
        const int rows = std::min(kRows, whole->height - 1);
        std::optional<Image> band = decodeImage(c.file, Alpha::PREMULTIPLIED, rows);
        ASSERT_TRUE(band);
        keepRows(*whole, centredBandTop(whole->height, rows), rows);
        ASSERT_EQ(band->height, rows);
        ASSERT_EQ(band->rgba.size(), whole->rgba.size());
        // A lossy band's first row has its colour filled in without the row above it, so it may differ.
        const std::size_t first = c.tolerance > 0 ? static_cast<std::size_t>(kWidth) * 4 : 0;
        int worst = 0;
        for (std::size_t i = first; i < band->rgba.size(); ++i) worst = std::max(worst, std::abs(band->rgba[i] - whole->rgba[i]));
        EXPECT_LE(worst, c.tolerance);
        EXPECT_EQ(band->isOpaque, whole->isOpaque);
    }
    EXPECT_EQ(centredBandTop(kHeight, kRows), 26) << "an even row, where a WebP decoder can start";
    EXPECT_EQ(centredBandTop(kHeight, kHeight + 5), 0);
}

struct DamageCase {
    const char* name;
    std::vector<std::uint8_t> (*damage)(std::vector<std::uint8_t>);
};

std::vector<std::uint8_t> truncated(std::vector<std::uint8_t> bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}
std::vector<std::uint8_t> headerOnly(std::vector<std::uint8_t> bytes) {
    bytes.resize(12);
    return bytes;
}
std::vector<std::uint8_t> scrambledBody(std::vector<std::uint8_t> bytes) {
    for (std::size_t i = 16; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(bytes[i] * 31 + 7);
    return bytes;
}
std::vector<std::uint8_t> empty(std::vector<std::uint8_t>) { return {}; }
std::vector<std::uint8_t> text(std::vector<std::uint8_t>) {
    const std::string t = "this is not a picture";
    return std::vector<std::uint8_t>(t.begin(), t.end());
}

class DamagedFileTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFileTest, GivesNoImage) {
    const auto pixels = testing::solidPixels(16, 16, Color4B(9, 8, 7, 255));
    const auto png = encodePng(pixels.data(), 16, 16);
    const auto webp = losslessWebp(pixels, 16, 16);
    EXPECT_FALSE(decodeImage(GetParam().damage(png))) << "png";
    EXPECT_FALSE(decodeImage(GetParam().damage(webp))) << "webp";
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedFileTest,
                         ::testing::Values(DamageCase{"truncated", truncated}, DamageCase{"headerOnly", headerOnly},
                                           DamageCase{"scrambledBody", scrambledBody}, DamageCase{"empty", empty},
                                           DamageCase{"text", text}),
                         [](const auto& info) { return std::string(info.param.name); });

// The chunks of a PNG file after its eight-byte signature: length, type, data, checksum.
struct PngChunk {
    std::string type;
    std::vector<std::uint8_t> bytes;  // the whole chunk, length and checksum included
};

std::vector<PngChunk> pngChunks(const std::vector<std::uint8_t>& png) {
    std::vector<PngChunk> chunks;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = (std::size_t{png[at]} << 24) | (std::size_t{png[at + 1]} << 16) |
                                   (std::size_t{png[at + 2]} << 8) | png[at + 3];
        const std::size_t end = at + 12 + length;
        chunks.push_back({std::string(png.begin() + at + 4, png.begin() + at + 8),
                          std::vector<std::uint8_t>(png.begin() + at, png.begin() + end)});
        at = end;
    }
    return chunks;
}

// An image-data chunk with no data; its checksum is the CRC-32 of the four letters "IDAT".
const std::vector<std::uint8_t> kEmptyIdat = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};

// `png` with an empty image-data chunk in front of its first one; without its own data when `keepData` is false.
std::vector<std::uint8_t> withEmptyIdat(const std::vector<std::uint8_t>& png, bool keepData) {
    std::vector<std::uint8_t> out(png.begin(), png.begin() + 8);
    bool inserted = false;
    for (const PngChunk& chunk : pngChunks(png)) {
        if (chunk.type == "IDAT" && !inserted) {
            out.insert(out.end(), kEmptyIdat.begin(), kEmptyIdat.end());
            inserted = true;
        }
        if (chunk.type == "IDAT" && !keepData) continue;
        out.insert(out.end(), chunk.bytes.begin(), chunk.bytes.end());
    }
    return out;
}

TEST(ImageDecoderTest, EmptyImageDataChunksAreHandled) {
    const auto pixels = samplePixels();
    const auto png = encodePng(pixels.data(), 3, 2);
    ASSERT_FALSE(png.empty());
    // An empty chunk in front of the data is allowed and changes nothing.
    std::optional<Image> image = decodeImage(withEmptyIdat(png, true));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->rgba, pixels);
    // A file whose only image data is an empty chunk has no picture.
    EXPECT_FALSE(decodeImage(withEmptyIdat(png, false)));
}

TEST(ImageDecoderTest, AHeaderClaimingAHugePictureIsRefused) {
    auto png = testing::solidPng(1, 1, Color4B::WHITE);
    // The IHDR width sits at bytes 16..19; claim 100 000 pixels (its checksum no longer matters:
    // the size check comes first or the checksum fails, and either way there is no image).
    png[16] = 0;
    png[17] = 0x01;
    png[18] = 0x86;
    png[19] = 0xA0;
    EXPECT_FALSE(decodeImage(png));
}

TEST(ImageDecoderTest, WritePngReplacesTheFileAtThePath) {
    testing::ScratchFolder folder;
    const auto pixels = samplePixels();
    const std::string path = folder.file("shot.png");
    ASSERT_TRUE(writePng(path, pixels.data(), 3, 2));
    std::optional<Image> image = decodeImage(FileUtils::getInstance().getDataFromFile(path));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->rgba, pixels);
    EXPECT_FALSE(writePng(folder.file("missing-folder/shot.png"), pixels.data(), 3, 2));
}

}  // namespace
}  // namespace eng
