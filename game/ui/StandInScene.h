#pragma once
// A screen that holds the place of one the game does not have yet: the theme's frame with a
// stand-in dialog that says what will be there. Closing the dialog (or the back key) leads home.
#include <string>

#include "app/RScene.h"

/// The place-holder of a screen still to be built.
class StandInScene : public RScene {
public:
    /// A stand-in screen whose dialog shows `title` and `line`; null when its set-up fails.
    static StandInScene* createScene(const std::string& title, const std::string& line);
    bool init(const std::string& title, const std::string& line);
    void onEnter() override;

private:
    std::string title;
    std::string line;
    bool hasShownDialog = false;
};
