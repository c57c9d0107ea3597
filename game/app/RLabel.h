#pragma once
// The game's text label: a TrueType font from "fonts/", centred both ways.
#include <string>

#include "eng/Label.h"

/// A label of the game.
class RLabel : public eng::Label {
public:
    /// A label of `text` in the font file "fonts/<font>" at `size`; null when the font is missing.
    static RLabel* create(const std::string& text, const std::string& font, float size);
    bool init(const std::string& text, const std::string& font, float size);
};
