// The desktop program run headless from a script, as bots and tests run it: the host simulator
// is there as it is in the window, so the banner shows and a rewarded video plays to its reward.
#include <gtest/gtest.h>

#include <string>

#include "core/RGame.h"
#include "core/StoredKeys.h"
#include "eng/AudioEngine.h"
#include "eng/BackgroundWriter.h"
#include "eng/ChildProcess.h"
#include "eng/FileUtils.h"
#include "eng/ScratchFiles.h"
#include "eng/UserDefault.h"
#include "host/HostBridge.h"

#ifdef PIP_GAME_PROGRAM

namespace {

/// Opens the game object on `folder` (a profile of its own), lets `change` work on it, and closes it.
template <typename Change>
void withProfile(const std::string& folder, Change change) {
    eng::AudioEngine::setSilentPreferred(true);
    eng::FileUtils& files = eng::FileUtils::getInstance();
    const std::string before = files.getWritablePath();
    files.setWritablePath(folder);
    eng::UserDefault::getInstance().setFilePath("");
    change(RGame::getInstance());
    eng::UserDefault::getInstance().flush();
    RGame::destroyInstance();
    eng::BackgroundWriter::getInstance().waitUntilIdle();
    eng::UserDefault::getInstance().setFilePath("");
    files.setWritablePath(before);
}

TEST(HeadlessHost, AScriptedRunSeesTheBannerAndAFinishedRewardedVideo) {
    eng::testing::ScratchFolder profile("pip-headless-host");
    // A player short of coins, 31 moves after the last offer: the board's first check offers a
    // video for coins.
    constexpr int kCoins = 50;
    withProfile(profile.folder(), [](RGame* game) {
        game->completeTutorial();
        game->deductCoinsCount(game->getCoinsCount() - kCoins);
        game->setUserDataIntForKey(keys::kWatchVideoMove, 31);
        game->saveData();
    });
    eng::testing::writeRaw(profile / "run.script",
                           "advance 2\n"
                           "expect node hostBannerStrip\n"
                           "expect node PopUpMessage\n"
                           "tap node but_action\n"
                           "advance 0.5\n"
                           "expect node hostVideoOverlay\n"
                           "advance 2\n"
                           "expect no node hostVideoOverlay\n"
                           "print text the video is over\n");
    const pid_t child = eng::testing::startProgram(
        PIP_GAME_PROGRAM,
        {"--board", "--headless", "--data-dir", profile.folder(), "--host-video-seconds=1", "--host-banner-delay=0.5",
         "--script", profile / "run.script"},
        {"SDL_AUDIODRIVER=dummy"}, profile / "output.txt");
    ASSERT_GT(child, 0);
    const int status = eng::testing::waitForChild(child);
    const std::string output = eng::testing::readRaw(profile / "output.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("host: banner shown"), std::string::npos) << output;
    EXPECT_NE(output.find("host: rewarded video watched: reward granted"), std::string::npos) << output;
    EXPECT_NE(output.find("the video is over"), std::string::npos) << output;
    EXPECT_NE(eng::testing::readRaw(profile / "host/analytics.jsonl").find("\"video_first\""), std::string::npos);
    int coinsAfter = 0;
    withProfile(profile.folder(), [&coinsAfter](RGame* game) { coinsAfter = game->getCoinsCount(); });
    EXPECT_EQ(coinsAfter, kCoins + kFreeCoinsVideoReward) << "the reward reached the game";
}

}  // namespace

#endif
