/*
 * Places the trash slot with its price and a separate lid and bin at the left edge of the screen,
 * and animates the two pictures. build() works out the resting positions that the closing
 * animation later returns to. Opening moves the lid relative to where it stands, while closing
 * stops whatever is running, steers to absolute positions and finally sets the exact resting pose,
 * so an interrupted opening leaves no drift.
 */
#include "board/TrashCan.h"

#include "eng/Actions.h"

namespace board {

namespace {

/// Theme images of the slot, the lid and the bin.
constexpr int kSlotImage = 1;
constexpr int kLidImage = 8;
constexpr int kBinImage = 9;
constexpr int kLidZ = 22;
constexpr float kSlotInset = 40;
constexpr float kTrashInset = 50;
/// How far the lid and the bin stand apart from the line between them.
constexpr float kLidGap = 0.8f;
constexpr float kGrowDown = 30, kGrowRight = 30, kGrowUp = 30;

// The lid's hop when it opens and closes, and how it tilts.
constexpr float kHopUp = 16;
constexpr float kOpenLift = 15;
constexpr float kOpenRaise = 10;
constexpr float kOpenTilt = -50;
constexpr float kCloseTilt = 40;
constexpr float kCloseLift = 15;
constexpr float kSquash = 0.3f;
constexpr float kCloseSquash = 0.5f;

// With the anchor at the middle of the bottom edge, a position is where a picture's base stands;
// the heights worked out in build() depend on this.
const eng::Vec2 kAnchorBottom(0.5f, 0);

}  // namespace

void TrashCan::build(eng::Node* boardLayer, float screenLeft, float trayY) {
    const float leftEdge = screenLeft + kEdgeClearance;
    buildSlotAndPrice(boardLayer, kSlotImage, eng::Vec2(leftEdge + kSlotInset, trayY), kSlotTag, leftEdge, trayY,
                      std::to_string(kPrice));
    slot->setName("trashSlot");
    trashX = leftEdge + kTrashInset;
    eng::Sprite* lid = addPicture(boardLayer, kLidImage, kLidZ, eng::Vec2::ZERO, kAnchorBottom);
    eng::Sprite* bin = addPicture(boardLayer, kBinImage, kLidZ, eng::Vec2::ZERO, kAnchorBottom);
    const float lidHeight = lid->getContentSize().height;
    const float binHeight = bin->getContentSize().height;
    // Lowering the line by half the lid's height centres the whole stack of bin and lid on trayY.
    // At kButtonScale the bin's top ends 0.8 below the lid's base position less another 0.8, a gap
    // of 1.6 in all.
    const float between = trayY - 0.5f * lidHeight * kButtonScale;
    lidY = between + 0.5f * binHeight * kButtonScale + kLidGap;
    binY = between - kLidGap - 0.5f * binHeight * kButtonScale;
    lid->setName("trashLid");
    bin->setName("trashBin");
    lid->setPosition(trashX, lidY);
    bin->setPosition(trashX, binY);
    // Read only after setPosition, since both pictures were added at zero.
    restPoints[1] = lid->getPosition();
    restPoints[2] = bin->getPosition();
}

eng::Rect TrashCan::getSlotBox() const { return slot ? slot->getBoundingBox() : eng::Rect(); }

// Widens the slot's box to the right, below and above, but not to the left. A box at (10, 100) of
// 80 x 80 becomes one at (10, 70) of 110 x 140.
eng::Rect TrashCan::getGrownBox() const {
    const eng::Rect box = getSlotBox();
    return eng::Rect(box.origin.x, box.origin.y - kGrowDown, box.size.width + kGrowRight,
                     box.size.height + kGrowDown + kGrowUp);
}

void TrashCan::applyTrashButtonAnimation() {
    eng::Sprite* lid = getLid();
    eng::Sprite* bin = getBin();
    if (!lid || !bin) return;
    const float s = kButtonScale;
    const float u = kUnit;
    // The moves are relative, so the lid should be at rest when this starts: 16 up, 16 down, 15 up
    // and 10 up leave it 25 above lidY, tilted by -50. Lid and bin both take 14 units, so they
    // finish together.
    lid->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(2 * u, s + kSquash), eng::MoveBy::create(2 * u, eng::Vec2(0, kHopUp))),
        eng::MoveBy::create(4 * u, eng::Vec2(0, -kHopUp)), eng::MoveBy::create(2 * u, eng::Vec2(0, kOpenLift)),
        eng::Spawn::create(eng::MoveBy::create(2 * u, eng::Vec2(0, kOpenRaise)), eng::RotateTo::create(6 * u, kOpenTilt),
                           eng::ScaleTo::create(6 * u, s, s))));
    bin->runAction(eng::Sequence::create(eng::ScaleTo::create(2 * u, s + kSquash),
                                         eng::ScaleTo::create(4 * u, s + kSquash, s), eng::DelayTime::create(2 * u),
                                         eng::ScaleTo::create(6 * u, s, s)));
}

void TrashCan::stopTrashButtonAnimation() {
    eng::Sprite* lid = getLid();
    eng::Sprite* bin = getBin();
    if (!lid || !bin) return;
    // The opening may still be running, and its moves and scales would compete with the closing
    // ones.
    lid->stopAllActions();
    bin->stopAllActions();
    const float s = kButtonScale;
    const float u = kUnit;
    // MoveTo brings the lid to lidY + 15 from any height, so the drop of 15 lands on lidY and the
    // hop of 16 up and down ends there too.
    lid->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(u, s), eng::RotateTo::create(u, kCloseTilt),
                           eng::MoveTo::create(2 * u, eng::Vec2(trashX, lidY + kCloseLift)), eng::RotateTo::create(6 * u, 0)),
        eng::MoveBy::create(2 * u, eng::Vec2(0, -kCloseLift)),
        eng::Spawn::create(eng::ScaleTo::create(2 * u, s + kSquash), eng::MoveBy::create(2 * u, eng::Vec2(0, kHopUp))),
        eng::MoveBy::create(4 * u, eng::Vec2(0, -kHopUp)), eng::ScaleTo::create(3 * u, s)));
    eng::RefPtr<eng::Sprite> lidRef(lid);
    bin->runAction(eng::Sequence::create(
        eng::ScaleTo::create(6 * u, s), eng::DelayTime::create(2 * u), eng::ScaleTo::create(2 * u, s + kSquash),
        eng::ScaleTo::create(4 * u, s + kCloseSquash, s), eng::ScaleTo::create(3 * u, s),
        eng::CallFunc::create([this, lid = lidRef, bin] {
            for (eng::Sprite* part : {lid.get(), bin}) {
                part->setScale(kButtonScale);
                part->setRotation(0);
            }
            lid->setPosition(trashX, lidY);
            bin->setPosition(trashX, binY);
        })));
}

}  // namespace board
