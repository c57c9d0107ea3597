#include "eng/Application.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cctype>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <mutex>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <utility>

extern char** environ;

namespace eng {

namespace {

constexpr const char* kDefaultLanguage = "en";
constexpr std::size_t kMaxLanguageLetters = 3;
constexpr std::string_view kForbiddenUrlCharacters = "\"'`;\\<>{}|^";

Application* current = nullptr;

std::mutex openerMutex;
Application::UrlOpener customOpener;

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

#ifdef __EMSCRIPTEN__
// In a page the address opens in a new tab of the browser, which has no hold on the game's page.
bool openWithSystem(const std::string& url) {
    return EM_ASM_INT({ return window.open(UTF8ToString($0), '_blank', 'noopener') ? 1 : 0; }, url.c_str()) != 0;
}
#else
// xdg-open gets the address as its one argument; no shell ever sees it.
bool openWithSystem(const std::string& url) {
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) return false;
    // xdg-open may wait for the browser; reap it away from the main thread.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    return true;
}
#endif

}  // namespace

// Blocks of at least this many bytes (decoded pictures, vertex buffers) come from the system on
// their own and go back to it when freed. The C library would otherwise raise that bound each
// time such a block is freed, until the pictures of the loading screen, decoded one after
// another, are carved from the heap, which keeps their memory long after they are gone.
[[maybe_unused]] constexpr int kOwnMappingBytes = 1 << 20;
// Heaps the C library keeps for threads at most. It would otherwise open one for each of the many
// threads of a software GL driver and the loaders, each holding pages of its own for the few
// small blocks those threads ask for.
[[maybe_unused]] constexpr int kMostThreadHeaps = 2;

Application::Application() {
    current = this;
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
    mallopt(M_ARENA_MAX, kMostThreadHeaps);
#endif
}

Application::~Application() {
    // An older object that ends after a newer one was made must leave the newer one registered.
    if (current == this) current = nullptr;
}

Application* Application::getInstance() { return current; }

std::string Application::getCurrentLanguageCode() {
    const char* locale = nullptr;
    // The first variable that is set and not empty decides, even when it names no language:
    // LC_ALL=C with LANG=de_DE gives "en".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    if (!locale) return kDefaultLanguage;
    std::string code;
    // "pt_BR.UTF-8" stops at the underscore and gives "pt"; a fourth letter or a non-letter before
    // a separator gives the default.
    for (const char* c = locale; *c && *c != '_' && *c != '.' && *c != '@' && *c != '-'; ++c) {
        if (!std::isalpha(static_cast<unsigned char>(*c)) || code.size() == kMaxLanguageLetters)
            return kDefaultLanguage;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    // "C" and "POSIX" name no language.
    if (code.size() < 2 || code == "posix") return kDefaultLanguage;
    return code;
}

bool Application::isOpenableURL(const std::string& url) {
    if (url.empty() || url.size() > kMaxUrlLength) return false;
    for (std::size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        if (c <= ' ' || c > '~' || kForbiddenUrlCharacters.find(c) != std::string_view::npos) return false;
        // A percent sign needs two hex digits after it: "a%2F" passes this test, "a%2" does not.
        if (c == '%' && (i + 2 >= url.size() || !isHexDigit(url[i + 1]) || !isHexDigit(url[i + 2])))
            return false;
    }
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string_view rest = std::string_view(url).substr(colon + 1);
    if (scheme == "mailto") return !rest.empty();
    if (scheme != "http" && scheme != "https" && scheme != "market") return false;
    // These need an authority: "//" and at least one character of host before any path.
    return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/' && rest[2] != '?' && rest[2] != '#';
}

bool Application::openURL(const std::string& url) {
    if (!isOpenableURL(url)) return false;
    UrlOpener opener;
    {
        std::lock_guard lock(openerMutex);
        opener = customOpener;
    }
    return opener ? opener(url) : openWithSystem(url);
}

void Application::setUrlOpener(UrlOpener opener) {
    std::lock_guard lock(openerMutex);
    customOpener = std::move(opener);
}

}  // namespace eng
