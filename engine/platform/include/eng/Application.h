#pragma once
// The application object: the game derives from it, and the platform layer drives it through
// launch, background and foreground. Also the few facts about the device that the game asks for.
#include <cstddef>
#include <functional>
#include <string>

#include "eng/Geometry.h"

namespace eng {

/// The frame-buffer the game asks its GL context for.
struct GLContextAttributes {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisampleCount = 0;
};

/// The base of the game's application object.
class Application {
public:
    /// Opens a checked address; returns whether it was handed on. Replaceable for tests and for
    /// the desktop host simulator, which record addresses instead of starting a browser.
    using UrlOpener = std::function<bool(const std::string& url)>;

    /// Registers the new object as the application (the latest one made wins).
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    /// Unregisters the object if it is still the application.
    virtual ~Application();

    /// The application object made last and not yet destroyed, or null.
    static Application* getInstance();

    /// Called once just before the platform opens its window (or the phone's surface) of
    /// `frameSize` pixels: what needs no drawing context may start here and run while the window
    /// opens.
    virtual void applicationWillOpenWindow(const Size& frameSize) { (void)frameSize; }
    /// Called once when the platform is ready; false aborts the launch.
    virtual bool applicationDidFinishLaunching() = 0;
    /// Called when the app goes to the background.
    virtual void applicationDidEnterBackground() = 0;
    /// Called when the app returns to the foreground.
    virtual void applicationWillEnterForeground() = 0;
    /// The attributes the window creates its GL context with; the defaults are what the game uses.
    virtual GLContextAttributes getGLContextAttributes() const { return {}; }

    /// The device's two- or three-letter language code in lower case ("en", "de"), from
    /// LC_ALL, LC_MESSAGES or LANG in that order; "en" when none names a language.
    static std::string getCurrentLanguageCode();

    /// Opens a web, mail or store address in the system's handler. Refused (false) unless the
    /// address passes isOpenableURL; on desktop it is handed to xdg-open as a single argument,
    /// never through a shell, and false comes back when xdg-open cannot be started.
    static bool openURL(const std::string& url);
    /// Whether `url` is an address openURL hands on: an http, https, mailto or market address of
    /// at most kMaxUrlLength printable ASCII characters without spaces, quotes, semicolons,
    /// backslashes, angle brackets or braces, and with every '%' followed by two hex digits.
    static bool isOpenableURL(const std::string& url);
    /// Replaces how checked addresses are opened; an empty opener restores xdg-open.
    static void setUrlOpener(UrlOpener opener);

    /// The longest address openURL accepts.
    static constexpr std::size_t kMaxUrlLength = 2048;
};

}  // namespace eng
