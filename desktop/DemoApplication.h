#pragma once
// The application the desktop program starts until the game's own is in place: a small board-like
// scene that exercises the engine's timers, touches and drawing.
#include "eng/Application.h"

namespace desktop {

/// Starts the demo scene and reports the lifecycle on standard output.
class DemoApplication : public eng::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace desktop
