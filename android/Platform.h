#pragma once
// The one seam between the game's library and the system it runs on: what the system hands the
// library when it starts. On a phone (PlatformAndroid.cpp) SDL's Android glue and the activity
// give the JNI environment of the game's thread, the app's private files folder and the path of
// the package itself, whose assets/ the resources are read from. Everywhere else
// (PlatformDesktop.cpp) the same library is built as a desktop shared library, so that it can be
// loaded and tested here: a JVM that loaded it gives the environment, and the folders are the
// ones set with setDesktopLaunch, else taken from the environment variables PIP_DATA_DIR,
// PIP_ASSETS_ARCHIVE and PIP_RESOURCES_DIR.
#include <string>

#include "eng/JniPlatform.h"

namespace pipmain {

/// What the system hands the game at start.
struct Launch {
    /// The JNI environment of the game's thread; null when no Java VM is there.
    JNIEnv* env = nullptr;
    /// The folder for everything the game writes; empty for the engine's default.
    std::string writableFolder;
    /// The zip archive the resources are read from (a phone's package, or a zip of its assets/);
    /// empty to read them from `resourcesFolder`.
    std::string assetsArchive;
    /// The folder of the resources when there is no archive.
    std::string resourcesFolder;
};

/// What this system hands the game now.
Launch platformLaunch();

#ifndef __ANDROID__
/// Sets what platformLaunch gives on a desktop (the harness that loads the library sets it).
void setDesktopLaunch(const Launch& launch);
#endif

}  // namespace pipmain
