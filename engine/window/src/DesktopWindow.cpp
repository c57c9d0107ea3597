/*
 * Opens an SDL window with an OpenGL context, gives the Director a renderer for it and passes on
 * later changes of its size. `open` tries one context request after another until both window and
 * context exist; `installRenderer` can follow only then. From there `pollEvents` feeds SDL events
 * to `input`, and `syncFrameSize` is the one path by which a new size reaches `input` and the
 * Director. A file-level pointer to the open window lets `open` refuse a second one, and the
 * destructor clears it.
 */
#include "eng/DesktopWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "eng/Director.h"
#include "eng/GLRenderer.h"

namespace eng {

namespace {

// Not an owner: the caller of `open` holds the window, and its destructor resets this so that
// another can be opened.
DesktopWindow* currentWindow = nullptr;

// ES 2 is all the renderer needs (drivers hand out a later version that is compatible); the
// fallback asks for the desktop version whose shading language takes our ES shaders.
constexpr int kEsMajor = 2, kEsMinor = 0;
constexpr int kDesktopMajor = 2, kDesktopMinor = 1;

// One way of asking for a context; the later ones give something up.
struct ContextRequest {
    bool wantsEs;
    bool keepsAlpha;
    const char* note;
};

// Tried from top to bottom, so the order is the order of preference: alpha is given up before ES
// is.
constexpr ContextRequest kRequests[] = {
    {true, true, ""},
    {true, false, " (no alpha channel in the frame)"},
    {false, true, " (fallback: desktop GL compatibility context, ES was refused)"},
    {false, false, " (fallback: desktop GL compatibility context without alpha, ES was refused)"},
};

// Must run before SDL_CreateWindow, because SDL picks the window's pixel format from these
// attributes. The reset keeps values of a refused request from leaking into the next one.
void setAttributes(const ContextRequest& request, const GLContextAttributes& wanted) {
    SDL_GL_ResetAttributes();
    if (request.wantsEs) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kEsMajor);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kEsMinor);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kDesktopMajor);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kDesktopMinor);
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, wanted.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, wanted.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, wanted.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, request.keepsAlpha ? wanted.alphaBits : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, wanted.depthBits);
    // SDL asks for no stencil unless told; clipping needs it.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, wanted.stencilBits);
    // A count of 4 asks for one multisample buffer with 4 samples; 0 turns multisampling off in
    // both attributes.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, wanted.multisampleCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, wanted.multisampleCount);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

// Returns null on failure and, if `error` is not null, stores the reason there. When every request
// is refused, the reason lists SDL's message for each attempt in brackets.
std::unique_ptr<DesktopWindow> DesktopWindow::open(const WindowConfig& config, const GLContextAttributes& attributes,
                                                   std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return std::unique_ptr<DesktopWindow>();
    };
    if (currentWindow) return fail("a window is already open");
    if (config.width <= 0 || config.height <= 0) return fail("the window size must be positive");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no video: ") + SDL_GetError());

    std::unique_ptr<DesktopWindow> result(new DesktopWindow());
    std::string reasons;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (config.isHidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    std::vector<ContextRequest> requests(std::begin(kRequests), std::end(kRequests));
    // Moves the desktop requests to the front but keeps the order within each group, so a context
    // with alpha is still tried before one without.
    if (config.prefersDesktopGL)
        std::stable_partition(requests.begin(), requests.end(), [](const ContextRequest& r) { return !r.wantsEs; });
    for (const ContextRequest& request : requests) {
        setAttributes(request, attributes);
        SDL_Window* window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                              config.height, flags);
        if (!window) {
            reasons += std::string(" [") + SDL_GetError() + "]";
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            // Read before the window is destroyed, since later SDL calls may replace the message.
            // The window goes too, as the next request needs one made with its own attributes.
            reasons += std::string(" [") + SDL_GetError() + "]";
            SDL_DestroyWindow(window);
            continue;
        }
        result->window = window;
        result->context = context;
        result->usesEs = request.wantsEs;
        result->contextDescription = std::string(request.wantsEs ? "OpenGL ES" : "OpenGL") + request.note;
        break;
    }
    if (!result->window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("no GL context:" + reasons);
    }
    SDL_GL_MakeCurrent(result->window, result->context);
    SDL_GL_SetSwapInterval(config.hasVsync ? 1 : 0);
    int stencil = 0;
    // Asks what the context really has, which can differ from the number of bits requested.
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    result->contextDescription += ", stencil " + std::to_string(stencil) + " bits";
    result->baseWidth = config.width;
    result->baseHeight = config.height;
    currentWindow = result.get();
    return result;
}

DesktopWindow::~DesktopWindow() {
    Director* director = Director::getInstance();
    // The renderer's GL names must go while the context is still here.
    if (renderer && director->getRenderer() == static_cast<Renderer*>(renderer)) director->setRenderer(nullptr);
    renderer = nullptr;
    // The context goes before the window it was created for, and the video subsystem last.
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (currentWindow == this) currentWindow = nullptr;
}

DesktopWindow* DesktopWindow::getCurrent() { return currentWindow; }

bool DesktopWindow::installRenderer(std::string* error) {
    std::unique_ptr<GLRenderer> created = GLRenderer::create(error);
    if (!created) return false;
    // A borrowed pointer: ownership passes to the Director below. The destructor compares it with
    // the Director's renderer so that it removes only its own.
    renderer = created.get();
    contextDescription += " — " + created->getContextDescription();
    Director::getInstance()->setRenderer(std::move(created));
    // Forgetting the last size makes `syncFrameSize` report the drawable to the Director even if
    // it has not changed.
    lastFrameSize = Size::ZERO;
    syncFrameSize();
    return true;
}

Size DesktopWindow::getDrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

// Scales from the size given to `open`, not the present one, so repeated calls do not compound:
// with a base width of 800, factor 1.5 gives 1200 and a following 1 gives 800 again, if both lie
// within the limits.
void DesktopWindow::setFrameZoomFactor(float factor) {
    zoom = std::clamp(factor, kMinZoom, kMaxZoom);
    SDL_SetWindowSize(window, static_cast<int>(std::lround(baseWidth * zoom)), static_cast<int>(std::lround(baseHeight * zoom)));
    syncFrameSize();
}

void DesktopWindow::syncFrameSize() {
    const Size drawable = getDrawableSize();
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // Done before the early return, because the window size can change while the drawable stays
    // the same. On high-density screens the two differ, for example 800 against 1600 wide.
    input.setWindowGeometry(Size(static_cast<float>(w), static_cast<float>(h)), drawable);
    // An empty drawable is not passed on, so the Director keeps its last usable size.
    if (drawable == lastFrameSize || drawable.width <= 0 || drawable.height <= 0) return;
    lastFrameSize = drawable;
    Director::getInstance()->setFrameSize(drawable);
}

bool DesktopWindow::pollEvents() {
    syncFrameSize();
    SDL_Event event;
    bool keepsRunning = true;
    while (SDL_PollEvent(&event)) {
        // Runs before `handle`, so events later in the queue are read against the new geometry.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) syncFrameSize();
        // A false result is remembered but the queue is still emptied, so no event is left over
        // for the next call.
        if (!input.handle(event)) keepsRunning = false;
    }
    return keepsRunning;
}

void DesktopWindow::swapBuffers() { SDL_GL_SwapWindow(window); }

}  // namespace eng
