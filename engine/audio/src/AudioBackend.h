#pragma once
// What the audio engine needs from a way of making sound. The engine keeps the ids and their
// state; a backend only starts, changes and reports on voices.
#include <memory>
#include <optional>
#include <string>

namespace eng::audio {

/// Where one sound plays: the music stream, or an effect channel.
struct Voice {
    bool isMusic = false;
    int channel = -1;
};

/// A way of making sound. All calls come from the main thread.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Starts the file at `path` (a full path); the voice it plays on, or nothing.
    virtual std::optional<Voice> start(const std::string& path, bool loop, float volume, bool isPaused) = 0;
    /// Brings the voices up to date just before the engine checks which have ended.
    virtual void advance() {}
    /// Whether the voice is still sounding or paused, rather than finished.
    virtual bool isActive(const Voice& voice) const = 0;
    /// Whether the voice is held paused.
    virtual bool isPaused(const Voice& voice) const = 0;
    /// Sets the voice's volume, 0 to 1.
    virtual void setVolume(const Voice& voice, float volume) = 0;
    /// Silences the voice for good.
    virtual void stop(const Voice& voice) = 0;
    /// Holds every voice, the music stream included.
    virtual void pauseAll() = 0;
    /// Lets every held voice go on.
    virtual void resumeAll() = 0;
    /// Decodes the file at `path` into the effect cache.
    virtual bool preload(const std::string& path) = 0;
    /// Forgets the file at `path`; the engine has stopped its voices before.
    virtual void uncache(const std::string& path) = 0;
    /// Forgets every cached file; the engine has stopped every voice before.
    virtual void uncacheAll() = 0;
    /// Whether this backend makes no sound.
    virtual bool isSilent() const = 0;
};

/// Opens a sound device through SDL2_mixer, trying the drivers of audioDriversToTry in turn;
/// nothing when none of them opens.
std::unique_ptr<AudioBackend> openMixerBackend();
/// The backend that makes no sound and keeps state only.
std::unique_ptr<AudioBackend> makeSilentBackend();

/// Tells the engine, from any thread, that some voice may have finished; the engine then checks
/// its voices on the main thread at the next drain of completions.
void noteVoiceFinished();

}  // namespace eng::audio
