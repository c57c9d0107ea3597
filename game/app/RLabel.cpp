/*
 * Centres the text only after the engine label's own set-up has succeeded; a failed set-up ends
 * init() with false.
 */
#include "app/RLabel.h"

RLabel* RLabel::create(const std::string& text, const std::string& font, float size) {
    return eng::createAutoreleased<RLabel>(text, font, size);
}

bool RLabel::init(const std::string& text, const std::string& font, float size) {
    if (!Label::init(text, font, size)) return false;
    setAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    return true;
}
