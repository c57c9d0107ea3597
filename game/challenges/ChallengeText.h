#pragma once
// The labels of the challenge screens: centred text in one of the game's fonts, added where it
// goes. A missing font leaves the label out (and the caller with null), as everywhere in the game.
#include <string>

#include "eng/Label.h"

namespace challenges {

/// A label of `text` in "fonts/<font>" at `size` in `color`, centred on `at` in `parent`; null,
/// and nothing added, when the font is missing.
eng::Label* addText(eng::Node* parent, const std::string& text, const char* font, float size, const eng::Color3B& color,
                    const eng::Vec2& at);

}  // namespace challenges
