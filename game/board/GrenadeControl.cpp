#include "board/GrenadeControl.h"

namespace board {

namespace {

/// Theme images of the slot and the icon.
constexpr int kSlotImage = 2;
constexpr int kIconImage = 10;
constexpr float kSlotInset = 40;
constexpr float kIconInset = 50;
/// The price row starts this far left of the right edge.
constexpr float kPriceInset = 100;

}  // namespace

void GrenadeControl::build(eng::Node* boardLayer, float screenRight, float trayY) {
    const float rightEdge = screenRight - kEdgeClearance;
    buildSlotAndPrice(boardLayer, kSlotImage, eng::Vec2(rightEdge - kSlotInset, trayY), kSlotTag,
                      rightEdge - kPriceInset, trayY, std::to_string(kPrice));
    grenadeHomePoint = eng::Vec2(rightEdge - kIconInset, trayY);
    slot->setName("grenadeSlot");
    addPicture(boardLayer, kIconImage, 0, grenadeHomePoint, eng::Vec2::ANCHOR_MIDDLE)->setName("grenadeIcon");
}

}  // namespace board
