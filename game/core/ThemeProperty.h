#pragma once
// The three looks of the game and the colours each one gives the widgets.
#include <array>

#include "eng/Color.h"

/// The visual themes; the number is what "SEL_THEME" stores.
enum GAME_THEME : int {
    GAME_THEME_DARK = 1,
    GAME_THEME_WHITE = 2,
    /// Wood background picture, leaf garlands and the "w_" images; the default.
    GAME_THEME_WOOD = 3,
};

/// A theme's colours, copied by value; a default-constructed record holds the dark colours
/// except `color30`.
struct ThemeProperty {
    /// Number of colours in a record.
    static constexpr int kColorCount = 33;

    /// The opacity the scenes fade the board in to.
    float opacity = 255;
    eng::Color3B color0{25, 29, 42};
    eng::Color3B color1{223, 232, 210};
    eng::Color3B color2{223, 232, 210};
    eng::Color3B color3{52, 59, 81};
    eng::Color3B color4{52, 59, 81};
    eng::Color3B color5{255, 188, 1};
    eng::Color3B color6{223, 232, 210};
    eng::Color3B color7{33, 43, 57};
    eng::Color3B color8{46, 55, 68};
    eng::Color3B color9{25, 29, 42};
    eng::Color3B color10{223, 232, 210};
    eng::Color3B color11{0, 0, 0};
    eng::Color3B color12{107, 251, 194};
    eng::Color3B color13{236, 3, 116};
    eng::Color3B color14{152, 25, 87};
    eng::Color3B color15{70, 166, 255};
    eng::Color3B color16{234, 240, 220};
    eng::Color3B color17{217, 203, 125};
    eng::Color3B color18{252, 251, 171};
    eng::Color3B color19{255, 103, 95};
    eng::Color3B color20{132, 67, 152};
    eng::Color3B color21{36, 40, 52};
    eng::Color3B color22{130, 61, 153};
    eng::Color3B color23{242, 119, 42};
    eng::Color3B color24{237, 76, 94};
    eng::Color3B color25{30, 168, 221};
    eng::Color3B color26{0, 191, 175};
    eng::Color3B color27{242, 196, 45};
    eng::Color3B color28{0, 0, 0};
    eng::Color3B color29{44, 58, 54};
    eng::Color3B color30{223, 232, 210};
    eng::Color3B color31{217, 203, 125};
    eng::Color3B color32{223, 232, 210};

    /// The colour field `color<index>`, by number (for tables and tests); color0 when out of range.
    const eng::Color3B& colorAt(int index) const;
    eng::Color3B& colorAt(int index);
};
