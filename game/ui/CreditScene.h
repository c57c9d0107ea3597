#pragma once
// The credits page, reached from the home screen's menu: a falling title, the credit lines fading
// in one after another, and a back button that leads home.
#include <string>
#include <vector>

#include "app/RScene.h"
#include "eng/Widget.h"
#include "ui/HomeLayout.h"

namespace eng {
class Button;
class LabelLetter;
}  // namespace eng
class RLabel;

/// The credits screen.
class CreditScene : public RScene {
public:
    /// A new credits screen; null when its set-up fails. Callers replace the running scene with it.
    static CreditScene* createScene();
    /// Builds the page and starts its entrance.
    bool init() override;

    /// The back button's touches: it grows while pressed and, released, leads home.
    void touchEvent(eng::Ref* sender, eng::Widget::TouchEventType type);
    /// Fades the page away; touches are ignored from now on.
    void exitAnimation();
    /// The back key does nothing here: only the back button leaves.
    void onBackButtonPressed() override {}
    void onNewCustomEvent(std::string name) override {}

    bool getIsLeaving() const { return isLeaving; }
    /// Where the back button rests once it has come down.
    float getBackButtonLine() const { return backButtonLine; }
    /// Where everything but the back button stands.
    const home::HomeLayout& getLayout() const { return layout; }

    /// The back button's tag.
    static constexpr int kBackTag = 1;
    /// How many credit lines the page shows.
    static constexpr int kLineCount = 12;

    // Schedule keys.
    static constexpr const char* kFallingKey = "CS_C_Falling_Animation";
    static constexpr const char* kHopKey = "CS_C_Animation";
    static constexpr const char* kGoHomeKey = "crToHomeScreen";

private:
    void applyWoodHeader();
    void buildBackButton();
    void buildTitle();
    void buildLines();
    void entranceAnimation();
    void leave();

    home::HomeLayout layout;
    eng::LayerColor* layoutBox = nullptr;
    eng::Button* backButton = nullptr;
    float backButtonLine = 0;
    float titleDrop = 0;
    std::vector<eng::LabelLetter*> titleLetters;
    /// Everything that fades out as the page is left, the back button last.
    std::vector<eng::Node*> elements;
    std::vector<RLabel*> lines;
    bool isLeaving = false;
};
