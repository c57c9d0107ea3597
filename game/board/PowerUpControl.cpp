/*
 * Builds a power-up's slot, pictures and price tag as separate nodes of the board layer and
 * animates them as a group. `buildSlotAndPrice` has to run before `addPicture`, because it
 * restarts `restPoints` with the slot's position and each picture then appends its own. `slideIn`
 * pairs that list by index with `getSlidingParts`. The parts are created transparent and first
 * show when `slideIn` fades them up.
 */
#include "board/PowerUpControl.h"

#include "app/RLabel.h"
#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/Actions.h"

namespace board {

namespace {

constexpr float kSlotSide = 130;
/// Theme image 12: the small coin bag of the price tags.
constexpr int kPriceIconImage = 12;
constexpr float kPriceIconScale = 0.5f;
constexpr float kPriceIconInset = 5;
constexpr float kPriceIconDrop = 83;
constexpr float kPriceLabelDrop = 84;
constexpr float kPriceLabelGap = 1;
constexpr const char* kPriceFont = "OpenSans-Bold.ttf";
constexpr float kPriceFontSize = 25;
constexpr float kPriceKerning = 1;
constexpr std::uint8_t kOpaque = 255;

// Falls back to an empty sprite when the theme has no such frame, so callers can set scale and
// position without testing for null.
eng::Sprite* themedSprite(int image) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(ThemeSelector::getInstance()->getImageName(image));
    return sprite ? sprite : eng::Sprite::create();
}

}  // namespace

// The slot comes first and the pictures follow in the order they were added, the same order as
// `restPoints`. The price tag is left out because `slideIn` fades it without moving it.
std::vector<eng::Node*> PowerUpControl::getSlidingParts() const {
    std::vector<eng::Node*> parts{slot.get()};
    for (const auto& picture : pictures) parts.push_back(picture.get());
    return parts;
}

void PowerUpControl::buildSlotAndPrice(eng::Node* boardLayer, int slotImage, const eng::Vec2& centre, int tag,
                                       float priceLeft, float trayY, const std::string& price) {
    RGame* game = RGame::getInstance();
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    slot = eng::ImageView::create(ThemeSelector::getInstance()->getImageName(slotImage), eng::TextureResType::PLIST);
    if (!slot) slot = eng::ImageView::create();
    slot->setScale9Enabled(true);
    slot->setContentSize({kSlotSide, kSlotSide});
    slot->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    slot->setPosition(centre);
    slot->setTouchEnabled(true);
    slot->setTag(tag);
    slot->setColor(theme.color4);
    // Kept because the slot itself is set to 0 next; `slideIn` fades it up to this value, not to
    // full opacity.
    slotOpacity = static_cast<std::uint8_t>(theme.opacity);
    slot->setOpacity(0);
    boardLayer->addChild(slot);

    priceIcon = themedSprite(kPriceIconImage);
    priceIcon->setScale(kPriceIconScale);
    // Read after `setScale`, because the bounding box includes the scale: a picture 60 wide
    // measures 30 here. The icon is placed by its centre, hence the half width in its position.
    const float iconWidth = priceIcon->getBoundingBox().size.width;
    priceIcon->setPosition(priceLeft + kPriceIconInset + iconWidth / 2, trayY - kPriceIconDrop);
    priceIcon->setOpacity(0);
    boardLayer->addChild(priceIcon);

    priceLabel = RLabel::create(price, kPriceFont, kPriceFontSize);
    // If the game's own label cannot be made, a plain engine label takes its place. Should that
    // fail as well, `priceLabel` stays null, which is why the animations test for it.
    if (!priceLabel) priceLabel = eng::Label::create(price, kPriceFont, kPriceFontSize);
    if (priceLabel) {
        priceLabel->setHorizontalAlignment(eng::TextHAlignment::LEFT);
        priceLabel->setAnchorPoint(eng::Vec2(0, 0.5f));
        priceLabel->setAdditionalKerning(kPriceKerning);
        priceLabel->setTextColor(eng::Color4B(theme.color32, kOpaque));
        priceLabel->setPosition(priceLeft + iconWidth + kPriceLabelGap, trayY - kPriceLabelDrop);
        priceLabel->setOpacity(0);
        boardLayer->addChild(priceLabel);
    }
    // Assigns a fresh list holding the slot alone, so pictures added earlier would lose their
    // places in it.
    restPoints = {slot->getPosition()};
}

eng::Sprite* PowerUpControl::addPicture(eng::Node* boardLayer, int image, int z, const eng::Vec2& rest,
                                        const eng::Vec2& anchor) {
    RGame* game = RGame::getInstance();
    eng::Sprite* picture = themedSprite(image);
    picture->setAnchorPoint(anchor);
    picture->setPosition(rest);
    picture->setScale(kButtonScale);
    // Wood pictures keep their own colours; in other themes they take the theme's tint.
    if (game->getThemeId() != GAME_THEME_WOOD) picture->setColor(game->getSEL_ThemeProperty().color32);
    picture->setOpacity(0);
    boardLayer->addChild(picture, z);
    // This list and `restPoints` must grow together, or `slideIn` would send pictures to each
    // other's places.
    pictures.emplace_back(picture);
    restPoints.push_back(rest);
    return picture;
}

void PowerUpControl::slideIn(float delay) {
    const eng::Vec2 offset(side() * kSlideDistance, 0);
    const std::vector<eng::Node*> parts = getSlidingParts();
    for (std::size_t i = 0; i < parts.size() && i < restPoints.size(); ++i) {
        eng::Node* part = parts[i];
        const std::uint8_t target = part == slot.get() ? slotOpacity : kOpaque;
        // Ends any slide or fade still running, which would otherwise compete with the new one
        // over position and opacity.
        part->stopAllActions();
        // Starts from the stored rest point, not from where the part is now, so repeated slides do
        // not add up.
        part->setPosition(restPoints[i] + offset);
        part->setOpacity(0);
        part->runAction(eng::Sequence::create(
            eng::DelayTime::create(delay),
            eng::Spawn::create(eng::MoveTo::create(kSlideSeconds, restPoints[i]), eng::FadeTo::create(kSlideSeconds, target))));
    }
    for (eng::Node* price : {static_cast<eng::Node*>(priceIcon.get()), static_cast<eng::Node*>(priceLabel.get())}) {
        if (!price) continue;
        price->stopAllActions();
        price->setOpacity(0);
        price->runAction(eng::Sequence::create(eng::DelayTime::create(delay + kSlideSeconds),
                                               eng::FadeTo::create(kSlideSeconds, kOpaque)));
    }
}

// The move is relative, so a part caught halfway through sliding in leaves from where it is,
// without a jump. The price tag travels along this time.
void PowerUpControl::slideOut() {
    const eng::Vec2 offset(side() * kSlideDistance, 0);
    std::vector<eng::Node*> parts = getSlidingParts();
    parts.push_back(priceIcon.get());
    parts.push_back(priceLabel.get());
    for (eng::Node* part : parts) {
        if (!part) continue;
        part->stopAllActions();
        part->runAction(eng::Spawn::create(eng::MoveBy::create(kSlideSeconds, offset), eng::FadeTo::create(kSlideSeconds, 0)));
    }
}

// Only the opacity changes: the parts fade where they stand and remain in the layer.
void PowerUpControl::fadeOut(float seconds) {
    std::vector<eng::Node*> parts = getSlidingParts();
    parts.push_back(priceIcon.get());
    parts.push_back(priceLabel.get());
    for (eng::Node* part : parts)
        if (part) part->runAction(eng::FadeTo::create(seconds, 0));
}

}  // namespace board
