#pragma once
// A picture in memory, ready for the renderer: premultiplied RGBA, sized in pixels.
#include <cstdint>
#include <memory>
#include <vector>

#include "eng/Geometry.h"
#include "eng/Ref.h"

namespace eng {

/// A texture. Pixels are kept premultiplied; the drawing backend uploads them when first needed.
class Texture2D : public Ref {
public:
    /// A texture from straight-alpha RGBA bytes (premultiplied on the way in, unless already so).
    static Texture2D* createWithRGBA(const std::uint8_t* rgba, int width, int height, bool premultiplied = false);
    bool initWithRGBA(const std::uint8_t* rgba, int width, int height, bool premultiplied);
    ~Texture2D() override;

    int getPixelsWide() const { return width; }
    int getPixelsHigh() const { return height; }
    /// The size in design units: pixels divided by the director's content scale factor.
    Size getContentSize() const;
    /// Replaces a rectangle of pixels (straight alpha), for glyph atlases that grow while in use.
    void updateRegion(int x, int y, int w, int h, const std::uint8_t* rgba);
    /// The premultiplied pixels, top row first.
    const std::vector<std::uint8_t>& getPixels() const { return pixels; }
    /// Bumped whenever the pixels change, so the backend knows to upload again.
    unsigned getGeneration() const { return generation; }

    /// Storage the drawing backend hangs on a texture (its GPU handle); freed with the texture.
    struct BackendData {
        virtual ~BackendData() = default;
    };
    BackendData* getBackendData() const { return backendData.get(); }
    void setBackendData(std::unique_ptr<BackendData> data) const { backendData = std::move(data); }

    Texture2D() = default;

private:
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    unsigned generation = 0;
    mutable std::unique_ptr<BackendData> backendData;
};

}  // namespace eng
