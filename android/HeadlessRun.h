#pragma once
// The library's game run headless, for the harness that loads the library into a JVM as the app
// does (desktop builds only): the same start as the phone's entry, then game time advanced by the
// caller on its own thread, which is then the game's thread.
namespace pipmain {

/// Starts the game headless on a 1080 x 1920 frame from what the seam gives (Platform.h); false,
/// with the reason said, when it did not start.
bool startHeadless();
/// Runs the game's clock `seconds` further, frame by frame.
void advanceHeadless(double seconds);
/// The game time of the headless run.
double headlessTime();
/// The player's coins now (what the harness checks a reward by).
int headlessCoins();
/// Leaves as the game leaves and ends the run; false when something could not be saved.
bool finishHeadless();

}  // namespace pipmain
