#include "AudioBackend.h"

#include <map>
#include <set>

namespace eng::audio {

namespace {

// Keeps the state a real device would have. Without decoding there is no length to wait for, so
// an effect lasts until the engine's next check of its voices, at the next drain of completions,
// unless it is held paused then.
class SilentBackend : public AudioBackend {
public:
    std::optional<Voice> start(const std::string& path, bool loop, float, bool isPaused) override {
        cached.insert(path);
        Voice voice{false, nextChannel++};
        if (loop && !hasMusic) {
            hasMusic = true;
            isMusicPaused = isPaused;
            voice = Voice{true, -1};
        } else {
            channels[voice.channel] = Channel{loop, isPaused};
        }
        if (!loop) noteVoiceFinished();
        return voice;
    }

    // An effect that is not held paused has come to its end by the time the engine checks.
    void advance() override {
        std::erase_if(channels, [](const auto& entry) { return !entry.second.isLooping && !entry.second.isPaused; });
    }

    bool isActive(const Voice& voice) const override {
        if (voice.isMusic) return hasMusic;
        return channels.count(voice.channel) > 0;
    }

    bool isPaused(const Voice& voice) const override {
        if (voice.isMusic) return hasMusic && isMusicPaused;
        auto it = channels.find(voice.channel);
        return it != channels.end() && it->second.isPaused;
    }

    void setVolume(const Voice&, float) override {}

    void stop(const Voice& voice) override {
        if (voice.isMusic) hasMusic = false;
        else channels.erase(voice.channel);
    }

    void pauseAll() override {
        isMusicPaused = true;
        for (auto& [number, channel] : channels) channel.isPaused = true;
    }

    void resumeAll() override {
        isMusicPaused = false;
        for (auto& [number, channel] : channels) channel.isPaused = false;
        // Effects held by the pause come to their end at the next check.
        noteVoiceFinished();
    }

    bool preload(const std::string& path) override {
        cached.insert(path);
        return true;
    }

    void uncache(const std::string& path) override { cached.erase(path); }
    void uncacheAll() override { cached.clear(); }
    bool isSilent() const override { return true; }

private:
    struct Channel {
        bool isLooping = false;
        bool isPaused = false;
    };

    std::map<int, Channel> channels;
    std::set<std::string> cached;
    int nextChannel = 0;
    bool hasMusic = false;
    bool isMusicPaused = false;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentBackend() { return std::make_unique<SilentBackend>(); }

}  // namespace eng::audio
