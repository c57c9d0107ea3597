// The window's events as the game hears them: one touch in design coordinates, the back key, and
// one trip to the background and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/Application.h"
#include "eng/DesktopInput.h"
#include "eng/Director.h"
#include "eng/EventListener.h"
#include "eng/Scene.h"

namespace eng {
namespace {

// Logs the trips to the background and back, in order, so that a doubled call shows up as an extra
// entry.
class RecordingApplication : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

// Coordinates are window pixels from the top-left corner, as SDL reports them. SDL_Event is a
// union, so it is zeroed first, then given its type and the fields of the matching member; what
// isn't set stays zero.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL marks key-downs produced by holding a key with a non-zero repeat field; pass true to imitate
// one.
SDL_Event key(Uint32 type, SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL sends all window changes under one event type; `what` picks the change, such as focus lost
// or minimised.
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

class DesktopInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director* director = Director::getInstance();
        // The director is a singleton, so it is reset before and after each test to keep listeners
        // and sizes from leaking into the next.
        director->reset();
        // A 540 × 960 frame under the 800-wide design: 0.675 pixels per unit.
        director->setFrameSize(Size(540, 960));
        director->setDesignResolutionSize(800, 1280, ResolutionPolicy::FIXED_WIDTH);
        director->runWithScene(Scene::create());
        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* t, Event*) { return record("began", t); };
        touches->onTouchMoved = [this](Touch* t, Event*) { record("moved", t); };
        touches->onTouchEnded = [this](Touch* t, Event*) { record("ended", t); };
        touches->onTouchCancelled = [this](Touch* t, Event*) { record("cancelled", t); };
        // These listeners belong to no node, so they are registered with a fixed priority instead
        // of a place in the scene.
        director->getEventDispatcher()->addEventListenerWithFixedPriority(touches, 1);
        auto* keys = EventListenerKeyboard::create();
        // The flag is true for a press and false for a release.
        keys->onKeyPressed = [this](KeyCode k, Event*) { keyLog.push_back({static_cast<int>(k), true}); };
        keys->onKeyReleased = [this](KeyCode k, Event*) { keyLog.push_back({static_cast<int>(k), false}); };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
        // The window is shown at half its frame size, as when zoomed out.
        input.setWindowGeometry(Size(270, 480), Size(540, 960));
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // Appends one entry to each of the three touch lists. The result is always true: the began
    // callback passes it on to claim the touch, so that the later phases arrive too.
    bool record(const char* phase, Touch* t) {
        touchLog.push_back(phase);
        locations.push_back(t->getLocation());
        ids.push_back(t->getId());
        return true;
    }

    DesktopInput input;
    // Never handed to the input object, yet the background and foreground calls are expected to
    // arrive here, so it has to exist while events are handled.
    RecordingApplication app;
    // The three touch lists grow together: entry i of each belongs to the same event.
    std::vector<std::string> touchLog;
    std::vector<Vec2> locations;
    std::vector<int> ids;
    std::vector<std::pair<int, bool>> keyLog;
};

TEST_F(DesktopInputTest, TheLeftButtonIsTheSingleTouchInDesignCoordinates) {
    input.handle(mouseMotion(10, 10));  // no button down: nothing
    // Window pixels are doubled to frame pixels, then divided by 0.675: x = 135 becomes 270 and
    // then 400. SDL counts y downwards and the design upwards, so y = 0 ends at the top of the
    // visible height.
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 135, 240));
    input.handle(mouseMotion(0, 0));
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 270, 480));
    // A press of the right button leaves no entry in the log.
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    // Asserted, not just expected, because the lines below index three recorded locations.
    ASSERT_EQ(touchLog, (std::vector<std::string>{"began", "moved", "ended"}));
    // The full width of 800 is kept, so the 9:16 frame shows 1422.2 units of height.
    const float visibleHeight = 960 / 0.675f;
    EXPECT_TRUE(locations[0].fuzzyEquals(Vec2(400, visibleHeight / 2), 1e-2f)) << "the middle of the window";
    EXPECT_TRUE(locations[1].fuzzyEquals(Vec2(0, visibleHeight), 1e-2f)) << "the top-left corner";
    EXPECT_TRUE(locations[2].fuzzyEquals(Vec2(800, 0), 1e-3f)) << "the bottom-right corner";
    EXPECT_EQ(ids, (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(input.isTouching());
}

TEST_F(DesktopInputTest, EscapeAndBackspaceAreTheBackKeyAndRepeatsAreIgnored) {
    input.handle(key(SDL_KEYDOWN, SDLK_ESCAPE));
    input.handle(key(SDL_KEYDOWN, SDLK_ESCAPE, true));
    input.handle(key(SDL_KEYUP, SDLK_ESCAPE));
    input.handle(key(SDL_KEYUP, SDLK_BACKSPACE));
    input.handle(key(SDL_KEYUP, SDLK_q));
    // 6 is the number behind KeyCode::BACK, written out so that renumbering the enum fails here.
    // The repeated press is missing, while the releases of Backspace and Q are reported even
    // though no press came before them.
    const std::vector<std::pair<int, bool>> expected = {{6, true}, {6, false}, {6, false}, {static_cast<int>(KeyCode::OTHER), false}};
    EXPECT_EQ(keyLog, expected);
}

// Uses no fixture because the mapping is a free function that needs no director. F1 stands for
// keys without a code of their own, which become OTHER.
TEST(DesktopKeyTest, KeysMapToTheGamesCodes) {
    const std::pair<SDL_Keycode, KeyCode> table[] = {
        {SDLK_ESCAPE, KeyCode::BACK}, {SDLK_BACKSPACE, KeyCode::BACK}, {SDLK_AC_BACK, KeyCode::BACK},
        {SDLK_RETURN, KeyCode::ENTER}, {SDLK_SPACE, KeyCode::SPACE},    {SDLK_KP_PLUS, KeyCode::PLUS},
        {SDLK_MINUS, KeyCode::MINUS},  {SDLK_p, KeyCode::KEY_P},        {SDLK_s, KeyCode::KEY_S},
        {SDLK_F1, KeyCode::OTHER}};
    for (const auto& [sdl, game] : table) EXPECT_EQ(keyCodeForDesktopKey(sdl), game) << SDL_GetKeyName(sdl);
}

TEST_F(DesktopInputTest, TheWindowsOwnKeysDoNotReachTheGame) {
    std::vector<DesktopInput::WindowKey> handled;
    input.setWindowKeyHandler([&](DesktopInput::WindowKey k) { handled.push_back(k); });
    // Six events go in and three handler calls come out, one for each press and release pair. The
    // releases must be held back as well, or the game would hear a key go up that never went down.
    for (SDL_Keycode k : {DesktopInput::kScreenshotKey, DesktopInput::kZoomHalfKey, DesktopInput::kZoomFullKey}) {
        input.handle(key(SDL_KEYDOWN, k));
        input.handle(key(SDL_KEYUP, k));
    }
    EXPECT_EQ(handled, (std::vector<DesktopInput::WindowKey>{DesktopInput::WindowKey::SCREENSHOT, DesktopInput::WindowKey::ZOOM_HALF,
                                                             DesktopInput::WindowKey::ZOOM_FULL}));
    EXPECT_TRUE(keyLog.empty());
}

TEST_F(DesktopInputTest, MinimisingOrLosingFocusSendsTheAppToTheBackgroundOnce) {
    input.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));  // already in front: nothing
    // Puts a finger down so that the trip to the background has a touch to cancel.
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    input.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // Minimising a window can bring both a focus loss and a minimise event, so the second must not
    // count as another trip. The same goes for restore and focus gain on the way back.
    input.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(input.isInBackground());
    input.handle(windowEvent(SDL_WINDOWEVENT_RESTORED));
    input.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_EQ(touchLog, (std::vector<std::string>{"began", "cancelled"})) << "a touch in progress is cancelled";
}

TEST_F(DesktopInputTest, QuittingIsReported) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // False tells the caller's loop to stop. The answer belongs to the single event: the motion
    // handled after it gives true again.
    EXPECT_FALSE(input.handle(quit));
    EXPECT_TRUE(input.handle(mouseMotion(1, 1)));
}

}  // namespace
}  // namespace eng
