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
