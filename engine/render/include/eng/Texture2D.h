#pragma once
// A picture in memory, ready for the renderer: premultiplied RGBA, sized in pixels.
//
// Once the drawing backend has the pixels on the GPU, the copy in memory of a picture read from a
// file is dropped (the driver keeps its own); it is read from the file again if a backend needs
// it once more (a new drawing context). Pictures made by the program, and those that change while
// in use (the glyph pages of fonts), keep theirs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eng/Geometry.h"
#include "eng/Image.h"
#include "eng/Ref.h"

namespace eng {

/// A texture. Pixels are kept premultiplied; the drawing backend uploads them when first needed.
class Texture2D : public Ref {
public:
    /// How the GPU holds the pixels: 8 bits a channel, or 16 bits a texel for pictures that look
    /// the same with fewer (dithered as they are packed, so that smooth shades do not band).
    using StorageFormat = PixelLayout;

    /// The widest and tallest texture accepted (what every phone GPU the game targets can hold).
    static constexpr int kMaxSide = 8192;

    /// A texture from straight-alpha RGBA bytes (premultiplied on the way in, unless already so);
    /// null when the size is empty or larger than kMaxSide, or there are no bytes.
    static Texture2D* createWithRGBA(const std::uint8_t* rgba, int width, int height, bool premultiplied = false);
    /// A texture from a decoded image (copied, premultiplied unless it is already); null when
    /// the image is empty.
    static Texture2D* createWithImage(const Image& image);
    /// A texture that takes over the decoded image's pixels without copying them; a packed image
    /// gives a texture of its storage format that holds its pixels packed.
    static Texture2D* createWithImage(Image&& image);
    /// A texture of grey and alpha, all transparent, that keeps its pixels and changes through
    /// updateRegion (a glyph page); `greyAlpha`, when given, holds its first pixels (two bytes each).
    static Texture2D* createGreyAlpha(int width, int height, const std::uint8_t* greyAlpha = nullptr);
    /// A texture that the renderer draws into (a render texture); its pixels live only on the GPU and
    /// start transparent. Its rows are kept top row first like every other texture's.
    static Texture2D* createRenderTarget(int width, int height);
    /// Fills the texture as createWithRGBA describes; false (and nothing changed) on a bad size.
    bool initWithRGBA(const std::uint8_t* rgba, int width, int height, bool premultiplied);
    /// Makes the texture a render target as createRenderTarget describes.
    bool initAsRenderTarget(int width, int height);
    ~Texture2D() override;

    /// The size in pixels.
    int getPixelsWide() const { return width; }
    int getPixelsHigh() const { return height; }
    /// The size in design units: pixels divided by the content scale factor.
    Size getContentSize() const;
    /// Whether the renderer draws into this texture (its CPU pixels are empty).
    bool isRenderTarget() const { return renderTarget; }
    /// Replaces a rectangle of pixels (straight alpha, `w` pixels a row), for glyph atlases that grow
    /// while in use; the part outside the texture is ignored. The texture keeps its pixels from then on.
    /// A grey-and-alpha texture takes the red of each pixel as its grey. Other packed ones ignore it.
    void updateRegion(int x, int y, int w, int h, const std::uint8_t* rgba);
    /// The premultiplied pixels, top row first (empty once dropped after the upload): RGBA bytes,
    /// or 16-bit texels of the storage format when isPacked.
    const std::vector<std::uint8_t>& getPixels() const { return pixels; }
    /// Whether the pixels in memory are packed in the storage format already (pictures packed
    /// as they were decoded, so that the 8-bit picture is never held beside the GPU's copy).
    bool isPacked() const { return packed; }
    /// Whether no texel is at all transparent (a quad of it at full opacity hides what is below).
    bool isOpaque() const { return opaque; }

    /// The file the pixels came from, so that they can be read again after they were dropped.
    void setSourceFile(const std::string& fullPath) { sourceFile = fullPath; }
    const std::string& getSourceFile() const { return sourceFile; }
    /// The band of the file's rows the texture holds, centred on the picture's middle (0: all of
    /// them), so that reading it again cuts it the same way.
    void setSourceRows(int rows) { sourceRows = rows; }
    int getSourceRows() const { return sourceRows; }

    /// How the GPU is to hold the pixels (RGBA8888 unless set); set it before the first upload.
    void setStorageFormat(StorageFormat value) { storageFormat = value; }
    StorageFormat getStorageFormat() const { return storageFormat; }
    /// Bytes a texel takes on the GPU in `format`.
    static int bytesPerTexel(StorageFormat format) { return format == StorageFormat::RGBA8888 ? 4 : 2; }
    int getBytesPerTexel() const { return bytesPerTexel(storageFormat); }
    /// Keeps the pixels in memory after the upload (pictures that change while in use).
    void setKeepsPixels(bool value) { keepsPixels = value; }
    /// Whether the pixels stay in memory after the upload: they do unless they can be read again
    /// from their file.
    bool isKeepingPixels() const { return keepsPixels || sourceFile.empty() || renderTarget; }
    /// Called by the backend once the GPU holds the pixels: drops the copy in memory unless the
    /// texture keeps it.
    void pixelsUploaded() const;
    /// Makes sure the pixels are in memory, reading them from the file again if they were
    /// dropped; false when they are not there and cannot be read.
    bool restorePixels() const;
    /// Bumped whenever the pixels change, so the backend knows to upload again.
    unsigned getGeneration() const { return generation; }

    /// The band of rows changed since the backend last took them (`count` 0 when none).
    struct RowBand {
        int first = 0;
        int count = 0;
    };
    /// Hands the changed rows to the backend and forgets them (the backend uploads them next).
    RowBand takeChangedRows() const;

    /// Storage the drawing backend hangs on a texture (its GPU handle); freed with the texture.
    struct BackendData {
        virtual ~BackendData() = default;
    };
    /// What the backend hung on the texture (null until it drew it).
    BackendData* getBackendData() const { return backendData.get(); }
    void setBackendData(std::unique_ptr<BackendData> data) const { backendData = std::move(data); }

    /// How many texture pixels stand for one design unit. Textures sit below the director, so the
    /// director's factor is mirrored here.
    static void setContentScaleFactor(float factor);
    static float getContentScaleFactor();

    /// An empty texture; the create functions are the way to make one.
    Texture2D() = default;

private:
    int width = 0, height = 0;
    bool renderTarget = false;
    bool opaque = false;
    bool keepsPixels = false;
    bool packed = false;
    StorageFormat storageFormat = StorageFormat::RGBA8888;
    std::string sourceFile;
    int sourceRows = 0;
    // Dropped and read back while the texture itself stays the same picture.
    mutable std::vector<std::uint8_t> pixels;
    unsigned generation = 0;
    mutable RowBand changedRows;
    mutable std::unique_ptr<BackendData> backendData;
};

/// Turns straight-alpha RGBA bytes into premultiplied ones, in place; true when every pixel was
/// fully opaque (and so nothing changed).
bool premultiplyAlpha(std::uint8_t* rgba, std::size_t pixelCount);

/// Packs premultiplied RGBA rows (top row first) into 16-bit texels of `format` (RGB565 or
/// RGBA5551, as GL's UNSIGNED_SHORT_5_6_5 and _5_5_5_1 lay them out), with an ordered dither so
/// that smooth shades keep their look instead of breaking into bands. With one bit of alpha, a
/// texel is kept where the pixel is at least half opaque, at its full colour. Empty for RGBA8888.
/// `firstRow` is the row of the whole picture the rows start at, so that strips packed one by one
/// dither as the whole would.
std::vector<std::uint16_t> packSixteenBits(const std::uint8_t* rgba, int width, int height, Texture2D::StorageFormat format,
                                           int firstRow = 0);

}  // namespace eng
