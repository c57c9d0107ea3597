#pragma once
// The grenade right of the tray: a slot with the grenade icon that the player drags onto a die of
// the grid, and the price of blowing a die away.
#include "board/PowerUpControl.h"

namespace board {

/// The grenade control in the board layer.
class GrenadeControl : public PowerUpControl {
public:
    /// What a blast costs.
    static constexpr int kPrice = 200;
    /// The slot's tag.
    static constexpr int kSlotTag = 33;

    /// Builds the slot, the icon and the price; `screenRight` is the screen's right edge in the
    /// board layer and `trayY` the tray row's centre.
    void build(eng::Node* boardLayer, float screenRight, float trayY);

    eng::Sprite* getIcon() const { return pictures.empty() ? nullptr : pictures[0].get(); }
    /// Where the icon rests on its slot.
    const eng::Vec2& getGrenadeHomePoint() const { return grenadeHomePoint; }

protected:
    float side() const override { return 1; }

private:
    eng::Vec2 grenadeHomePoint;
};

}  // namespace board
