// The native start hook: the phone's start-up glue calls it once the game's library is loaded.
#include <memory>

#include "app/GameApplication.h"
#include "eng/JniPlatform.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace {

/// Owns the one application object of the process; deleted at process exit.
std::unique_ptr<GameApplication>& applicationOwner() {
    static std::unique_ptr<GameApplication> owner;
    return owner;
}

}  // namespace

extern "C" void eng_android_app_init(JNIEnv*) {
#ifdef __ANDROID__
    __android_log_print(ANDROID_LOG_DEBUG, "main", "starting the game");
#endif
    applicationOwner() = std::make_unique<GameApplication>();
}
