#include "eng/AudioEngine.h"

#include "eng/FileUtils.h"
#include "eng/MainThread.h"
#include "../platform/TestSupport.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <thread>

using eng::AudioEngine;
using eng::MainThread;

namespace {

using namespace std::chrono_literals;

constexpr int kWaveRate = 22050;
constexpr double kTau = 6.283185307179586;

// A mono 16-bit PCM wave file of a 440 Hz tone.
std::string toneWave(double seconds) {
    const auto frames = static_cast<std::uint32_t>(seconds * kWaveRate);
    std::string wave;
    const auto put32 = [&wave](std::uint32_t v) { for (int i = 0; i < 4; ++i) wave += static_cast<char>(v >> (8 * i)); };
    const auto put16 = [&wave](std::uint16_t v) { wave += static_cast<char>(v); wave += static_cast<char>(v >> 8); };
    wave += "RIFF";
    put32(36 + frames * 2);
    wave += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kWaveRate);
    put32(kWaveRate * 2);
    put16(2);
    put16(16);
    wave += "data";
    put32(frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(kTau * 440.0 * i / kWaveRate))));
    return wave;
}

// Runs the main loop's drain until `isDone` holds or `timeout` passes.
template <class Condition>
bool drainUntil(Condition isDone, std::chrono::milliseconds timeout = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        MainThread::drainCompletions();
        if (isDone()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        MainThread::waitForPending(20ms);
    }
}

// Lets some real time pass while running the main loop's drain, as frames would.
void runFrames(std::chrono::milliseconds duration) {
    drainUntil([] { return false; }, duration);
}

enum class Backend { DUMMY_DEVICE, SILENT };

// Every behaviour test runs once on SDL's dummy device and once on the silent fallback.
class AudioEngineTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        AudioEngine::end();
        AudioEngine::setSilentPreferred(false);
        // No device driver of that name exists, which is what the silent fallback is for.
        ::setenv("SDL_AUDIODRIVER", GetParam() == Backend::SILENT ? "pip-no-such-driver" : "dummy", 1);
        testsupport::writeRaw(scratch / "sounds/short.wav", toneWave(0.05));
        testsupport::writeRaw(scratch / "sounds/long.wav", toneWave(3.0));
        testsupport::writeRaw(scratch / "sounds/broken.wav", "RIFF this is not a sound");
        savedSearchPaths = files.getSearchPaths();
        files.setSearchPaths({scratch.folder()});
        MainThread::drainCompletions();
    }
    void TearDown() override {
        AudioEngine::end();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        files.setSearchPaths(savedSearchPaths);
        MainThread::drainCompletions();
    }

    eng::FileUtils& files = eng::FileUtils::getInstance();
    testsupport::ScratchFolder scratch;
    std::vector<std::string> savedSearchPaths;
};

TEST_P(AudioEngineTest, UsesTheExpectedBackend) {
    EXPECT_EQ(AudioEngine::isSilent(), GetParam() == Backend::SILENT);
}

TEST_P(AudioEngineTest, EffectIsForgottenOnTheMainThreadAfterItEnds) {
    const int id = AudioEngine::play2d("sounds/short.wav");
    ASSERT_NE(id, AudioEngine::kInvalidId);
    EXPECT_TRUE(AudioEngine::isPlaying(id));
    EXPECT_FALSE(AudioEngine::isMusic(id));

    // The end is noticed away from the main thread; the id goes only when the queue is drained.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(AudioEngine::isPlaying(id));
    EXPECT_TRUE(drainUntil([id] { return !AudioEngine::isPlaying(id); }));
    EXPECT_EQ(AudioEngine::getPlayingCount(), 0);
}

TEST_P(AudioEngineTest, FinishedIdIsNotRevivedWhenItsChannelIsReused) {
    ASSERT_TRUE(AudioEngine::isMusic(AudioEngine::play2d("sounds/long.wav", true)));
    const int first = AudioEngine::play2d("sounds/short.wav");
    std::this_thread::sleep_for(300ms);  // it ends, but no drain has run yet
    // With the music stream taken, this loop needs a channel: the one the first effect left.
    const int second = AudioEngine::play2d("sounds/short.wav", true);
    ASSERT_NE(second, AudioEngine::kInvalidId);
    EXPECT_TRUE(drainUntil([first] { return !AudioEngine::isPlaying(first); }));
    EXPECT_TRUE(AudioEngine::isPlaying(second));
}

TEST_P(AudioEngineTest, LoopTakesTheMusicStreamAndPlaysUntilStopped) {
    const int music = AudioEngine::play2d("sounds/short.wav", true, 1.0f);
    ASSERT_NE(music, AudioEngine::kInvalidId);
    EXPECT_TRUE(AudioEngine::isMusic(music));
    AudioEngine::setVolume(music, 0.15f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(music), 0.15f);

    // A second loop while the music stream is busy goes to an effect channel instead.
    const int secondLoop = AudioEngine::play2d("sounds/short.wav", true, 2.0f);
    ASSERT_NE(secondLoop, AudioEngine::kInvalidId);
    EXPECT_FALSE(AudioEngine::isMusic(secondLoop));
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(secondLoop), 1.0f);

    runFrames(300ms);  // several times the sound's length
    EXPECT_TRUE(AudioEngine::isPlaying(music));
    EXPECT_TRUE(AudioEngine::isPlaying(secondLoop));

    AudioEngine::stop(music);
    EXPECT_FALSE(AudioEngine::isPlaying(music));
    EXPECT_TRUE(AudioEngine::isPlaying(secondLoop));
    EXPECT_EQ(AudioEngine::getVolume(music), -1.0f);
    AudioEngine::setVolume(music, 0.5f);  // a stopped id is ignored
    AudioEngine::stop(music);
}

TEST_P(AudioEngineTest, PauseAllHoldsMusicAndEffectsAlike) {
    const int music = AudioEngine::play2d("sounds/long.wav", true);
    const int effect = AudioEngine::play2d("sounds/long.wav");
    ASSERT_TRUE(AudioEngine::isMusic(music));
    ASSERT_FALSE(AudioEngine::isMusic(effect));

    AudioEngine::pauseAll();
    EXPECT_TRUE(AudioEngine::isPaused());
    EXPECT_TRUE(AudioEngine::isSoundPausedInBackend(music));
    EXPECT_TRUE(AudioEngine::isSoundPausedInBackend(effect));
    const int startedWhilePaused = AudioEngine::play2d("sounds/short.wav");
    EXPECT_TRUE(AudioEngine::isSoundPausedInBackend(startedWhilePaused));

    runFrames(300ms);  // a held effect does not run out
    EXPECT_TRUE(AudioEngine::isPlaying(startedWhilePaused));

    AudioEngine::resumeAll();
    EXPECT_FALSE(AudioEngine::isPaused());
    EXPECT_FALSE(AudioEngine::isSoundPausedInBackend(music));
    EXPECT_FALSE(AudioEngine::isSoundPausedInBackend(effect));
    EXPECT_TRUE(drainUntil([&] { return !AudioEngine::isPlaying(startedWhilePaused); }));
    EXPECT_TRUE(AudioEngine::isPlaying(music));
}

TEST_P(AudioEngineTest, MissingOrBrokenFilesGiveNoId) {
    EXPECT_EQ(AudioEngine::play2d("sounds/none.wav"), AudioEngine::kInvalidId);
    EXPECT_FALSE(AudioEngine::preload("sounds/none.wav"));
    EXPECT_EQ(AudioEngine::getPlayingCount(), 0);
    EXPECT_TRUE(AudioEngine::preload("sounds/short.wav"));
    if (GetParam() == Backend::DUMMY_DEVICE) {
        // Only a real decoder can tell a broken file; the silent backend never decodes.
        EXPECT_EQ(AudioEngine::play2d("sounds/broken.wav"), AudioEngine::kInvalidId);
        EXPECT_FALSE(AudioEngine::preload("sounds/broken.wav"));
    }
}

TEST_P(AudioEngineTest, UncacheStopsOnlyThatFilesSounds) {
    const int longEffect = AudioEngine::play2d("sounds/long.wav");
    const int loop = AudioEngine::play2d("sounds/short.wav", true);
    AudioEngine::uncache("sounds/long.wav");
    EXPECT_FALSE(AudioEngine::isPlaying(longEffect));
    EXPECT_TRUE(AudioEngine::isPlaying(loop));
    // The file can be played again after it left the cache.
    EXPECT_NE(AudioEngine::play2d("sounds/long.wav"), AudioEngine::kInvalidId);
}

TEST_P(AudioEngineTest, StopAllAndEnd) {
    AudioEngine::play2d("sounds/long.wav", true);
    AudioEngine::play2d("sounds/long.wav");
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getPlayingCount(), 0);

    const int before = AudioEngine::play2d("sounds/long.wav");
    AudioEngine::pauseAll();
    AudioEngine::end();
    EXPECT_FALSE(AudioEngine::isPlaying(before));
    EXPECT_FALSE(AudioEngine::isPaused());
    // A call after end() starts the engine again; notices of the old one change nothing.
    const int after = AudioEngine::play2d("sounds/long.wav", true);
    EXPECT_NE(after, AudioEngine::kInvalidId);
    runFrames(100ms);
    EXPECT_TRUE(AudioEngine::isPlaying(after));
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioEngineTest, testing::Values(Backend::DUMMY_DEVICE, Backend::SILENT),
                         [](const testing::TestParamInfo<Backend>& testCase) {
                             return testCase.param == Backend::SILENT ? std::string("Silent") : std::string("DummyDevice");
                         });

class MixerDevice : public AudioEngineTest {};

TEST_P(MixerDevice, EffectsBeyondTheChannelCountAreRefusedNotStolen) {
    std::vector<int> ids;
    for (int i = 0; i < AudioEngine::kChannelCount; ++i) ids.push_back(AudioEngine::play2d("sounds/long.wav"));
    for (int id : ids) EXPECT_NE(id, AudioEngine::kInvalidId);
    EXPECT_EQ(AudioEngine::play2d("sounds/long.wav"), AudioEngine::kInvalidId);
    EXPECT_EQ(AudioEngine::getPlayingCount(), AudioEngine::kChannelCount);
    // The music stream is not one of the channels.
    EXPECT_TRUE(AudioEngine::isMusic(AudioEngine::play2d("sounds/long.wav", true)));
}

TEST_P(MixerDevice, PlaysMp3) {
    if (!testsupport::hasProgram("sox")) GTEST_SKIP() << "sox is not installed; no MP3 can be made for this test";
    const std::string mp3 = scratch / "sounds/tone.mp3";
    ASSERT_EQ(testsupport::runProgram("sox", {"-n", mp3, "synth", "0.2", "sine", "440"}), 0)
        << "sox could not write an MP3 (is libsox-fmt-mp3 installed?)";
    EXPECT_TRUE(AudioEngine::preload("sounds/tone.mp3"));
    const int effect = AudioEngine::play2d("sounds/tone.mp3");
    ASSERT_NE(effect, AudioEngine::kInvalidId);
    EXPECT_TRUE(drainUntil([effect] { return !AudioEngine::isPlaying(effect); }));
    const int music = AudioEngine::play2d("sounds/tone.mp3", true);
    EXPECT_TRUE(AudioEngine::isMusic(music));
}

TEST_P(MixerDevice, SilentCanBeChosenWithADevicePresent) {
    AudioEngine::end();
    AudioEngine::setSilentPreferred(true);
    EXPECT_TRUE(AudioEngine::isSilent());
    AudioEngine::end();
    AudioEngine::setSilentPreferred(false);
    EXPECT_FALSE(AudioEngine::isSilent());
}

INSTANTIATE_TEST_SUITE_P(Dummy, MixerDevice, testing::Values(Backend::DUMMY_DEVICE),
                         [](const testing::TestParamInfo<Backend>&) { return std::string("DummyDevice"); });

}  // namespace
