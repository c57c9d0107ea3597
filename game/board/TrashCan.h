#pragma once
// The trash can left of the tray: a slot, a lid and a bin that open when a die is dragged over
// them and close again, and the price of throwing a die away.
#include "board/PowerUpControl.h"

namespace board {

/// The trash can in the board layer.
class TrashCan : public PowerUpControl {
public:
    /// What a throw costs.
    static constexpr int kPrice = 100;
    /// The slot's tag.
    static constexpr int kSlotTag = 32;
    /// A thrown die flies into the lid in this time, comes back to its slot in the next, and is
    /// then redrawn.
    static constexpr float kFlightSeconds = 2.0f / 55.0f;
    static constexpr float kReturnSeconds = 0.01f;

    /// Builds the slot, the lid, the bin and the price; `screenLeft` is the screen's left edge in the
    /// board layer and `trayY` the tray row's centre.
    void build(eng::Node* boardLayer, float screenLeft, float trayY);

    eng::Sprite* getLid() const { return pictures.empty() ? nullptr : pictures[0].get(); }
    eng::Sprite* getBin() const { return pictures.size() < 2 ? nullptr : pictures[1].get(); }
    float getTrashX() const { return trashX; }
    float getLidY() const { return lidY; }
    float getBinY() const { return binY; }
    /// The slot's bounding box: touching it opens the lid.
    eng::Rect getSlotBox() const;
    /// The slot's box grown 30 down, 30 right and 30 up: a die over the open trash stays over it
    /// until it leaves this.
    eng::Rect getGrownBox() const;

    /// Opens the lid: it hops, lifts by 25 and tilts back by 50 degrees; the bin squashes.
    void applyTrashButtonAnimation();
    /// Closes the lid and snaps lid and bin back to rest at the end.
    void stopTrashButtonAnimation();

    /// One unit of the lid's animations, 1/55 s.
    static constexpr float kUnit = 1.0f / 55.0f;

protected:
    float side() const override { return -1; }

private:
    float trashX = 0;
    float lidY = 0;
    float binY = 0;
};

}  // namespace board
