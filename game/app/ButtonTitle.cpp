/*
 * Shrinks button titles, alone or beside an icon, to fit inside margins proportional to the
 * button's height; both cases share one width limit, and text is never enlarged.
 */
#include "app/ButtonTitle.h"

#include <algorithm>

#include "eng/Label.h"

namespace buttons {

float widestTitle(float buttonWidth, float buttonHeight, float largestScale) {
    const float room = buttonWidth - 2 * kTitleMarginShare * buttonHeight;
    // Room of 180 at a largest scale of 1.2 allows 150; scales below 1 count as 1.
    return std::max(room, 0.0f) / std::max(largestScale, 1.0f);
}

float fitTitle(eng::Label* title, float buttonWidth, float buttonHeight, float largestScale) {
    if (!title) return 1;
    const float width = title->getContentSize().width;
    const float widest = widestTitle(buttonWidth, buttonHeight, largestScale);
    const float scale = width > widest && width > 0 ? widest / width : 1.0f;
    title->setScale(scale);
    return scale;
}

void placeIconAndCaption(eng::Node* icon, eng::Label* caption, float centreX, float buttonWidth, float buttonHeight,
                         float gap) {
    if (!icon || !caption) return;
    const float iconWidth = icon->getContentSize().width * icon->getScaleX();
    const float widest = widestTitle(buttonWidth, buttonHeight) - iconWidth - gap;
    const float captionWidth = caption->getContentSize().width;
    // Icon and gap can push widest below zero; the caption then gets scale 0, not a negative one.
    const float scale = captionWidth > widest && captionWidth > 0 ? std::max(widest, 0.0f) / captionWidth : 1.0f;
    caption->setScale(scale);
    const float total = iconWidth + gap + captionWidth * scale;
    // The pair may not run past the margin on either side, wherever its centre was asked for.
    const float margin = kTitleMarginShare * buttonHeight;
    // With width 200, margin 10, total 100 and centre 180, left drops from 130 to 90. The inner
    // max keeps the bounds ordered, as std::clamp requires.
    const float left = std::clamp(centreX - total / 2, margin, std::max(margin, buttonWidth - margin - total));
    icon->setPositionX(left + iconWidth / 2);
    caption->setPositionX(left + iconWidth + gap + captionWidth * scale / 2);
}

}  // namespace buttons
