/*
 * Works out which SDL audio drivers are worth opening on this machine, and in what order.
 * findSoundDevices gathers the facts from SDL, the environment and the file system;
 * audioDriversToTry then filters the driver list from those facts alone. The list can come out
 * empty, in which case openMixerBackend has nothing to open.
 */
#include "eng/AudioDrivers.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace eng::audio {

namespace {

constexpr const char* kAlsa = "alsa";
constexpr const char* kSndio = "sndio";
constexpr const char* kSndioSocketFolder = "/tmp/sndio";
// Drivers that make no sound where a player could hear it.
constexpr const char* kSoundless[] = {"disk", "dummy"};
constexpr const char* kAlsaDeviceFolder = "/dev/snd";
constexpr const char* kAlsaMachineConfig = "/etc/asound.conf";
constexpr const char* kAlsaUserConfig = ".asoundrc";

// A playback node is named pcmC<card>D<device>p.
bool hasPlaybackNode() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kAlsaDeviceFolder, error)) {
        const std::string name = entry.path().filename().string();
        // The node pcmC0D0p matches, while the capture node pcmC0D0c fails on its last letter. The
        // prefix test comes first, so back() is not called on an empty name.
        if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
    }
    return false;
}

bool isThere(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

std::vector<std::string> audioDriversToTry(const SoundDevices& devices) {
    if (!devices.chosenDriver.empty()) return {devices.chosenDriver};
    std::vector<std::string> chosen;
    for (const std::string& driver : devices.drivers) {
        bool isSoundless = false;
        for (const char* name : kSoundless) isSoundless = isSoundless || driver == name;
        // With alsa, sndio and dummy listed, ALSA output alone keeps alsa and sndio, a sndio
        // server alone keeps sndio, and neither keeps nothing.
        if (isSoundless || (driver == kAlsa && !devices.hasAlsaOutput) ||
            (driver == kSndio && !devices.hasSndioServer && !devices.hasAlsaOutput))
            continue;
        chosen.push_back(driver);
    }
    return chosen;
}

SoundDevices findSoundDevices() {
    SoundDevices devices;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
        if (const char* name = SDL_GetAudioDriver(i)) devices.drivers.emplace_back(name);
    if (const char* chosen = std::getenv("SDL_AUDIODRIVER")) devices.chosenDriver = chosen;
    const char* home = std::getenv("HOME");
    // An ALSA config file counts as output even when no playback node exists. An empty HOME is
    // skipped, as the path would then be looked up in the working folder.
    devices.hasAlsaOutput = hasPlaybackNode() || isThere(kAlsaMachineConfig) ||
                            (home && *home && isThere(std::filesystem::path(home) / kAlsaUserConfig));
    const char* sndioDevice = std::getenv("AUDIODEVICE");
    devices.hasSndioServer = (sndioDevice && *sndioDevice) || isThere(kSndioSocketFolder);
    return devices;
}

}  // namespace eng::audio
