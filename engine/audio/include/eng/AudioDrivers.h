#pragma once
// Which of SDL's audio drivers the desktop tries, in which order.
//
// SDL tries its drivers one after the other; on a machine without a sound card its ALSA driver
// fills the terminal with the library's complaints (and takes a tenth of a second doing so) before
// it gives up, and so does the sndio driver, whose library falls back on ALSA when no sndio server
// runs. The game leaves them out when they have nothing to play on, and then plays silently,
// saying so in one line.
#include <string>
#include <vector>

namespace eng::audio {

/// What the machine offers for sound.
struct SoundDevices {
    /// SDL's drivers, in SDL's order of preference.
    std::vector<std::string> drivers;
    /// The driver chosen by the environment (SDL_AUDIODRIVER), empty when none is.
    std::string chosenDriver;
    /// Whether ALSA has somewhere to play: a playback device node, or a configuration of the
    /// machine or the user that may route it elsewhere.
    bool hasAlsaOutput = false;
    /// Whether a sndio server may be listening (its socket folder, or a device named by AUDIODEVICE).
    bool hasSndioServer = false;
};

/// The drivers to try, in order: the environment's choice alone when there is one; otherwise
/// SDL's order without the file writer and the dummy (the silent backend stands in for those),
/// without ALSA when it has nowhere to play and without sndio when neither a server nor ALSA has.
std::vector<std::string> audioDriversToTry(const SoundDevices& devices);

/// What this machine offers (SDL's driver list, the environment, the ALSA device nodes and files).
SoundDevices findSoundDevices();

}  // namespace eng::audio
