#pragma once
// The panel of the challenge board's own dialogs (completed, failed, exit): the theme's dialog
// picture stretched to its size, a title, lines of text and big rounded buttons, sliding down into
// the middle of the screen and back up. The panel and each button swallow the touches that begin
// on them; a button acts when the finger lifts on it.
#include <functional>
#include <map>
#include <string>

#include "eng/ImageView.h"
#include "eng/Label.h"

namespace challenges {

/// One dialog panel of the challenge board.
class ChallengePanel : public eng::ImageView {
public:
    /// What a button does when it is released on.
    using Action = std::function<void()>;

    /// A panel `size` large named `name`, resting above the top of a screen `screenHeight` high;
    /// null when the dialog picture is missing.
    static ChallengePanel* create(const eng::Size& size, const std::string& name, float screenHeight);
    bool init(const eng::Size& size, const std::string& name, float screenHeight);

    /// The panel's scale on a screen `screenHeight` high: H / 1500, from 0.6 up to 1.
    static float scaleFor(float screenHeight);

    /// Adds the title at `heightShare` of the panel (with the dark theme's shadow).
    eng::Label* addTitle(const std::string& text, float fontSize, float heightShare);
    /// Adds centred text at `heightShare` of the panel.
    eng::Label* addText(const std::string& text, const char* font, float fontSize, float kerning, float heightShare);
    /// Adds a button `size` large titled `title`, centred at `heightShare` of the panel, named `title`.
    eng::ImageView* addButton(const std::string& title, const eng::Size& size, float fontSize, float heightShare,
                              Action action);
    /// Presses the button named `title` as a tap would; false when there is none, it is hidden or
    /// the panel takes no presses (for tests and scripted runs).
    bool press(const std::string& title);

    /// Slides the panel to the middle of the screen (0.6 s, overshooting a little).
    void slideIn();
    /// Slides the panel above the screen (0.5 s), then runs `then`. The buttons take no more presses.
    void slideOut(std::function<void()> then);
    /// Whether the buttons take presses (off once the panel is sliding away).
    bool isTakingPresses() const { return takesPresses; }

    static constexpr const char* kFrame = "dialog_bg.png";
    static constexpr float kShowSeconds = 0.6f;
    static constexpr float kHideSeconds = 0.5f;
    /// The height the hidden panel's rest above the screen is measured with (the tallest panel).
    static constexpr float kHiddenHeight = 765;

    ChallengePanel() = default;

private:
    void onButtonTouch(eng::Ref* sender, eng::Widget::TouchEventType type);

    std::map<std::string, Action> actions;
    float screenHeight = 1280;
    bool takesPresses = true;
};

}  // namespace challenges
