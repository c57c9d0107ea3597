#pragma once
// The game's library as an app loads it: the entry SDL's glue calls on the game's thread, and the
// start and the way out that the entry and the desktop harness share.
#include <string>

#include "Platform.h"

namespace pipmain {

/// Points the engine's files at the launch's folders (the writable folder; the resources from the
/// archive's assets/ or from the folder) and makes the game through eng_android_app_init. False,
/// with one line in `error`, when the resources cannot be read.
bool startGame(const Launch& launch, std::string& error);

/// What the game does on its way out: it goes to the background, the settings are flushed and the
/// background writes finish. False when something the game wrote could not be saved.
bool leaveGame();

}  // namespace pipmain

/// The entry of the game's thread: SDL's Android glue finds it by name in the library and calls it
/// with no arguments; the game starts from what the system hands it (Platform.h) and runs in the
/// window (the phone's screen) until the activity ends.
extern "C" int SDL_main(int argc, char* argv[]);
