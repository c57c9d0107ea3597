/*
 * Keeps the table of sounds by id and passes each request on to the one backend in use. play2d
 * resolves the file name, has the backend start a voice and files that voice under a new id; the
 * later calls look the id up and act on its voice. Entries leave the table when stopped, when
 * their voice is reused, or when a posted check finds the voice ended. The table and the backend
 * are touched on the main thread only, while the atomic flag is what other threads may set.
 */
#include "eng/AudioEngine.h"

#include "AudioBackend.h"
#include "eng/FileUtils.h"
#include "eng/MainThread.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace eng {

namespace {

struct Playback {
    std::string path;
    audio::Voice voice;
    float volume = 1.0f;
};

struct EngineState {
    std::unique_ptr<audio::AudioBackend> backend;
    std::map<int, Playback> playbacks;
    int nextId = 1;
    bool isPaused = false;
};

// Made on first use and freed by end(). Left alone at exit if end() never came: by then SDL may
// already be shut down, and closing the device again would be worse than not freeing it.
EngineState* running = nullptr;
bool isSilentPreferred = false;
std::atomic<bool> isCheckPosted{false};

EngineState& state() {
    if (!running) {
        running = new EngineState;
        if (!isSilentPreferred) {
            running->backend = audio::openMixerBackend();
            if (!running->backend) std::fprintf(stderr, "audio: no sound device could be opened, the game plays silently\n");
        }
        // Reached both when silence is preferred and when no device opened, so the backend is
        // never null once state() returns.
        if (!running->backend) running->backend = audio::makeSilentBackend();
    }
    return *running;
}

// Looks the id up without starting the engine. The pointer leads into the map, so it must not be
// used after that entry is erased.
Playback* find(int id) {
    if (!running) return nullptr;
    auto it = running->playbacks.find(id);
    return it == running->playbacks.end() ? nullptr : &it->second;
}

float clampedVolume(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

// Forgets the ids whose voices have ended.
void forgetFinished() {
    if (!running) return;
    running->backend->advance();
    std::erase_if(running->playbacks,
                  [](const auto& entry) { return !running->backend->isActive(entry.second.voice); });
}

void stopWhere(EngineState& engine, const std::function<bool(const Playback&)>& isChosen) {
    for (auto it = engine.playbacks.begin(); it != engine.playbacks.end();) {
        if (isChosen(it->second)) {
            // The voice is stopped while its entry still exists. A finished notice raised by the
            // stop only posts a check for later, so the map does not change under this loop.
            engine.backend->stop(it->second.voice);
            it = engine.playbacks.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

namespace audio {

void noteVoiceFinished() {
    // One check per drain is enough however many voices end meanwhile.
    if (isCheckPosted.exchange(true)) return;
    MainThread::post([] {
        // Cleared before the check, not after: a voice that ends while the check runs can then
        // post another one, and its id is not left behind.
        isCheckPosted = false;
        forgetFinished();
    });
}

}  // namespace audio

int AudioEngine::play2d(const std::string& file, bool loop, float volume) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) return kInvalidId;
    EngineState& engine = state();
    volume = clampedVolume(volume);
    const std::optional<audio::Voice> voice = engine.backend->start(path, loop, volume, engine.isPaused);
    if (!voice) return kInvalidId;

    // A voice is handed out again only after it has ended, so an id still holding it is stale.
    std::erase_if(engine.playbacks, [&voice](const auto& entry) {
        // Say id 5 ended on channel 3 but its check has not run yet, and the new sound gets
        // channel 3 as id 6. Without this erase, stop(5) would cut off sound 6.
        return entry.second.voice.isMusic == voice->isMusic && entry.second.voice.channel == voice->channel;
    });
    const int id = engine.nextId;
    // After the largest int the ids go back to 1, which avoids overflow and keeps clear of
    // kInvalidId.
    engine.nextId = engine.nextId == std::numeric_limits<int>::max() ? 1 : engine.nextId + 1;
    engine.playbacks[id] = Playback{path, *voice, volume};
    return id;
}

void AudioEngine::setVolume(int id, float volume) {
    if (Playback* playback = find(id)) {
        playback->volume = clampedVolume(volume);
        running->backend->setVolume(playback->voice, playback->volume);
    }
}

void AudioEngine::stop(int id) {
    if (Playback* playback = find(id)) {
        running->backend->stop(playback->voice);
        running->playbacks.erase(id);
    }
}

void AudioEngine::stopAll() {
    if (running) stopWhere(*running, [](const Playback&) { return true; });
}

void AudioEngine::pauseAll() {
    // Starts the engine if need be, so that a pause made before the first sound is remembered and
    // later sounds start paused.
    EngineState& engine = state();
    engine.isPaused = true;
    engine.backend->pauseAll();
}

void AudioEngine::resumeAll() {
    EngineState& engine = state();
    engine.isPaused = false;
    engine.backend->resumeAll();
}

bool AudioEngine::preload(const std::string& file) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    // A file that is not found returns false here without starting the engine.
    return !path.empty() && state().backend->preload(path);
}

void AudioEngine::uncache(const std::string& file) {
    if (!running) return;
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) return;
    // Playbacks store the full path, so the name is resolved the same way as in play2d before
    // comparing. The stop must come first, since the backend frees sound data that these voices
    // may be using.
    stopWhere(*running, [&path](const Playback& playback) { return playback.path == path; });
    running->backend->uncache(path);
}

void AudioEngine::uncacheAll() {
    if (!running) return;
    stopAll();
    running->backend->uncacheAll();
}

void AudioEngine::end() {
    if (!running) return;
    stopAll();
    // Deleting the state destroys the backend too. The next start begins with ids from 1 and no
    // pause in effect, while the silent preference is kept because it lives outside the state.
    delete running;
    running = nullptr;
}

bool AudioEngine::isPlaying(int id) { return find(id) != nullptr; }

int AudioEngine::getPlayingCount() { return running ? static_cast<int>(running->playbacks.size()) : 0; }

bool AudioEngine::isPaused() { return running && running->isPaused; }

bool AudioEngine::isSoundPausedInBackend(int id) {
    const Playback* playback = find(id);
    return playback && running->backend->isPaused(playback->voice);
}

float AudioEngine::getVolume(int id) {
    const Playback* playback = find(id);
    return playback ? playback->volume : -1.0f;
}

bool AudioEngine::isMusic(int id) {
    const Playback* playback = find(id);
    return playback && playback->voice.isMusic;
}

bool AudioEngine::isSilent() { return state().backend->isSilent(); }

void AudioEngine::setSilentPreferred(bool isPreferred) { isSilentPreferred = isPreferred; }

}  // namespace eng
