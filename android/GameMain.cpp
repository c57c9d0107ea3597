#include "GameMain.h"

#include <SDL.h>

#include <cstdio>

#include "eng/ArchiveSource.h"
#include "eng/DesktopWindow.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/JniPlatform.h"
#include "eng/UserDefault.h"

#if ENG_JNI_TYPES_ARE_REAL
#include "eng/JvmBackend.h"
#endif

namespace pipmain {

bool startGame(const Launch& launch, std::string& error) {
    auto& files = eng::FileUtils::getInstance();
    if (!launch.writableFolder.empty()) files.setWritablePath(launch.writableFolder);
    if (launch.assetsArchive.empty()) files.addSearchPath(launch.resourcesFolder);
    else if (!files.addArchiveSearchPath(launch.assetsArchive, eng::kPackageAssetsFolder, error)) return false;
#if ENG_JNI_TYPES_ARE_REAL
    // JNI_OnLoad put the host's VM in place when the library was loaded; without one the host
    // calls fail quietly and the game plays on without ads.
    if (!eng::jni::getJavaVM()) std::fprintf(stderr, "main: no Java VM loaded the game, so it has no host\n");
#endif
    eng_android_app_init(launch.env);
    return true;
}

bool leaveGame() {
    if (eng::Application* app = eng::Application::getInstance()) app->applicationDidEnterBackground();
    const bool isFlushed = eng::UserDefault::getInstance().flush();
    eng::Director::getInstance()->finishBackgroundWork();
    return isFlushed && eng::FileUtils::getInstance().getFailedWriteCount() == 0;
}

}  // namespace pipmain

extern "C" int SDL_main(int, char*[]) {
    std::string error;
    if (!pipmain::startGame(pipmain::platformLaunch(), error)) {
        SDL_Log("%s", error.c_str());
        return 1;
    }
    // The phone's back key comes as SDLK_AC_BACK, which the window's input turns into the game's back key.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    const int status = eng::runDesktop(eng::WindowConfig{}, nullptr);
    pipmain::leaveGame();
    return status;
}
