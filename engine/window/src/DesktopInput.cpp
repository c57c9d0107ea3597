/*
 * Feeds SDL events to the director's dispatcher as touches and keys, and to the application as
 * background and foreground calls. The optional touch exists exactly while the left button counts
 * as down, so motion without it is ignored. Mouse positions pass through toDesign(), which relies
 * on the sizes last given to setWindowGeometry().
 */
#include "eng/DesktopInput.h"

#include "eng/Application.h"
#include "eng/Director.h"

namespace eng {

namespace {

constexpr int kTouchId = 0;

}  // namespace

// The unshifted equals key counts as plus. Unlisted keys are still delivered to the game, as
// OTHER.
KeyCode keyCodeForDesktopKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
        return KeyCode::BACK;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::ENTER;
    case SDLK_SPACE:
        return KeyCode::SPACE;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
        return KeyCode::PLUS;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return KeyCode::MINUS;
    case SDLK_p:
        return KeyCode::KEY_P;
    case SDLK_s:
        return KeyCode::KEY_S;
    default:
        return KeyCode::OTHER;
    }
}

void DesktopInput::setWindowGeometry(Size window, Size drawable) {
    // Empty sizes are ignored and the last good ones kept, because toDesign() divides by the
    // window size.
    if (window.width > 0 && window.height > 0) windowSize = window;
    if (drawable.width > 0 && drawable.height > 0) drawableSize = drawable;
}

Vec2 DesktopInput::toDesign(int x, int y) const {
    // Window units become frame pixels first: with a 540x960 window and a 1080x1920 drawable, a
    // click at (270, 480) is pixel (540, 960).
    const Vec2 pixel(x * drawableSize.width / windowSize.width, y * drawableSize.height / windowSize.height);
    return Director::getInstance()->frameToDesign(pixel);
}

// Needs a touch to be present. The event points into the optional, so callers reset it only after
// the dispatch has returned.
void DesktopInput::dispatchTouch(EventTouch::Phase phase) {
    EventTouch event(phase, &*touch);
    Director::getInstance()->getEventDispatcher()->dispatchTouchEvent(&event);
}

void DesktopInput::cancelTouch() {
    if (!touch) return;
    dispatchTouch(EventTouch::Phase::CANCELLED);
    touch.reset();
}

void DesktopInput::enterBackground() {
    // Minimising can bring several of the window events that lead here; the flag lets the
    // application hear of it once.
    if (inBackground) return;
    inBackground = true;
    cancelTouch();
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void DesktopInput::enterForeground() {
    if (!inBackground) return;
    inBackground = false;
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

bool DesktopInput::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        return false;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        // A second press without a release in between ends the old touch first, so listeners never
        // see two beginnings in a row.
        if (touch) cancelTouch();
        touch.emplace(kTouchId, toDesign(event.button.x, event.button.y));
        dispatchTouch(EventTouch::Phase::BEGAN);
        break;
    case SDL_MOUSEMOTION:
        if (!touch) break;
        touch->moveTo(toDesign(event.motion.x, event.motion.y));
        dispatchTouch(EventTouch::Phase::MOVED);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT || !touch) break;
        // The release point is stored first, so ENDED carries the final position even if no motion
        // event came before it.
        touch->moveTo(toDesign(event.button.x, event.button.y));
        dispatchTouch(EventTouch::Phase::ENDED);
        touch.reset();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (event.key.repeat) break;
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == kScreenshotKey || key == kZoomHalfKey || key == kZoomFullKey) {
            // The window's own keys act on the press only, but their release is also kept from the
            // game.
            if (event.type == SDL_KEYDOWN && windowKeyHandler)
                windowKeyHandler(key == kScreenshotKey ? WindowKey::SCREENSHOT
                                 : key == kZoomHalfKey ? WindowKey::ZOOM_HALF
                                                       : WindowKey::ZOOM_FULL);
            break;
        }
        EventKeyboard keyEvent(keyCodeForDesktopKey(key), event.type == SDL_KEYDOWN);
        Director::getInstance()->getEventDispatcher()->dispatchKeyboardEvent(&keyEvent);
        break;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_HIDDEN:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_SHOWN:
            enterForeground();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return true;
}

}  // namespace eng
