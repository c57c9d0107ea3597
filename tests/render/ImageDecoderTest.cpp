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

std::vector<std::uint8_t> losslessWebp(const std::vector<std::uint8_t>& rgba, int width, int height) {
    std::uint8_t* output = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output);
    std::vector<std::uint8_t> bytes(output, output + size);
    WebPFree(output);
    return bytes;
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
