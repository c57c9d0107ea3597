#pragma once
// The audio engine: effects and music by file name, each playing sound known by an id.
//
// On desktop it plays through SDL2_mixer: a looping sound takes the one music stream (streamed
// from disk) while that is free, everything else is decoded once, cached, and mixed on one of
// kChannelCount channels. When no audio device can be opened it falls back to a silent backend
// that hands out ids and keeps the same state, so the game behaves the same with or without sound;
// a silent effect counts as finished at the next drain of the main thread's completions.
//
// The engine starts on first use. Every call belongs to the main thread; the mixer's "finished"
// notices arrive on the audio thread and are handed over through MainThread, so a finished id is
// forgotten at the next MainThread::drainCompletions.
#include <string>

namespace eng {

/// Plays the game's sounds and music.
class AudioEngine {
public:
    AudioEngine() = delete;

    /// The id meaning "no sound": returned when a sound could not be started.
    static constexpr int kInvalidId = -1;
    /// How many effects can sound at once.
    static constexpr int kChannelCount = 32;

    /// Starts `file` (found through the file search paths) at `volume` (0 to 1), once or looping;
    /// its id, or kInvalidId when the file is missing, cannot be decoded or every channel is busy.
    /// A sound started while everything is paused starts paused.
    static int play2d(const std::string& file, bool loop = false, float volume = 1.0f);
    /// Sets the volume (0 to 1) of the sound `id`; unknown ids are ignored.
    static void setVolume(int id, float volume);
    /// Stops the sound `id` and forgets it; unknown ids are ignored.
    static void stop(int id);
    /// Stops every sound, the music included.
    static void stopAll();
    /// Pauses every sound, the music included (the app went to the background).
    static void pauseAll();
    /// Resumes what pauseAll paused.
    static void resumeAll();
    /// Decodes `file` into the effect cache ahead of its first play; false when it cannot be.
    static bool preload(const std::string& file);
    /// Drops `file` from the caches, stopping its sounds first.
    static void uncache(const std::string& file);
    /// Drops every cached sound, stopping everything first.
    static void uncacheAll();
    /// Shuts the audio down; the next call starts it again.
    static void end();

    /// Whether the sound `id` is playing or paused (not finished, stopped or unknown).
    static bool isPlaying(int id);
    /// How many sounds are playing or paused.
    static int getPlayingCount();
    /// Whether pauseAll is in effect.
    static bool isPaused();
    /// Whether the backend itself holds the sound `id` paused (false for unknown ids).
    static bool isSoundPausedInBackend(int id);
    /// The volume last given to the sound `id`, or -1 for unknown ids.
    static float getVolume(int id);
    /// Whether the sound `id` is on the music stream rather than an effect channel.
    static bool isMusic(int id);
    /// Whether the silent backend is in use (this starts the engine if it is not running).
    static bool isSilent();
    /// Chooses the silent backend even when a device is there (headless runs); takes effect at
    /// the next start, so call it before the first sound or after end().
    static void setSilentPreferred(bool isPreferred);
};

}  // namespace eng
