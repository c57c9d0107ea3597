#pragma once
// What the two paid power-ups at the ends of the tray row share: a nine-slice slot, the pictures
// standing on it, and a price tag of a coin icon and a number below it. They slide in from and out
// to their side of the screen together when a game begins and ends.
#include <string>
#include <vector>

#include "eng/ImageView.h"
#include "eng/Label.h"
#include "eng/Sprite.h"

namespace board {

/// One power-up control in the board layer.
class PowerUpControl {
public:
    /// How far the control slides in from and out to its side of the screen.
    static constexpr float kSlideDistance = 100;
    /// How much further in from the screen's edge every part stands than the slot positions of
    /// the layout (edge + 40, edge − 40) put them: there the 130-wide slot ran 25 off the edge on
    /// every shape, and its picture with it.
    static constexpr float kEdgeClearance = 30;
    static constexpr float kSlideSeconds = 0.25f;
    /// Scale of the lid, the bin and the grenade icon.
    static constexpr float kButtonScale = 1.4f;

    virtual ~PowerUpControl() = default;

    /// The slot, whose bounding box is the control's hit area.
    eng::ImageView* getSlot() const { return slot.get(); }
    eng::Sprite* getPriceIcon() const { return priceIcon.get(); }
    eng::Label* getPriceLabel() const { return priceLabel.get(); }
    /// The slot and the pictures on it (not the price tag).
    std::vector<eng::Node*> getSlidingParts() const;

    /// Puts every part `side` · 100 beside its rest, transparent, then slides the slot and its
    /// pictures back while fading them in, and fades the price tag in after that.
    void slideIn(float delay);
    /// Slides every part 100 toward its side while fading it out.
    void slideOut();
    /// Fades every part out (the restart).
    void fadeOut(float seconds);

protected:
    /// Builds the slot of theme image `slotImage` centred at `centre` with `tag`, and the price tag
    /// `price` whose row starts at `priceLeft`, below the tray row at `trayY`.
    void buildSlotAndPrice(eng::Node* boardLayer, int slotImage, const eng::Vec2& centre, int tag, float priceLeft,
                           float trayY, const std::string& price);
    /// A themed picture resting at `rest` on the slot, at the power-up scale: tinted, except in
    /// the wood theme.
    eng::Sprite* addPicture(eng::Node* boardLayer, int image, int z, const eng::Vec2& rest, const eng::Vec2& anchor);
    /// −1 for the control at the left end, +1 for the one at the right end.
    virtual float side() const = 0;

    eng::RefPtr<eng::ImageView> slot;
    std::vector<eng::RefPtr<eng::Sprite>> pictures;
    std::vector<eng::Vec2> restPoints;  // of the slot, then of each picture
    eng::RefPtr<eng::Sprite> priceIcon;
    eng::RefPtr<eng::Label> priceLabel;
    std::uint8_t slotOpacity = 255;
};

}  // namespace board
