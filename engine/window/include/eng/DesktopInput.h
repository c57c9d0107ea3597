#pragma once
// Turns the desktop window's events into the game's: the mouse as the single touch, the back key,
// and the trip to the background and back when the window is minimised or loses focus.
#include <functional>
#include <optional>

#include <SDL2/SDL_events.h>

#include "eng/Event.h"
#include "eng/Geometry.h"

namespace eng {

/// The key code the game sees for a desktop key (BACK for Escape and Backspace, OTHER for keys it ignores).
KeyCode keyCodeForDesktopKey(SDL_Keycode key);

/// Translates SDL events and delivers them through the director's event dispatcher.
class DesktopInput {
public:
    /// Keys the window handles itself rather than the game.
    enum class WindowKey { SCREENSHOT, ZOOM_HALF, ZOOM_FULL };
    /// F12 takes a screenshot; F9 and F10 zoom the window to half and full size.
    static constexpr SDL_Keycode kScreenshotKey = SDLK_F12;
    static constexpr SDL_Keycode kZoomHalfKey = SDLK_F9;
    static constexpr SDL_Keycode kZoomFullKey = SDLK_F10;

    /// Tells where window coordinates land in the frame: `windowSize` in SDL's window units,
    /// `drawableSize` in frame pixels (they differ on high-density screens and while zoomed).
    void setWindowGeometry(Size windowSize, Size drawableSize);
    /// Called for the window's own keys.
    void setWindowKeyHandler(std::function<void(WindowKey)> handler) { windowKeyHandler = std::move(handler); }

    /// Handles one event; false when it asks the program to quit.
    bool handle(const SDL_Event& event);

    /// Whether the application was sent to the background and not yet brought back.
    bool isInBackground() const { return inBackground; }
    /// Whether the mouse button is down as a touch.
    bool isTouching() const { return touch.has_value(); }
    /// Ends a touch in progress as cancelled (the window lost the mouse).
    void cancelTouch();

private:
    Vec2 toDesign(int x, int y) const;
    void dispatchTouch(EventTouch::Phase phase);
    void enterBackground();
    void enterForeground();

    Size windowSize{1, 1}, drawableSize{1, 1};
    std::optional<Touch> touch;
    bool inBackground = false;
    std::function<void(WindowKey)> windowKeyHandler;
};

}  // namespace eng
