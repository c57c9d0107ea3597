/*
 * Maps a die's kind and value to a colour number, then has the theme turn that number into a
 * colour. Sevens are settled before the kind is looked at, so plain and coloured sevens look
 * alike.
 */
#include "core/DiceColors.h"

namespace dice {

namespace {

constexpr int kFirstColoredBody = 22;  // color22 is the body of a coloured one, up to color27 for a six
constexpr int kPlainBody = 16;
constexpr int kColoredDots = 28;
constexpr int kPlainDots = 29;
constexpr int kSevenDots = 30;

}  // namespace

int diceBodyColorNumber(DICE_TYPE type, DICE_LEVEL level) {
    if (level == DICE_LEVEL_SEVEN) return kWhiteBody;
    if (type != DICE_TYPE_COLORED) return kPlainBody;
    // A coloured three gives 22 + (3 - 1) = 24; a value outside one to six, such as
    // DICE_LEVEL_NONE, falls through to 22.
    if (level >= DICE_LEVEL_ONE && level <= DICE_LEVEL_SIX) return kFirstColoredBody + (level - DICE_LEVEL_ONE);
    return kFirstColoredBody;
}

int dotColorNumber(DICE_TYPE type, DICE_LEVEL level) {
    if (level == DICE_LEVEL_SEVEN) return kSevenDots;
    return type == DICE_TYPE_COLORED ? kColoredDots : kPlainDots;
}

eng::Color3B getDiceColor(const ThemeProperty& theme, DICE_TYPE type, DICE_LEVEL level) {
    const int number = diceBodyColorNumber(type, level);
    // kWhiteBody is -1 and stands for no theme colour, so it is caught before the lookup.
    return number == kWhiteBody ? eng::Color3B::WHITE : theme.colorAt(number);
}

eng::Color3B getDotColor(const ThemeProperty& theme, DICE_TYPE type, DICE_LEVEL level) {
    return theme.colorAt(dotColorNumber(type, level));
}

}  // namespace dice
