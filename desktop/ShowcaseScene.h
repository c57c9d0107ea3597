#pragma once
// The engine's test scene (`--showcase`): one screen of everything the engine draws, built from the
// game's own sprite sheets and fonts, for a person (and a screenshot check) to look at.
#include "eng/Application.h"

namespace desktop {

/// Starts the showcase scene instead of the game.
class ShowcaseApplication : public eng::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace desktop
