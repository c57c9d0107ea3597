// The real program, run headless against damaged and unusable data folders: it never hangs, says
// what went wrong in one line, and does not report a run that kept nothing as a success.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <regex>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "eng/ScratchFiles.h"

// Handed to posix_spawn below, so the game inherits this process's environment, including the
// changes a test makes with setenv.
extern char** environ;

namespace {

using eng::testing::ScratchFolder;
using eng::testing::namesStartingWith;
using eng::testing::readRaw;
using eng::testing::writeRaw;

// Far longer than the half second most runs ask for, so reaching it is taken as a hang.
constexpr auto kLongestRun = std::chrono::seconds(90);

// A run ended by a signal also leaves status at -1, so a crash can't be confused with any exit
// status, which is never negative.
struct RunResult {
    int status = -1;  // the exit status; -1 when it had to be stopped or did not start
    std::string out;
    std::string err;
};

// Runs the game with `arguments`, its output in files of `scratch`; stops it after kLongestRun.
RunResult runGame(const ScratchFolder& scratch, const std::vector<std::string>& arguments) {
    RunResult result;
#ifdef PIP_GAME_PROGRAM
    // args owns the characters that argv points to. It is filled completely before the pointers
    // are taken, because growing it later could move the strings.
    std::vector<std::string> args{PIP_GAME_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    // posix_spawn finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    const std::string outPath = scratch / "run.out";
    const std::string errPath = scratch / "run.err";
    // The child opens these in place of its standard streams before the program starts. Input
    // comes from /dev/null, so the game can't wait for a terminal, and O_TRUNC matters because
    // several runs of one test share the two output files.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    // The steady clock isn't moved when the system time is set, so the limit stays true.
    const auto deadline = std::chrono::steady_clock::now() + kLongestRun;
    int status = 0;
    // With WNOHANG, waitpid returns 0 as long as the child runs, which lets the loop watch the
    // deadline between short sleeps.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        // After the kill, the child is waited for once more, so that no zombie process is left
        // behind.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            result.err = "the game was still running after " + std::to_string(kLongestRun.count()) + " s";
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    // Read only once the child has ended, when its output is complete.
    result.out = readRaw(outPath);
    result.err = readRaw(errPath);
#endif
    return result;
}

class HeadlessRunTest : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so no test judges the empty result that
    // runGame gives without a program.
    void SetUp() override {
#ifndef PIP_GAME_PROGRAM
        GTEST_SKIP() << "the game program is not part of this build";
#endif
    }
    ScratchFolder scratch{"pip-headless"};
};

TEST_F(HeadlessRunTest, ADataFolderItCannotSaveInEndsTheRunWithAFailure) {
    struct Case {
        const char* what;
        std::string dataDir;
        std::string said;
    };
    // Both obstacles hold for any user, as they don't depend on permissions: no folder can be made
    // beneath a plain file, and a file can't take the place of a folder.
    writeRaw(scratch / "a-file", "a file where the data folder should be");
    std::filesystem::create_directories(scratch / "store-is-a-folder/UserDefault.xml");
    const Case cases[] = {
        {"a folder under a file", scratch / "a-file/profile", "could not save \"" + scratch / "a-file/profile/"},
        {"a folder named like the settings file", scratch / "store-is-a-folder",
         "could not save \"" + scratch / "store-is-a-folder/UserDefault.xml\": Is a directory"},
    };
    for (const Case& c : cases) {
        const RunResult run = runGame(scratch, {"--headless", "--run-for", "0.5", "--data-dir", c.dataDir});
        // 4 is the exit status of a run that went through but couldn't save. The error output must
        // name the path and also close with the summary.
        EXPECT_EQ(run.status, 4) << c.what << "\n" << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << "\n" << run.err;
        EXPECT_NE(run.err.find("headless run: the game could not save everything"), std::string::npos) << run.err;
    }
}

TEST_F(HeadlessRunTest, AnUnwritableDataFolderEndsTheRunWithAFailure) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into any folder";
    std::filesystem::create_directories(scratch / "locked");
    ::chmod((scratch / "locked").c_str(), 0555);
    // Mode 0555 lets the folder be entered and listed, but nothing can be created in it. The mode
    // is put back right after the run, before the results are judged.
    const RunResult run = runGame(scratch, {"--headless", "--run-for", "0.5", "--data-dir", scratch / "locked"});
    ::chmod((scratch / "locked").c_str(), 0755);
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_NE(run.err.find("could not save"), std::string::npos) << run.err;
}

TEST_F(HeadlessRunTest, APipeInPlaceOfTheSettingsFileOrTheScriptDoesNotHang) {
    std::filesystem::create_directories(scratch / "profile");
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here. A plain open and read of either path would therefore wait until runGame's limit.
    ASSERT_EQ(::mkfifo((scratch / "profile/UserDefault.xml").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((scratch / "script.txt").c_str(), 0600), 0);

    const RunResult settings = runGame(scratch, {"--headless", "--run-for", "0.5", "--data-dir", scratch / "profile"});
    // A settings file that can't be used doesn't fail the run: the pipe is moved aside under a
    // "damaged" name and a proper file is saved in its place.
    EXPECT_EQ(settings.status, 0) << settings.err;
    EXPECT_NE(settings.err.find("UserDefault.xml\" is damaged; it was moved aside"), std::string::npos) << settings.err;
    EXPECT_EQ(namesStartingWith(scratch / "profile", "UserDefault.xml.damaged-").size(), 1u);
    EXPECT_NE(readRaw(scratch / "profile/UserDefault.xml").find("<plist"), std::string::npos) << "saved afresh";

    // The profile was repaired by the first run, so the script's pipe is the only obstacle left.
    // Without its script the run has nothing to do and ends with status 1.
    const RunResult script = runGame(scratch, {"--headless", "--data-dir", scratch / "profile", "--script", scratch / "script.txt"});
    EXPECT_EQ(script.status, 1) << script.err;
    EXPECT_NE(script.err.find("cannot read the script"), std::string::npos) << script.err;
}

TEST_F(HeadlessRunTest, ADamagedScoreFileIsMovedAsideAndSaid) {
    // Cut off in the middle of a number, as a half-written file would be. The game reports it,
    // moves it aside and still ends with status 0.
    writeRaw(scratch / "profile/GamesData/score.plist", "<plist><dict><key>0</key><integer>12");
    const RunResult run = runGame(scratch, {"--headless", "--run-for", "0.5", "--data-dir", scratch / "profile"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("score.plist\" is damaged; it was moved aside"), std::string::npos) << run.err;
}

TEST_F(HeadlessRunTest, AScreenshotOfAHeadlessRunIsRefused) {
    const RunResult run = runGame(scratch, {"--headless", "--screenshot", "1:" + scratch / "shot.png"});
    // 2 is the status of a start that is refused, as for the damaged archive further down, unlike
    // 4 for a run that couldn't save.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--screenshot needs the window"), std::string::npos) << run.err;
}

TEST_F(HeadlessRunTest, FromTheAssetsArchiveAloneTheGamePlaysAsFromTheFolder) {
#ifdef PIP_ASSETS_ARCHIVE
    // The home screen, the board and a few dice dropped: pictures, sheets, fonts and sounds in use.
    writeRaw(scratch / "play.script",
             "advance 4\n"
             "print tree\n"
             "drag 300 240 120 600\n"
             "advance 2\n"
             "drag 500 240 400 900\n"
             "advance 2\n"
             "print tree\n");
    // Both runs get the same seed and script but a profile of their own, so the source of the
    // resources is the only intended difference between them.
    const auto play = [this](const std::string& profile, std::vector<std::string> extra) {
        std::vector<std::string> arguments{"--headless", "--seed", "9", "--data-dir", scratch / profile,
                                           "--script", scratch / "play.script"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return runGame(scratch, arguments);
    };
    const RunResult fromFolder = play("folder", {});
    // A failed first run would make the comparisons below meaningless, so the test stops here.
    ASSERT_EQ(fromFolder.status, 0) << fromFolder.err;

    // The archive alone: copied beside nothing else, and the resources folder nowhere to be found.
    std::filesystem::create_directories(scratch / "package");
    std::filesystem::copy_file(PIP_ASSETS_ARCHIVE, scratch / "package/assets.zip");
    const char* resources = std::getenv("PIP_RESOURCES_DIR");
    // Copied before setenv, which may invalidate the text getenv pointed to. Later the pointer is
    // only tested for null, to tell an unset variable from an empty one.
    const std::string before = resources ? resources : "";
    ::setenv("PIP_RESOURCES_DIR", (scratch / "moved-away").c_str(), 1);
    const RunResult fromArchive = play("archive", {"--assets-archive", scratch / "package/assets.zip"});
    EXPECT_EQ(fromArchive.status, 0) << fromArchive.err;
    // The script prints the node tree after the start and again after the drags, so equal output
    // means the same scene at both points.
    EXPECT_EQ(fromArchive.out, fromFolder.out);
    EXPECT_EQ(fromArchive.err, fromFolder.err) << "nothing the game looked for was missing";
    // The same settings saved, but for the wall clock's time of leaving.
    const auto settings = [this](const std::string& profile) {
        // Replaces just the digits of that one entry, so <integer>1717000000 becomes <integer>T in
        // both texts and the rest is compared as saved.
        return std::regex_replace(readRaw(scratch / (profile + "/UserDefault.xml")),
                                  std::regex("(<key>last_closed_time</key>\\s*<integer>)[0-9]+"), "$1T");
    };
    EXPECT_EQ(settings("archive"), settings("folder"));

    // A damaged package is refused in one line, before the game starts.
    const std::string whole = readRaw(scratch / "package/assets.zip");
    // A zip archive keeps its table of contents at the end, so dropping the last quarter removes
    // it although the first entries are still whole.
    writeRaw(scratch / "package/cut.zip", whole.substr(0, whole.size() * 3 / 4));
    const RunResult cut = play("cut", {"--assets-archive", scratch / "package/cut.zip"});
    // Restores the variable, or removes it if it was unset, because later runs inherit it. This
    // comes after the cut archive's run, which must not find the folder either.
    if (resources) ::setenv("PIP_RESOURCES_DIR", before.c_str(), 1);
    else ::unsetenv("PIP_RESOURCES_DIR");
    EXPECT_EQ(cut.status, 2) << cut.err;
    // Compares the whole error output, so any further line would fail the test.
    EXPECT_EQ(cut.err, "the resource archive \"" + scratch / "package/cut.zip" +
                           "\" is not a readable zip archive: no table of contents can be read from it "
                           "(damaged, cut short or not a zip file)\n");
    EXPECT_TRUE(cut.out.empty()) << cut.out;
#else
    GTEST_SKIP() << "this build packs no assets archive";
#endif
}

}  // namespace
