// The desktop's side of the seam (see Platform.h).
#include "Platform.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#if ENG_JNI_TYPES_ARE_REAL
#include "eng/JvmBackend.h"
#endif

namespace pipmain {

namespace {

std::mutex& launchMutex() {
    static std::mutex mutex;
    return mutex;
}

// Empty until setDesktopLaunch stores a launch; both users hold launchMutex while they touch it.
std::optional<Launch>& setLaunch() {
    static std::optional<Launch> launch;
    return launch;
}

// An unset variable reads as an empty string, since building a std::string from null is undefined.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

/// The environment of this thread in the VM that loaded the library, if one did.
JNIEnv* threadEnvironment() {
#if ENG_JNI_TYPES_ARE_REAL
    JavaVM* vm = eng::jni::getJavaVM();
    void* env = nullptr;
    // GetEnv doesn't attach the thread: on one the VM doesn't know it fails, and the result is
    // null.
    if (vm && vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK) return static_cast<JNIEnv*>(env);
#endif
    return nullptr;
}

}  // namespace

void setDesktopLaunch(const Launch& launch) {
    std::lock_guard lock(launchMutex());
    setLaunch() = launch;
}

Launch platformLaunch() {
    Launch launch;
    {
        std::lock_guard lock(launchMutex());
        // A stored launch replaces the variables as a whole; its empty fields aren't filled from
        // them.
        if (setLaunch()) launch = *setLaunch();
        else {
            launch.writableFolder = environment("PIP_DATA_DIR");
            launch.assetsArchive = environment("PIP_ASSETS_ARCHIVE");
            launch.resourcesFolder = environment("PIP_RESOURCES_DIR");
        }
    }
    if (launch.assetsArchive.empty() && launch.resourcesFolder.empty()) launch.resourcesFolder = PIP_RESOURCES_DIR_DEFAULT;
    // A JNIEnv belongs to one thread, so this lookup serves only the calling thread.
    if (!launch.env) launch.env = threadEnvironment();
    return launch;
}

}  // namespace pipmain
