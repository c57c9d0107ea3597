/*
 * Keeps the look of the three themes in constant tables and answers lookups into them. For
 * colours, getThemeAt walks the colour table by row and writes the chosen column into a
 * ThemeProperty through colorAt, which turns a number into a field by way of a table of member
 * pointers. For images, an id is searched in the image table, after a check for the one picture
 * that only the white theme has. The selected theme is read from the game object when the caller
 * names none.
 */
#include "core/ThemeSelector.h"

#include <array>

#include "core/RGame.h"

namespace {

/// The colours of one field in the three themes.
struct ThemeColorRow {
    // The order must match the columns of the table below, whose rows are filled by position.
    eng::Color3B dark, white, wood;
};

/// Field `colorN` of every theme, row N.
constexpr std::array<ThemeColorRow, ThemeProperty::kColorCount> kThemeColors{{
    {{25, 29, 42}, {255, 255, 255}, {234, 218, 194}},  // color0
    {{223, 232, 210}, {138, 148, 178}, {67, 34, 0}},  // color1
    {{223, 232, 210}, {138, 148, 178}, {205, 139, 38}},  // color2
    {{52, 59, 81}, {235, 234, 235}, {234, 218, 194}},  // color3
    {{52, 59, 81}, {235, 234, 235}, {255, 255, 255}},  // color4
    {{255, 188, 1}, {138, 148, 178}, {234, 218, 194}},  // color5
    {{223, 232, 210}, {138, 148, 178}, {234, 218, 194}},  // color6
    {{33, 43, 57}, {255, 255, 255}, {75, 37, 0}},  // color7
    {{46, 55, 68}, {180, 103, 245}, {189, 126, 56}},  // color8
    {{25, 29, 42}, {138, 148, 178}, {138, 148, 178}},  // color9
    {{223, 232, 210}, {255, 255, 255}, {234, 218, 194}},  // color10
    {{0, 0, 0}, {138, 148, 178}, {205, 139, 38}},  // color11
    {{107, 251, 194}, {235, 234, 235}, {126, 72, 9}},  // color12
    {{236, 3, 116}, {185, 90, 250}, {113, 57, 0}},  // color13
    {{152, 25, 87}, {152, 25, 87}, {152, 25, 87}},  // color14
    {{70, 166, 255}, {70, 166, 255}, {70, 166, 255}},  // color15
    {{234, 240, 220}, {138, 148, 178}, {138, 148, 178}},  // color16
    {{217, 203, 125}, {253, 138, 14}, {253, 118, 105}},  // color17
    {{252, 251, 171}, {254, 171, 89}, {253, 148, 138}},  // color18
    {{255, 103, 95}, {246, 110, 85}, {246, 110, 85}},  // color19
    {{132, 67, 152}, {180, 103, 245}, {119, 174, 25}},  // color20
    {{36, 40, 52}, {235, 234, 235}, {235, 234, 235}},  // color21
    {{130, 61, 153}, {251, 82, 141}, {251, 82, 141}},  // color22
    {{242, 119, 42}, {185, 90, 250}, {185, 90, 250}},  // color23
    {{237, 76, 94}, {253, 104, 89}, {253, 104, 89}},  // color24
    {{30, 168, 221}, {16, 168, 229}, {16, 168, 229}},  // color25
    {{0, 191, 175}, {133, 184, 30}, {133, 184, 30}},  // color26
    {{242, 196, 45}, {254, 138, 40}, {254, 138, 40}},  // color27
    {{0, 0, 0}, {255, 255, 255}, {255, 255, 255}},  // color28
    {{44, 58, 54}, {255, 255, 255}, {255, 255, 255}},  // color29
    {{237, 242, 224}, {255, 255, 255}, {255, 255, 255}},  // color30
    {{217, 203, 125}, {185, 90, 250}, {185, 90, 250}},  // color31
    {{223, 232, 210}, {138, 148, 178}, {123, 69, 2}},  // color32
}};

// Entry N must point to colorN, since both colorAt overloads and the rows above rely on the
// position. A list shorter than kColorCount would still compile and leave null member pointers at
// its end.
constexpr std::array<eng::Color3B ThemeProperty::*, ThemeProperty::kColorCount> kColorFields{
    &ThemeProperty::color0, &ThemeProperty::color1, &ThemeProperty::color2, &ThemeProperty::color3, &ThemeProperty::color4, &ThemeProperty::color5, &ThemeProperty::color6, &ThemeProperty::color7, &ThemeProperty::color8, &ThemeProperty::color9, &ThemeProperty::color10, &ThemeProperty::color11, &ThemeProperty::color12, &ThemeProperty::color13, &ThemeProperty::color14, &ThemeProperty::color15, &ThemeProperty::color16, &ThemeProperty::color17, &ThemeProperty::color18, &ThemeProperty::color19, &ThemeProperty::color20, &ThemeProperty::color21, &ThemeProperty::color22, &ThemeProperty::color23, &ThemeProperty::color24, &ThemeProperty::color25, &ThemeProperty::color26, &ThemeProperty::color27, &ThemeProperty::color28, &ThemeProperty::color29, &ThemeProperty::color30, &ThemeProperty::color31, &ThemeProperty::color32};

/// Themed image names by id: the dark and white themes share the first name, wood has the second.
struct ThemeImageRow {
    // Ids must be unique: the search stops at the first row that matches.
    int id;
    const char* darkAndWhite;
    const char* wood;
};

// Several ids may share a picture outside wood and still need their own rows. Ids 1 and 2 are both
// "dice.png" in dark and white, but the left and the right rectangle in wood.
constexpr ThemeImageRow kThemeImages[] = {
    {1, "dice.png", "rect-left-dark.png"},
    {2, "dice.png", "rect-right-dark.png"},
    {3, "header_close.png", "close-wood.png"},
    {4, "menu.png", "menu-wood.png"},
    {5, "dice.png", "glossy_dice.png"},
    {6, "dice7_dark.png", "w_7dice_1.png"},
    {7, "dots.png", "wood_dot.png"},
    {8, "trashTop.png", "w_trashTop.png"},
    {9, "trashBottom.png", "w_trashBottom.png"},
    {10, "grenade.png", "w_grenade.png"},
    {11, "moneyBag.png", "w_moneyBag.png"},
    {12, "moneyBag.png", "w_money_bag_dark.png"},
    {13, "trophy.png", "w_trophy.png"},
    {14, "dice.png", "w_home_side_1.png"},
    {15, "dice.png", "w_home_side_2.png"},
    {16, "ring.png", "ring_bg.png"},
    {17, "ring.png", "ring_fg.png"},
    {18, "button_1.png", "w_bottom_but.png"},
    {19, "moreapps-qvt.png", "w_moreapps-qvt.png"},
    {20, "shop_small.png", "w_shop_small.png"},
    {21, "menu.png", "w_menu.png"},
    {22, "palette_white.png", "palette_wood.png"},
    {23, "notification.png", "w_notification.png"},
    {24, "button_1.png", "w_challenge_item.png"},
    {25, "button_1.png", "w_challenge_but.png"},
    {26, "button_1.png", "w-challenge_bg.png"},
    {27, "button_2.png", "w_button_2.png"},
    {28, "button_2.png", "w_button_3.png"},
    {29, "button_2.png", "w_button_4.png"},
    {30, "button_3.png", "w_button_5.png"},
    {31, "but_prg.png", "w_button_1.png"},
};

/// The white theme's own face of a seven, replacing id 6.
constexpr int kSevenFaceId = 6;
// With this name id 6 has three faces: "dice7_dark.png" in dark, "dice7.png" in white and
// "w_7dice_1.png" in wood.
constexpr const char* kWhiteSevenFace = "dice7.png";

}  // namespace

// Indices 0 to 32 reach their own field; -1 or 33 gives color0, so the member table is not read
// past its ends.
const eng::Color3B& ThemeProperty::colorAt(int index) const {
    if (index < 0 || index >= kColorCount) return color0;
    return this->*kColorFields[static_cast<std::size_t>(index)];
}

// The reference is writable, and an index out of range refers to color0, so a caller that assigns
// through it must stay within 0 to 32.
eng::Color3B& ThemeProperty::colorAt(int index) {
    if (index < 0 || index >= kColorCount) return color0;
    return this->*kColorFields[static_cast<std::size_t>(index)];
}

ThemeSelector* ThemeSelector::getInstance() {
    static ThemeSelector instance;
    return &instance;
}

// Starts from the default record and overwrites every colour, so a default such as the differing
// color30 does not survive: dark gets {237, 242, 224} there. The opacity is not in the table and
// stays 255.
ThemeProperty ThemeSelector::getThemeAt(GAME_THEME theme) const {
    ThemeProperty property;
    for (int i = 0; i < ThemeProperty::kColorCount; ++i) {
        const ThemeColorRow& row = kThemeColors[static_cast<std::size_t>(i)];
        // Wood is the fallback, so a stored theme number such as 7 still gives a complete set of
        // colours.
        property.colorAt(i) = theme == GAME_THEME_DARK ? row.dark : theme == GAME_THEME_WHITE ? row.white : row.wood;
    }
    return property;
}

// The theme is read anew at each call, so a name fetched before a theme change must be fetched
// again.
std::string ThemeSelector::getImageName(int id) const { return getImageName(RGame::getInstance()->getThemeId(), id); }

std::string ThemeSelector::getImageName(GAME_THEME theme, int id) {
    // This must come before the search, because row 6 would give the white theme the dark face.
    if (theme == GAME_THEME_WHITE && id == kSevenFaceId) return kWhiteSevenFace;
    for (const ThemeImageRow& row : kThemeImages)
        if (row.id == id) return theme == GAME_THEME_DARK || theme == GAME_THEME_WHITE ? row.darkAndWhite : row.wood;
    return "";
}
