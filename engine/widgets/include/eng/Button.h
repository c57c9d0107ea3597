#pragma once
// A button: a picture for each state (normal, pressed, disabled), plain or nine-slice, an
// optional title, and a press that zooms the picture a little while the finger is down.
//
// Without a pressed picture the normal one shows while pressed; without a disabled one the normal
// one shows while disabled. Touches are on from the start.
//
// The title's font and size are usually set one after the other, each of which would need a label
// (and a glyph atlas) of its own; so the title label is made when it is first needed: when the
// button joins the stage or is drawn, or when the title label is asked for.
#include <string>

#include "eng/Color.h"
#include "eng/Label.h"
#include "eng/Sprite.h"
#include "eng/Widget.h"

namespace eng {

/// A touchable button.
class Button : public Widget {
public:
    /// Font of titles until setTitleFontName is called.
    static constexpr const char* kDefaultTitleFont = "OpenSans-Bold.ttf";
    /// Size of titles until setTitleFontSize is called.
    static constexpr float kDefaultTitleFontSize = 30;
    /// How much the pressed picture grows until setZoomScale is called.
    static constexpr float kDefaultZoomScale = 0.1f;
    /// How long the pressed zoom takes each way.
    static constexpr float kZoomDuration = 0.1f;

    /// A button without pictures.
    static Button* create();
    /// A button of the given pictures (files, or sheet frames with PLIST); empty names are left
    /// out. Null when the normal picture cannot be found.
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureResType type = TextureResType::LOCAL);
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled, TextureResType type);

    /// Loads the three pictures; false when the normal one cannot be found (the others are optional).
    bool loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    /// Loads the picture of one state; false (the old one kept) when it cannot be found.
    bool loadTextureNormal(const std::string& image, TextureResType type = TextureResType::LOCAL);
    bool loadTexturePressed(const std::string& image, TextureResType type = TextureResType::LOCAL);
    bool loadTextureDisabled(const std::string& image, TextureResType type = TextureResType::LOCAL);

    /// Stretches the pictures as nine-slice instead of scaling them to the content size.
    void setScale9Enabled(bool value);
    bool isScale9Enabled() const { return scale9Enabled; }
    /// The part of each picture that stretches, in its design units from its top-left corner; an
    /// empty rectangle (the default) takes the middle third.
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return capInsets; }
    /// Sets the size the pictures fill.
    void setContentSize(const Size& size) override;

    /// Zooms the picture and title by the zoom scale while pressed.
    void setPressedActionEnabled(bool value) { pressedActionEnabled = value; }
    bool isPressedActionEnabled() const { return pressedActionEnabled; }
    /// How much larger the pressed picture grows (0.1: ten per cent).
    void setZoomScale(float value) { zoomScale = value; }
    float getZoomScale() const { return zoomScale; }

    /// Shows `text` centred on the button.
    void setTitleText(const std::string& text);
    std::string getTitleText() const { return title ? title->getString() : titleText; }
    /// The colour of the title's glyphs.
    void setTitleColor(const Color3B& value);
    const Color3B& getTitleColor() const { return titleColor; }
    /// The title's font file name in "fonts/" (or an absolute path).
    void setTitleFontName(const std::string& name);
    const std::string& getTitleFontName() const { return titleFontName; }
    /// The title's size in design units.
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleFontSize; }
    /// The title label (made now if the title changed since), or null while there is none (no
    /// text yet, or the font cannot be loaded).
    Label* getTitleLabel();

    void setEnabled(bool value) override;
    /// Makes the title label if it is due.
    void onEnter() override;
    /// Makes the title label if it is due, then draws.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    /// The sprite showing the picture of the current state.
    Sprite* getShownPicture() const;

    Button() = default;

protected:
    void onPressStateChanged(bool pressed) override;
    /// The pictures always show the button's colour and opacity, and the title its opacity.
    void updateColor() override;

private:
    bool loadInto(RefPtr<Sprite>& slot, const std::string& image, TextureResType type, int z);
    void layout();
    void showState();
    void buildStaleTitle();
    void zoomTo(float zoom, float seconds);

    RefPtr<Sprite> normalPicture, pressedPicture, disabledPicture;
    RefPtr<Label> title;
    std::string titleText;
    std::string titleFontName = kDefaultTitleFont;
    float titleFontSize = kDefaultTitleFontSize;
    Color3B titleColor = Color3B::WHITE;
    bool scale9Enabled = false;
    bool hasCustomSize = false;
    Rect capInsets;
    bool pressedActionEnabled = false;
    float zoomScale = kDefaultZoomScale;
    float zoom = 1;
    // The title's text, font or size changed since the title label was made.
    bool isTitleStale = false;
};

}  // namespace eng
