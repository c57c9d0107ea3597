#include "AudioBackend.h"

#include "eng/AudioDrivers.h"
#include "eng/AudioEngine.h"
#include "eng/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace eng::audio {

namespace {

constexpr int kSampleRate = 44100;
constexpr int kOutputChannels = 2;
// About 23 ms at 44.1 kHz: short enough for a tap sound, long enough not to stutter.
constexpr int kMixBufferFrames = 1024;
constexpr int kLoopForever = -1;
constexpr int kPlayOnce = 0;

// Maps 0 to 1 onto the mixer's whole steps up to MIX_MAX_VOLUME, which is 128: 0.5 gives 64, and
// 0.3 gives 38.4, rounded to 38.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Both run on SDL's audio thread (or inside a halt call); they only pass the notice on.
void onChannelFinished(int) { noteVoiceFinished(); }
void onMusicFinished() { noteVoiceFinished(); }

class MixerBackend : public AudioBackend {
public:
    ~MixerBackend() override {
        // The callbacks are removed first, because the halts below would otherwise call them.
        // Voices are halted before their sounds are freed, and the sounds are freed while the
        // device is still open.
        Mix_ChannelFinished(nullptr);
        Mix_HookMusicFinished(nullptr);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        uncacheAll();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::optional<Voice> start(const std::string& path, bool loop, float volume, bool isPaused) override {
        // Paused music still counts as playing, so it keeps the stream and a second looping sound
        // goes to a channel. If the music fails to start, the sound is not retried as an effect.
        if (loop && !Mix_PlayingMusic()) return startMusic(path, volume, isPaused);
        Mix_Chunk* chunk = loadChunk(path);
        const int channel = freeChannel();
        if (!chunk || channel < 0) return std::nullopt;
        // A channel keeps the volume of its last sound, so the new one is set before playback
        // begins.
        Mix_Volume(channel, mixerVolume(volume));
        if (Mix_PlayChannel(channel, chunk, loop ? kLoopForever : kPlayOnce) < 0) return std::nullopt;
        // The mixer pauses only a channel that is in use, so this has to follow the play call.
        if (isPaused) Mix_Pause(channel);
        return Voice{false, channel};
    }

    bool isActive(const Voice& voice) const override {
        return voice.isMusic ? Mix_PlayingMusic() != 0 : Mix_Playing(voice.channel) != 0;
    }

    bool isPaused(const Voice& voice) const override {
        return voice.isMusic ? Mix_PausedMusic() != 0 : Mix_Paused(voice.channel) != 0;
    }

    void setVolume(const Voice& voice, float volume) override {
        if (voice.isMusic) Mix_VolumeMusic(mixerVolume(volume));
        else Mix_Volume(voice.channel, mixerVolume(volume));
    }

    void stop(const Voice& voice) override {
        if (voice.isMusic) Mix_HaltMusic();
        else Mix_HaltChannel(voice.channel);
    }

    // Pausing the channels leaves the music stream running, so both are paused.
    void pauseAll() override {
        Mix_Pause(-1);
        Mix_PauseMusic();
    }

    void resumeAll() override {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }

    bool preload(const std::string& path) override { return loadChunk(path) != nullptr; }

    void uncache(const std::string& path) override {
        if (auto it = chunks.find(path); it != chunks.end()) {
            Mix_FreeChunk(it->second);
            chunks.erase(it);
        }
        if (auto it = musics.find(path); it != musics.end()) {
            Mix_FreeMusic(it->second);
            musics.erase(it);
            musicBytes.erase(path);
        }
    }

    void uncacheAll() override {
        for (auto& [path, chunk] : chunks) Mix_FreeChunk(chunk);
        chunks.clear();
        for (auto& [path, music] : musics) Mix_FreeMusic(music);
        musics.clear();
        musicBytes.clear();
    }

    bool isSilent() const override { return false; }

private:
    std::optional<Voice> startMusic(const std::string& path, float volume, bool isPaused) {
        Mix_Music* music = loadMusic(path);
        if (!music) return std::nullopt;
        Mix_VolumeMusic(mixerVolume(volume));
        if (Mix_PlayMusic(music, kLoopForever) != 0) return std::nullopt;
        if (isPaused) Mix_PauseMusic();
        return Voice{true, -1};
    }

    // Only the main thread starts sounds, so a channel found idle here stays idle until it is used.
    static int freeChannel() {
        // Mix_Playing is also non-zero for a paused channel, so a held sound does not lose its
        // place.
        for (int channel = 0; channel < AudioEngine::kChannelCount; ++channel)
            if (!Mix_Playing(channel)) return channel;
        return -1;
    }

    // Sounds are read through the engine's one open (a pipe in a sound's place is refused, not
    // waited on) and decoded from memory.
    Mix_Chunk* loadChunk(const std::string& path) {
        if (auto it = chunks.find(path); it != chunks.end()) return it->second;
        const std::vector<std::uint8_t> bytes = FileUtils::getInstance().getDataFromFile(path);
        if (bytes.empty()) return nullptr;
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (chunk) chunks.emplace(path, chunk);
        return chunk;
    }

    // Music is decoded while it plays, so its bytes stay as long as it does.
    Mix_Music* loadMusic(const std::string& path) {
        if (auto it = musics.find(path); it != musics.end()) return it->second;
        std::vector<std::uint8_t> bytes = FileUtils::getInstance().getDataFromFile(path);
        if (bytes.empty()) return nullptr;
        Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!music) return nullptr;
        musicBytes[path] = std::move(bytes);
        musics.emplace(path, music);
        return music;
    }

    std::map<std::string, Mix_Chunk*> chunks;
    std::map<std::string, Mix_Music*> musics;
    std::map<std::string, std::vector<std::uint8_t>> musicBytes;
};

}  // namespace

std::unique_ptr<AudioBackend> openMixerBackend() {
    for (const std::string& driver : audioDriversToTry(findSoundDevices())) {
        // SDL reads the hint when the audio subsystem starts, so it must be set before that call.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) continue;
        // Without MP3 support the game's sounds will not load, but the device still serves the rest.
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kOutputChannels, kMixBufferFrames) != 0) {
            // Undoes this attempt's set-up so that the next driver starts afresh.
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            continue;
        }
        // The mixer opens with 8 channels by default; freeChannel counts on all kChannelCount of
        // them being there.
        Mix_AllocateChannels(AudioEngine::kChannelCount);
        Mix_ChannelFinished(onChannelFinished);
        Mix_HookMusicFinished(onMusicFinished);
        return std::make_unique<MixerBackend>();
    }
    return nullptr;
}

}  // namespace eng::audio
