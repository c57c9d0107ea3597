#pragma once
// The fixture of the game's core, host and app tests: a fresh profile in a scratch folder, the
// headless stage, a recording host, a wall clock the test sets, and a way to start the app again.
#include <gtest/gtest.h>

#include "eng/ScratchFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/GameConstants.h"
#include "core/RGame.h"
#include "eng/AudioEngine.h"
#include "eng/BackgroundWriter.h"
#include "eng/Director.h"
#include "eng/EventDispatcher.h"
#include "eng/FileUtils.h"
#include "eng/HeadlessStage.h"
#include "eng/JniHelper.h"
#include "eng/MainThread.h"
#include "eng/Random.h"
#include "eng/RecordingJniBackend.h"
#include "eng/UserDefault.h"

namespace gametest {

using eng::testing::ScratchFolder;
using eng::testing::namesStartingWith;
using eng::testing::readRaw;
using eng::testing::writeRaw;

/// Records the events of the custom-event channel with the game time they arrived at.
class ChannelRecorder {
public:
    struct Arrival {
        std::string name;
        double time;
    };
    explicit ChannelRecorder(eng::HeadlessStage& stage) : stage(stage) {
        listener = eng::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            kCustomEventChannel, [this](eng::EventCustom* event) {
                arrivals.push_back({*static_cast<std::string*>(event->getUserData()), this->stage.now()});
            });
    }
    ~ChannelRecorder() {
        if (listener->isRegistered()) eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    }
    ChannelRecorder(const ChannelRecorder&) = delete;
    ChannelRecorder& operator=(const ChannelRecorder&) = delete;

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Arrival& arrival : arrivals) out.push_back(arrival.name);
        return out;
    }
    std::size_t count(const std::string& name) const {
        std::size_t n = 0;
        for (const Arrival& arrival : arrivals) n += arrival.name == name;
        return n;
    }
    void clear() { arrivals.clear(); }
    std::vector<Arrival> arrivals;

private:
    eng::HeadlessStage& stage;
    eng::RefPtr<eng::EventListenerCustom> listener;
};

/// A fresh profile, the headless stage, a recording host and a settable wall clock.
class GameTest : public ::testing::Test {
protected:
    /// The wall clock's start: some time in 2024.
    static constexpr long long kStartTime = 1'717'000'000;

    explicit GameTest(eng::Size frame = eng::Size(1080, 1920)) : frame(frame) {}

    void SetUp() override {
        eng::AudioEngine::end();
        eng::AudioEngine::setSilentPreferred(true);
        savedSearchPaths = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().addSearchPath(resources.folder(), true);
        eng::FileUtils::getInstance().setWritablePath(data.folder());
        eng::UserDefault::getInstance().setFilePath("");
        host = std::make_shared<eng::jni::RecordingJniBackend>();
        eng::jni::JniHelper::setBackend(host);
        eng::jni::JniHelper::resetErrorCount();
        wallClock = kStartTime;
        RGame::setWallClock([this] { return wallClock; });
        eng::random::seed(kSeed);
        stage = std::make_unique<eng::HeadlessStage>(frame);
    }

    void TearDown() override {
        stage.reset();
        RGame::destroyInstance();
        settleFiles();
        eng::jni::JniHelper::setBackend(nullptr);
        RGame::setWallClock({});
        eng::UserDefault::getInstance().setFilePath("");
        eng::FileUtils::getInstance().setWritablePath("");
        eng::FileUtils::getInstance().setSearchPaths(savedSearchPaths);
        eng::AudioEngine::end();
    }

    /// Puts an (undecodable) stand-in for each sound file into the resources, which is all the
    /// silent audio backend needs to play it.
    void addSoundFiles(std::initializer_list<const char*> names) {
        for (const char* name : names) writeRaw(resources.folder() + name, "sound");
    }

    /// Copies a font of the machine into the resources' "fonts/" folder; false when it is missing.
    bool addFont(const std::string& name, const std::string& systemPath) {
        std::error_code error;
        std::filesystem::create_directories(resources.folder() + "fonts", error);
        std::filesystem::copy_file(systemPath, resources.folder() + "fonts/" + name,
                                   std::filesystem::copy_options::overwrite_existing, error);
        return !error;
    }

    RGame* game() { return RGame::getInstance(); }

    /// Lets the background writer finish and runs its completions.
    static void settleFiles() {
        eng::BackgroundWriter::getInstance().waitUntilIdle();
        eng::MainThread::drainCompletions();
    }

    /// Quits the app the way a process ends (the plain store flushed, the settings as the last
    /// flush left them) and starts it again, building a new game object.
    RGame* restartApp(bool flushFirst = true) {
        if (flushFirst) eng::UserDefault::getInstance().flush();
        RGame::destroyInstance();
        settleFiles();
        eng::UserDefault::getInstance().setFilePath("");
        return RGame::getInstance();
    }

    std::string writable() const { return data.folder(); }
    std::string scorePath() const { return data.folder() + "GamesData/score.plist"; }

    static constexpr std::uint32_t kSeed = 20240601;
    eng::Size frame;
    ScratchFolder data;
    ScratchFolder resources{"pip-resources"};
    std::vector<std::string> savedSearchPaths;
    std::shared_ptr<eng::jni::RecordingJniBackend> host;
    long long wallClock = kStartTime;
    std::unique_ptr<eng::HeadlessStage> stage;
};

}  // namespace gametest
