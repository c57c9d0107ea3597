// The harness's way into the game's library, standing where SDL's Java glue stands in the app: the
// harness's Java natives, bound by their JNI names when the harness loads this library after the
// game's. It calls the headless run the game's library exports on the desktop.
#include <jni.h>

#include <dlfcn.h>

#include <string>

#include "HeadlessRun.h"
#include "Platform.h"

namespace {

std::string text(JNIEnv* env, jstring value) {
    if (!value) return {};
    const char* chars = env->GetStringUTFChars(value, nullptr);
    std::string copy = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(value, chars);
    return copy;
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_games_corvantis_pipstacks_harness_Harness_hasEntry(JNIEnv*, jclass) {
    // The library the VM already loaded, looked up as SDL's glue looks up the entry.
    void* library = ::dlopen("libmain.so", RTLD_NOW | RTLD_NOLOAD);
    const bool found = library && ::dlsym(library, "SDL_main") && ::dlsym(library, "JNI_OnLoad");
    if (library) ::dlclose(library);
    return found ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_games_corvantis_pipstacks_harness_Harness_start(JNIEnv* env, jclass, jstring dataFolder,
                                                                               jstring archive) {
    pipmain::Launch launch;
    launch.env = env;
    launch.writableFolder = text(env, dataFolder);
    launch.assetsArchive = text(env, archive);
    pipmain::setDesktopLaunch(launch);
    return pipmain::startHeadless() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_games_corvantis_pipstacks_harness_Harness_advance(JNIEnv*, jclass, jdouble seconds) {
    pipmain::advanceHeadless(seconds);
}

JNIEXPORT jdouble JNICALL Java_games_corvantis_pipstacks_harness_Harness_gameTime(JNIEnv*, jclass) {
    return pipmain::headlessTime();
}

JNIEXPORT jint JNICALL Java_games_corvantis_pipstacks_harness_Harness_coins(JNIEnv*, jclass) {
    return pipmain::headlessCoins();
}

JNIEXPORT jboolean JNICALL Java_games_corvantis_pipstacks_harness_Harness_finish(JNIEnv*, jclass) {
    return pipmain::finishHeadless() ? JNI_TRUE : JNI_FALSE;
}
}
