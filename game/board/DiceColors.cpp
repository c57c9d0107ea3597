/*
 * Turns the colour numbers that DiceFace picks for a kind and value into real colours of a given
 * theme.
 */
#include "board/DiceColors.h"

#include "board/DiceFace.h"

namespace board {

eng::Color3B getDiceColor(const ThemeProperty& theme, DICE_TYPE type, DICE_LEVEL level) {
    const int number = diceBodyColorNumber(type, level);
    // kWhiteBody is −1 and no theme colour, so it must not reach colorAt().
    return number == kWhiteBody ? eng::Color3B::WHITE : theme.colorAt(number);
}

eng::Color3B getDotColor(const ThemeProperty& theme, DICE_TYPE type, DICE_LEVEL level) {
    return theme.colorAt(dotColorNumber(type, level));
}

}  // namespace board
