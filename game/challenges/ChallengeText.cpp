/*
 * Makes a centred, opaque label and adds it to the parent; with a null parent the label comes back
 * unattached, without its colour, alignment or position set.
 */
#include "challenges/ChallengeText.h"

#include "app/RLabel.h"

namespace challenges {

eng::Label* addText(eng::Node* parent, const std::string& text, const char* font, float size, const eng::Color3B& color,
                    const eng::Vec2& at) {
    eng::Label* label = RLabel::create(text, font, size);
    if (!label || !parent) return label;
    label->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    label->setHorizontalAlignment(eng::TextHAlignment::CENTER);
    label->setTextColor(eng::Color4B(color, 255));
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

}  // namespace challenges
