#pragma once
// A picture as a widget: a frame or an image file, plain or stretched as nine-slice with cap
// insets, and touchable like any widget (the game's slots, row backgrounds and plain buttons).
#include <string>

#include "eng/Sprite.h"
#include "eng/Widget.h"

namespace eng {

/// A widget showing one picture that fills its content size.
class ImageView : public Widget {
public:
    /// An image view without a picture.
    static ImageView* create();
    /// An image view of `image` (a file, or a sheet frame with PLIST); null when it cannot be found.
    static ImageView* create(const std::string& image, TextureResType type = TextureResType::LOCAL);
    bool init() override;
    bool init(const std::string& image, TextureResType type);

    /// Shows `image`; false (the old picture kept) when it cannot be found. The content size
    /// becomes the picture's unless a size was set.
    bool loadTexture(const std::string& image, TextureResType type = TextureResType::LOCAL);
    /// Stretches the picture as nine-slice (the corners keep their size) instead of scaling it.
    void setScale9Enabled(bool value);
    bool isScale9Enabled() const { return scale9Enabled; }
    /// The part of the picture that stretches, in its design units from its top-left corner; an
    /// empty rectangle (the default) takes the middle third.
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return capInsets; }
    /// Sets the size the picture fills.
    void setContentSize(const Size& size) override;
    /// The sprite that draws the picture.
    Sprite* getRenderer() const { return picture.get(); }

    ImageView() = default;

protected:
    /// The picture always shows the widget's colour and opacity, whatever the cascade flags say
    /// about the children the game adds.
    void updateColor() override;

private:
    void layoutPicture();

    RefPtr<Sprite> picture;
    bool scale9Enabled = false;
    bool hasCustomSize = false;
    Rect capInsets;
};

}  // namespace eng
