// The phone's side of the seam (see Platform.h): only the NDK build compiles this file.
#include "Platform.h"

#include <SDL.h>
#include <SDL_system.h>

namespace pipmain {

namespace {

/// The path of the app's own package, Context.getPackageCodePath(): an .apk, which is a zip archive.
std::string packagePath(JNIEnv* env) {
    if (!env) return {};
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!activity) return {};
    std::string path;
    jclass type = env->GetObjectClass(activity);
    jmethodID method = env->GetMethodID(type, "getPackageCodePath", "()Ljava/lang/String;");
    auto text = method ? static_cast<jstring>(env->CallObjectMethod(activity, method)) : nullptr;
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (text) {
        if (const char* chars = env->GetStringUTFChars(text, nullptr)) {
            path = chars;
            env->ReleaseStringUTFChars(text, chars);
        }
        env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(type);
    env->DeleteLocalRef(activity);
    return path;
}

}  // namespace

Launch platformLaunch() {
    Launch launch;
    launch.env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    if (const char* files = SDL_AndroidGetInternalStoragePath()) launch.writableFolder = files;
    launch.assetsArchive = packagePath(launch.env);
    return launch;
}

}  // namespace pipmain
