/*
 * Loads a recorded game, makes it the first scene and turns its outcome into an exit status. load
 * has to succeed first, because the scene factory, expectedSeconds and finish use the player
 * without checking for null. The factory and the per-frame update capture this object, so it must
 * outlive both. finish ends the run and gives up the player, so nothing that needs it may follow.
 */
#include "ReplayRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/GameApplication.h"
#include "app/Screens.h"
#include "board/GameScene.h"
#include "eng/Director.h"
#include "eng/FileOpen.h"

namespace desktop {

namespace {

/// Game time a playback may take beyond the last recorded move (the board settles, a slow finger).
constexpr double kSpareSeconds = 120;
/// Game time allowed for a move without a time.
constexpr double kSecondsPerUntimedMove = 5;

}  // namespace

ReplayRun::ReplayRun() = default;

// temporaryFolder is set when chooseDataFolder made the folder itself, so a folder given by the
// caller is left alone. Removal errors are dropped.
ReplayRun::~ReplayRun() {
    if (!temporaryFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(temporaryFolder, ignored);
    }
}

bool ReplayRun::load(const std::string& file, std::string& error) {
    path = file;
    // A pipe or a device given as the replay is refused at once rather than waited on.
    std::string text;
    const eng::FileStatus status = eng::readRegularFile(file, board::kMostReplayBytes, text);
    if (status.problem == eng::FileProblem::TOO_LARGE) {
        error = file + ": the file is larger than a replay can be";
        return false;
    }
    if (!status.isOk()) {
        error = file + ": cannot read the replay: " + status.describe();
        return false;
    }
    board::ReplayError fault;
    std::optional<board::Replay> replay = board::parseReplay(text, fault);
    if (!replay) {
        error = file + ": " + fault.describe();
        return false;
    }
    player = std::make_unique<board::ReplayPlayer>(std::move(*replay));
    return true;
}

bool ReplayRun::chooseDataFolder(std::string& dataDir, std::string& error) {
    if (!dataDir.empty()) return true;
    // mkdtemp writes the chosen name over the X's in place, so after success this string holds the
    // real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "pipstacks-replay-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a folder to play the replay in";
        return false;
    }
    temporaryFolder = pattern;
    dataDir = pattern + "/";
    return true;
}

void ReplayRun::installFirstScene(GameApplication& app, double linger) {
    lingerSeconds = linger;
    app.setFirstSceneFactory([this]() -> eng::Scene* {
        screens::prepareWithoutSplash();
        player->prepareGame();
        GameScene* scene = GameScene::createScene();
        if (!scene) return nullptr;
        player->attach(scene);
        // Registered under this object as target, which is how finish takes it off again. Time
        // counts towards the linger once the player is finished.
        eng::Director::getInstance()->getScheduler()->scheduleUpdate(
            [this](float dt) {
                if (!player->isFinished()) return;
                finishedFor += dt;
                if (finishedFor >= lingerSeconds) eng::Director::getInstance()->end();
            },
            this, 0, false);
        return scene;
    });
}

double ReplayRun::expectedSeconds() const {
    double seconds = kSpareSeconds;
    // Moves timed at 10 and 30 give 130, then 150; an untimed move after them makes 155, and a
    // move timed at 31 keeps 155, since 151 is less.
    for (const board::ReplayMove& move : player->getReplay().moves)
        seconds = move.time ? std::max(seconds, *move.time + kSpareSeconds) : seconds + kSecondsPerUntimedMove;
    return seconds;
}

int ReplayRun::finish() {
    // The update reads the player every frame, so it has to go before the reset below.
    eng::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    std::printf("replay %s: %s\n", path.c_str(), player->describeOutcome().c_str());
    const int status = player->hasPassed() ? 0 : 1;
    // The board goes with the director; the player lets go of it first.
    player.reset();
    return status;
}

}  // namespace desktop
