// Which of SDL's audio drivers the desktop tries: ALSA (and sndio, which falls back on it) only
// where they have somewhere to play, the soundless drivers never unless the environment asks.
#include "eng/AudioDrivers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::audio::audioDriversToTry;
using eng::audio::SoundDevices;
using Names = std::vector<std::string>;

const Names kSdlOrder{"pipewire", "pulseaudio", "alsa", "sndio", "disk", "dummy"};

TEST(AudioDrivers, AlsaOnlyWithSomewhereToPlayAndTheEnvironmentsChoiceAlone) {
    struct Case {
        const char* what;
        SoundDevices devices;
        Names expected;
    };
    const Case cases[] = {
        {"a sound card: SDL's order without the soundless drivers", {kSdlOrder, "", true, false},
         {"pipewire", "pulseaudio", "alsa", "sndio"}},
        {"no card, no ALSA configuration, no sndio server: both are left out", {kSdlOrder, "", false, false},
         {"pipewire", "pulseaudio"}},
        {"a sndio server without a card", {kSdlOrder, "", false, true}, {"pipewire", "pulseaudio", "sndio"}},
        {"the environment's choice is tried alone, even a soundless one", {kSdlOrder, "dummy", false, false}, {"dummy"}},
        {"the environment may ask for ALSA without a card", {kSdlOrder, "alsa", false, false}, {"alsa"}},
        {"only soundless drivers: nothing to try, the silent backend plays", {{"disk", "dummy"}, "", true, true}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(audioDriversToTry(c.devices), c.expected) << c.what;
}

}  // namespace
