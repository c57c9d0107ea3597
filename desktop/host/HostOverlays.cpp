/*
 * Builds the host's pictures as trees of coloured layers and centred labels. The create functions
 * size a tree from the director's visible size at the time of the call and return it without
 * adding it to a scene, which is left to the caller. The video and the ad share one backdrop with
 * a blank countdown line; showCountdown later finds that line by its node name and rewrites it.
 * Node names therefore link the functions here and have to change together.
 */
#include "HostOverlays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "eng/Director.h"
#include "eng/Label.h"
#include "eng/Scene.h"

namespace desktop {

namespace {

constexpr const char* kFont = "OpenSans-Bold.ttf";
constexpr float kTitleSize = 56;
constexpr float kTextSize = 36;
constexpr float kSmallTextSize = 28;
// Room for the countdown text with its closing null; snprintf cuts anything longer than 63
// characters.
constexpr int kTextCapacity = 64;

const eng::Color4B kVideoBackdrop(18, 22, 34, 255);
const eng::Color4B kAdBackdrop(36, 30, 48, 255);
const eng::Color4B kLeaderboardBackdrop(14, 40, 36, 255);
const eng::Color4B kPageBackdrop(30, 38, 58, 255);
const eng::Color4B kSkipButton(230, 230, 235, 255);
const eng::Color4B kBannerColor(72, 76, 92, 255);
const eng::Color4B kLightText(240, 240, 245, 255);
const eng::Color4B kDarkText(20, 20, 30, 255);
constexpr float kSkipWidth = 200;
constexpr float kSkipHeight = 84;
constexpr float kSkipMargin = 40;
// Heights as shares of the visible height. The page overlay puts its address where the video and
// the ad have their countdown.
constexpr float kTitleShare = 0.6f;
constexpr float kCountdownShare = 0.45f;

// Centres the text on `position`, given in the parent's space. When the label cannot be created,
// nothing is added and null is returned, so an overlay can lack a line and still be shown.
eng::Label* addText(eng::Node* parent, const std::string& text, float size, eng::Vec2 position,
                    const eng::Color4B& color, const char* name) {
    eng::Label* label = eng::Label::create(text, kFont, size);
    if (!label) return nullptr;
    label->setName(name);
    label->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    label->setAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    label->setTextColor(color);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

eng::LayerColor* createBackdrop(const eng::Color4B& color, const std::string& title, const char* name) {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    eng::LayerColor* backdrop = eng::LayerColor::create(color, visible.width, visible.height);
    backdrop->setName(name);
    addText(backdrop, title, kTitleSize, {visible.width / 2, visible.height * kTitleShare}, kLightText, "hostTitle");
    // The blank text only holds the place: the label has to exist under this name for
    // showCountdown to find it.
    addText(backdrop, " ", kTextSize, {visible.width / 2, visible.height * kCountdownShare}, kLightText,
            "hostCountdown");
    return backdrop;
}

}  // namespace

eng::Node* createVideoOverlay() {
    eng::LayerColor* overlay = createBackdrop(kVideoBackdrop, "Rewarded video", "hostVideoOverlay");
    const eng::Size visible = overlay->getContentSize();
    eng::LayerColor* skip = eng::LayerColor::create(kSkipButton, kSkipWidth, kSkipHeight);
    skip->setName("hostSkipButton");
    // On a visible width of 800 the button starts at 800 - 200 - 40 = 560 and ends at 760, which
    // leaves the margin of 40 at the right. The height works the same way.
    skip->setPosition(visible.width - kSkipWidth - kSkipMargin, visible.height - kSkipHeight - kSkipMargin);
    addText(skip, "Skip", kTextSize, {kSkipWidth / 2, kSkipHeight / 2}, kDarkText, "hostSkipText");
    overlay->addChild(skip);
    return overlay;
}

eng::Node* createAdOverlay() { return createBackdrop(kAdBackdrop, "Advertisement", "hostAdOverlay"); }

// Draws the scores in the order given, without sorting them; the rank is just the position in the
// list, so equal scores get different ranks.
eng::Node* createLeaderboardOverlay(const std::vector<int>& scores) {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    eng::LayerColor* overlay = eng::LayerColor::create(kLeaderboardBackdrop, visible.width, visible.height);
    overlay->setName("hostLeaderboardOverlay");
    const float top = visible.height * 0.8f;
    addText(overlay, "Leaderboard", kTitleSize, {visible.width / 2, top}, kLightText, "hostTitle");
    const float lineHeight = kTextSize * 1.6f;
    // The first score sits two lines below the title. On a visible height of 1280 the title is at
    // 1024 and a line takes 57.6, so the scores start at 908.8 and go on at 851.2.
    float y = top - 2 * lineHeight;
    int rank = 1;
    for (int score : scores) {
        addText(overlay, std::to_string(rank++) + ".   " + std::to_string(score), kTextSize, {visible.width / 2, y},
                kLightText, "hostScore");
        y -= lineHeight;
    }
    // With no scores the loop has not moved y, so this text takes the place of the first one.
    if (scores.empty()) addText(overlay, "no scores yet", kTextSize, {visible.width / 2, y}, kLightText, "hostScore");
    addText(overlay, "tap to close", kSmallTextSize, {visible.width / 2, visible.height * 0.1f}, kLightText,
            "hostHint");
    return overlay;
}

eng::Node* createPageOverlay(const std::string& url) {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    eng::LayerColor* overlay = eng::LayerColor::create(kPageBackdrop, visible.width, visible.height);
    overlay->setName("hostPageOverlay");
    addText(overlay, "Web page", kTitleSize, {visible.width / 2, visible.height * kTitleShare}, kLightText, "hostTitle");
    // Long addresses wrap inside the side margins: a visible width of 800 leaves 720 for a line.
    if (eng::Label* address = addText(overlay, url, kSmallTextSize, {visible.width / 2, visible.height * kCountdownShare},
                                      kLightText, "hostAddress"))
        address->setMaxLineWidth(visible.width - 2 * kSkipMargin);
    addText(overlay, "the phone would open this address; tap to close", kSmallTextSize,
            {visible.width / 2, visible.height * 0.1f}, kLightText, "hostHint");
    return overlay;
}

eng::Node* createBannerStrip(float height) {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    eng::LayerColor* strip = eng::LayerColor::create(kBannerColor, visible.width, height);
    strip->setName("hostBannerStrip");
    // A strip no higher than the text size stays a plain bar without a label.
    if (height > kSmallTextSize)
        addText(strip, "banner ad", kSmallTextSize, {visible.width / 2, height / 2}, kLightText, "hostBannerText");
    return strip;
}

// Does nothing when the overlay is null or has no countdown label, as with the leaderboard and the
// page. `format` must take exactly one int, since that is all that is passed to snprintf.
void showCountdown(eng::Node* overlay, const char* format, double secondsLeft) {
    auto* line = dynamic_cast<eng::Label*>(overlay ? overlay->getChildByName("hostCountdown") : nullptr);
    if (!line) return;
    char text[kTextCapacity];
    // Rounding up shows 2.1 s as 3, so 0 appears only when the time is up; negative times are held
    // at 0.
    std::snprintf(text, sizeof text, format, static_cast<int>(std::ceil(std::max(0.0, secondsLeft))));
    // Repeated calls within the same second give the same text, and the label is then left alone.
    if (line->getString() != text) line->setString(text);
}

}  // namespace desktop
