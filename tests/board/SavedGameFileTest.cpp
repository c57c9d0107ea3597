/*
 * Checks that saved games reach the disk whole, in the right order and readable again, and that
 * damaged files and killed writers cost no more than they must. The fixture points the writable
 * folder at a scratch folder and counts renames through the atomic write hook. Saves go to a
 * background writer, while their completions wait until the test drains them on its own thread, so
 * a test can look at the disk between the two. The kill tests start this same test program as a
 * child, with its orders in environment variables, and examine what the child leaves behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

#include "SavedGameSamples.h"
#include "board/SavedGameFile.h"
#include "eng/AtomicFile.h"
#include "eng/BackgroundWriter.h"
#include "eng/ChildProcess.h"
#include "eng/FileUtils.h"
#include "eng/MainThread.h"
#include "eng/Plist.h"
#include "eng/ScratchFiles.h"

namespace {

using board::SavedGame;
using board::SavedGameFile;
using eng::testing::readRaw;
using eng::testing::writeRaw;

// Three different games: the one on disk before a write, and two that are written over it.
SavedGame oldGame() { return saved_game_test::fixedGame(); }
// The generator is seeded anew on each call, so every call returns the same game. A child process
// can therefore write it and the parent can build an equal one to compare, with nothing passed
// between them.
SavedGame gameA() {
    std::mt19937 random(1);
    return saved_game_test::randomGame(random);
}
SavedGame gameB() {
    std::mt19937 random(2);
    return saved_game_test::randomGame(random);
}

// Counts the finished replacements of the saved game (the writer thread reports them).
std::atomic<int> replacements{0};
// The temp file's name begins with the saved game's own name, so searching the temp path tells
// this file's writes from others. Only the rename counts, because from then on the new content
// stands under the real name.
void countReplacements(eng::AtomicWriteStep step, const char* tempPath) {
    if (step == eng::AtomicWriteStep::RENAMED && std::string(tempPath).find("GameSloat_1.plist") != std::string::npos)
        ++replacements;
}

class SavedGameFileTest : public testing::Test {
protected:
    // The count is shared by the whole program, so it starts from zero for each test. The writable
    // folder is set before a test body builds its first SavedGameFile.
    void SetUp() override {
        previousWritable = eng::FileUtils::getInstance().getWritablePath();
        eng::FileUtils::getInstance().setWritablePath(data.folder());
        replacements = 0;
        eng::setAtomicWriteHook(countReplacements);
    }
    // Settling comes first, while the hook and the scratch folder are still in place, so no write
    // from this test is left running when they are swapped back.
    void TearDown() override {
        settle();
        eng::setAtomicWriteHook(nullptr);
        eng::FileUtils::getInstance().setWritablePath(previousWritable);
    }

    /// Lets every background write finish and runs the completions, which may start the next write.
    static void settle() {
        // Repeats until a pass runs no completion. With one save in flight and one waiting, the
        // first pass finishes the first write and its completion starts the second, the next pass
        // finishes that, and a last pass finds nothing to run.
        do eng::BackgroundWriter::getInstance().waitUntilIdle();
        while (eng::MainThread::drainCompletions() > 0);
    }
    /// The game in the file as it is on disk now, read without the code under test's file class.
    std::optional<SavedGame> onDisk() const { return board::savedGameFromPlistText(readRaw(path())); }
    // The scratch folder's path must end in a separator, since names are appended to it directly.
    std::string folder() const { return data.folder() + "GamesData/"; }
    std::string path() const { return folder() + "GameSloat_1.plist"; }

    eng::testing::ScratchFolder data;
    std::string previousWritable;
};

TEST_F(SavedGameFileTest, LivesInGamesDataUnderTheWritableFolder) {
    SavedGameFile file;
    EXPECT_EQ(file.getPath(), path());
    EXPECT_EQ(file.getFolderPath(), folder());
    // Building the object must not create the folder; the first save does that.
    EXPECT_FALSE(file.hasFolder());
    EXPECT_FALSE(file.exists());
    EXPECT_FALSE(file.read().has_value());
    file.save(gameA());
    settle();
    EXPECT_TRUE(file.hasFolder()) << "the folder is made when missing";
    EXPECT_EQ(file.read(), gameA());
}

TEST_F(SavedGameFileTest, ASaveAskedForDuringAWriteIsWrittenAfterItAndTheNewestWins) {
    SavedGameFile file;
    file.save(oldGame());
    EXPECT_TRUE(file.isSaving());
    // This does not race with the writer: even if the old game is already on disk, its completion
    // has not run, so the file still counts as saving and both calls only replace the waiting
    // state.
    file.save(gameA());
    file.save(gameB());
    EXPECT_TRUE(file.hasPendingSave());
    // Waits for the writer but leaves the completion undrained, so the waiting save has not been
    // started yet.
    eng::BackgroundWriter::getInstance().waitUntilIdle();
    EXPECT_EQ(onDisk(), oldGame()) << "one write at a time";
    settle();
    EXPECT_FALSE(file.isSaving());
    EXPECT_FALSE(file.hasPendingSave());
    EXPECT_EQ(onDisk(), gameB()) << "the last move is not lost";
    // Three saves give two renames: the old game and B. A was replaced while it waited.
    EXPECT_EQ(replacements, 2) << "the state in between was never written";
}

TEST_F(SavedGameFileTest, FlushPutsTheNewestStateOnDiskBeforeItReturns) {
    struct Case {
        const char* what;
        bool withWaitingSave;
    };
    for (const Case c : {Case{"a write in flight", false}, Case{"a save waiting behind it", true}}) {
        SavedGameFile file;
        file.save(gameA());
        if (c.withWaitingSave) file.save(gameB());
        ASSERT_TRUE(file.flush()) << c.what;
        // Read straight after flush() with nothing drained, so flush() itself must have written
        // the waiting game. The settle() below then runs the leftover completion, which must not
        // put A back over B.
        EXPECT_EQ(onDisk(), c.withWaitingSave ? gameB() : gameA()) << c.what << ", before any completion ran";
        EXPECT_FALSE(file.hasPendingSave()) << c.what;
        settle();
        EXPECT_EQ(onDisk(), c.withWaitingSave ? gameB() : gameA()) << c.what << ": the completion writes nothing old";
    }
}

TEST_F(SavedGameFileTest, AWriteStillInFlightWhenTheBoardIsGoneIsFollowedByTheWaitingOne) {
    {
        // The inner scope destroys the object while A may be in flight and B is waiting, so
        // whatever the completion needs to start B has to outlive the object.
        SavedGameFile file;
        file.save(gameA());
        file.save(gameB());
    }
    settle();
    EXPECT_EQ(onDisk(), gameB());
}

TEST_F(SavedGameFileTest, FlushAllWritesTheWaitingSaveEvenOfABoardThatIsGone) {
    {
        SavedGameFile file;
        file.save(gameA());
        file.save(gameB());
    }
    SavedGameFile::flushAll();
    EXPECT_EQ(onDisk(), gameB()) << "before any completion ran";
    settle();
    EXPECT_EQ(onDisk(), gameB());
    // One rename for A and one for B: the completion run by settle() must not write B a second
    // time after flushAll() has done so.
    EXPECT_EQ(replacements, 2);
}

TEST_F(SavedGameFileTest, RemovingTheFileCannotBeUndoneByAWriteInFlight) {
    SavedGameFile file;
    file.write(oldGame());
    file.save(gameA());
    file.save(gameB());
    // Both saves could bring the file back: A by being renamed into place late, B by being started
    // from A's completion. The check after settle() covers both.
    file.remove();
    EXPECT_FALSE(file.exists());
    EXPECT_FALSE(file.hasPendingSave());
    settle();
    EXPECT_FALSE(file.exists()) << "a finished game stays finished";
    EXPECT_TRUE(file.hasFolder());
}

TEST_F(SavedGameFileTest, RemovingWithoutFolderOrFileIsQuiet) {
    SavedGameFile file;
    // With no folder there is nothing to delete, and remove() must not make the folder as a side
    // effect.
    file.remove();
    EXPECT_FALSE(file.hasFolder());
    std::filesystem::create_directories(folder());
    file.remove();
    EXPECT_TRUE(file.hasFolder());
}

TEST_F(SavedGameFileTest, ReadingTreatsDamagedFilesAsAbsentAndMovesThemAside) {
    struct Case {
        const char* what;
        std::string content;
        std::optional<SavedGame> expected;
        bool isMovedAside;
    };
    // Cell 7 holds a die in the fixed game and cell 3 is empty. Damage to the first makes the
    // whole file count as damaged, while damage to the second loses nothing and is repaired.
    eng::ValueMap damaged = oldGame().toValueMap();
    damaged["7"].asValueMap()["diceLevel"] = 9;  // a die cell with no value
    eng::ValueMap halfRead = oldGame().toValueMap();
    halfRead["3"].asValueMap()["tag"] = 40;  // an empty cell with a wrong tag
    SavedGame withoutCell3 = oldGame();
    // The expected result of the repair: cell 3 is replaced by a fresh cell and the rest of the
    // game is kept.
    withoutCell3.cells[3] = board::SavedCell::fromGridCell(board::makeFreshCell(3, 0));
    // The cut-off case works only while the written game is longer than 900 bytes, because
    // substr() would otherwise return the whole sound text.
    const Case cases[] = {
        {"a sound game", *eng::plist::write(eng::Value(oldGame().toValueMap())), oldGame(), false},
        {"an empty root", *eng::plist::write(eng::Value(eng::ValueMap{})), SavedGame{}, false},
        {"an empty cell damaged", *eng::plist::write(eng::Value(halfRead)), withoutCell3, false},
        {"a die cell damaged", *eng::plist::write(eng::Value(damaged)), std::nullopt, true},
        {"not a property list", "GameSloat", std::nullopt, true},
        {"cut off", eng::plist::write(eng::Value(oldGame().toValueMap()))->substr(0, 900), std::nullopt, true},
        {"an array root", *eng::plist::write(eng::Value(eng::ValueVector{1, 2})), std::nullopt, true},
        {"an empty file", "", std::nullopt, true},
    };
    for (const Case& c : cases) {
        // Clears the copy moved aside by the previous case, which would spoil the count below.
        // writeRaw() then has to make the folder again.
        std::filesystem::remove_all(folder());
        writeRaw(path(), c.content);
        const std::optional<SavedGame> read = SavedGameFile().read();
        EXPECT_EQ(read, c.expected) << c.what;
        EXPECT_EQ(!std::filesystem::exists(path()), c.isMovedAside) << c.what;
        EXPECT_EQ(eng::testing::namesStartingWith(folder(), "GameSloat_1.plist.damaged-").size(), c.isMovedAside ? 1u : 0u)
            << c.what << ": nothing the player had is lost without a trace";
    }
}

// What stands in the saved game's place and is no file: a fresh game, the thing moved aside so the
// next save lands on a clean name, and one line that says what it was.
TEST_F(SavedGameFileTest, SomethingThatIsNoFileInItsPlaceIsMovedAsideAndSaid) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* said;
    };
    // Opening a pipe for reading waits until someone opens it for writing, and /dev/zero never
    // ends, so the reader has to learn what stands at the path before it reads. The last two cases
    // are real files whose loss of a cell or a tag cannot be repaired.
    const Case cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(path().c_str(), 0600), 0); }, "a pipe, a socket or a device"},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path()); }, "a pipe, a socket or a device"},
        {"a loop of links", [&] { std::filesystem::create_symlink(path(), path()); }, "a link that leads back to itself"},
        {"a link to nothing", [&] { std::filesystem::create_symlink(folder() + "gone.plist", path()); }, "a link to nothing"},
        {"a board with cell 0 missing",
         [&] {
             eng::ValueMap root = oldGame().toValueMap();
             // Cell 0 is empty in the fixed game, yet a missing entry is not repaired the way a
             // damaged empty cell is.
             root.erase("0");
             writeRaw(path(), *eng::plist::write(eng::Value(root)));
         },
         "cell 0 is missing"},
        {"a die cell without its tag",
         [&] {
             eng::ValueMap root = oldGame().toValueMap();
             root["7"].asValueMap().erase("tag");
             writeRaw(path(), *eng::plist::write(eng::Value(root)));
         },
         "cell 7 is damaged and may have held a die"},
    };
    ::alarm(20);  // a read that waits ends the test program instead of the whole run
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder());
        // mkfifo and create_symlink do not make missing parent folders.
        std::filesystem::create_directories(folder());
        c.make();
        // Captures only around the read, so the line count below covers what the read itself
        // printed.
        testing::internal::CaptureStderr();
        const std::optional<SavedGame> read = SavedGameFile().read();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(read.has_value()) << c.what;
        // The link is tested first because exists() follows links: it would report a link to
        // nothing as absent while the link still stands there, and would throw on a loop.
        EXPECT_FALSE(std::filesystem::is_symlink(path()) || std::filesystem::exists(path())) << c.what;
        EXPECT_EQ(eng::testing::namesStartingWith(folder(), "GameSloat_1.plist.damaged-").size(), 1u) << c.what;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
        EXPECT_NE(said.find("GameSloat_1.plist\" is damaged; it was moved aside"), std::string::npos) << c.what << ": " << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
    }
    ::alarm(0);
}

TEST_F(SavedGameFileTest, ManyRandomGamesSurviveTheFile) {
    constexpr int kGames = 60;
    // A fixed seed makes the round number in a failure enough to find the same game again.
    std::mt19937 random(4711);
    SavedGameFile file;
    for (int round = 0; round < kGames; ++round) {
        const SavedGame game = saved_game_test::randomGame(random);
        file.save(game);
        settle();
        ASSERT_EQ(file.read(), game) << "round " << round;
    }
}

// The writer process of the kill tests: it runs only when started by them, with its orders in the
// environment.
constexpr const char* kChildMode = "PIP_SAVED_GAME_CHILD";
constexpr const char* kChildFolder = "PIP_SAVED_GAME_FOLDER";
// Counted from 1, and read only in "step" mode.
constexpr const char* kChildKillAt = "PIP_SAVED_GAME_KILL_AT";
constexpr const char* kStepFile = "killed-at-step";
// Its presence tells the parent that the writing loop has completed a pass.
constexpr const char* kWritingFile = "writing";

// Set by the child's main thread and counted down in the hook, which runs on the writer thread.
std::atomic<int> stepsToGo{0};
std::string stepFilePath;

// Notes the step in a file beside the game and stops the process there, as a crash would.
void killAtStep(eng::AtomicWriteStep step, const char*) {
    // Ordered to stop at 3, the first two calls return and the third goes on. If the write has
    // fewer steps than ordered, zero is never reached and the child ends normally.
    if (--stepsToGo != 0) return;
    // Uses plain system calls because SIGKILL ends the process without flushing stream buffers.
    // The step is stored as one digit, which the parent turns back by subtracting '0'.
    const int fd = ::open(stepFilePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char code = static_cast<char>('0' + static_cast<int>(step));
    if (fd >= 0 && ::write(fd, &code, 1) == 1) ::fsync(fd);
    std::raise(SIGKILL);
}

// Skipped in an ordinary run, where the mode variable is not set. In "step" mode it makes one save
// and either dies in the hook or returns; in any other mode it loops until the parent kills it.
TEST(SavedGameWriterChild, Run) {
    const char* mode = std::getenv(kChildMode);
    if (!mode) GTEST_SKIP() << "the writer process of the kill tests";
    const std::string dataFolder = std::getenv(kChildFolder);
    eng::FileUtils::getInstance().setWritablePath(dataFolder);
    SavedGameFile file;
    if (std::string(mode) == "step") {
        // The path and the count must be in place before the hook is installed and the save
        // starts, since the writer thread uses both.
        stepFilePath = dataFolder + kStepFile;
        stepsToGo = std::atoi(std::getenv(kChildKillAt));
        eng::setAtomicWriteHook(killAtStep);
        file.save(gameA());
        file.flush();  // waits for the background write, which stops where it was told to
        // Returning normally gives exit status 0, which the parent takes as the sign that no steps
        // are left.
        return;
    }
    // Writes A and B for ever, each save asked for while the previous one is in flight.
    for (bool isFirst = true;; isFirst = !isFirst) {
        // The order swaps on each pass, A then B, then B then A, so the content keeps changing.
        file.save(isFirst ? gameA() : gameB());
        file.save(isFirst ? gameB() : gameA());
        // Waits up to 20 ms for a write to finish, then runs its completion. Without the draining
        // the waiting save would never start and the loop would write only once.
        eng::MainThread::waitForPending(std::chrono::milliseconds(20));
        eng::MainThread::drainCompletions();
        writeRaw(dataFolder + kWritingFile, "");
    }
}

// Each round starts a new child that is killed one step later than the last. With the five steps
// listed at the end, rounds 1 to 5 are killed and round 6 exits cleanly, which ends the loop.
TEST_F(SavedGameFileTest, KilledAtEveryStepOfTheWriteTheFileIsTheOldGameOrTheNew) {
    constexpr int kMostSteps = 20;
    std::set<eng::AtomicWriteStep> stepsKilledAt;
    for (int step = 1;; ++step) {
        ASSERT_LT(step, kMostSteps) << "the writer never finished";
        // Puts the old game back, since a round killed after the rename leaves A on disk and the
        // next round could then not tell old from new. The step file goes too, so a stale digit
        // cannot be read.
        SavedGameFile().write(oldGame());
        std::filesystem::remove(data / kStepFile);
        const int status = eng::testing::waitForChild(eng::testing::startThisTest(
            "SavedGameWriterChild.Run",
            {std::string(kChildMode) + "=step", std::string(kChildFolder) + "=" + data.folder(),
             std::string(kChildKillAt) + "=" + std::to_string(step)}));
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) break;  // the write ran past its last step
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped at step " << step;

        const std::string code = readRaw(data / kStepFile);
        ASSERT_EQ(code.size(), 1u);
        const auto killedAt = static_cast<eng::AtomicWriteStep>(code[0] - '0');
        stepsKilledAt.insert(killedAt);
        const std::optional<SavedGame> left = onDisk();
        ASSERT_TRUE(left.has_value()) << "killed at step " << step << ": the file does not parse";
        // Relies on the steps being declared in the order they happen: killed at TEMP_SYNCED the
        // old game must remain, from RENAMED onwards the new one must be there.
        EXPECT_EQ(*left, killedAt >= eng::AtomicWriteStep::RENAMED ? gameA() : oldGame()) << "killed at step " << step;
        // A child killed before the rename leaves its temp file behind.
        for (const std::string& name : eng::testing::namesStartingWith(folder(), "GameSloat_1.plist.tmp-"))
            std::filesystem::remove(folder() + name);
    }
    // A saved game is smaller than one write block, so it is written in one piece.
    const std::set<eng::AtomicWriteStep> everyStep = {
        eng::AtomicWriteStep::TEMP_CREATED, eng::AtomicWriteStep::TEMP_WRITTEN, eng::AtomicWriteStep::TEMP_SYNCED,
        eng::AtomicWriteStep::RENAMED, eng::AtomicWriteStep::FOLDER_SYNCED};
    // Comparing whole sets fails both when a step was never reached and when an unexpected one
    // turned up.
    EXPECT_EQ(stepsKilledAt, everyStep);
}

// Complements the step-by-step test: here the kill comes from outside at any moment, also between
// writes or while a completion starts the next one.
TEST_F(SavedGameFileTest, KilledAtRandomMomentsTheFileIsAlwaysOneOfTheGames) {
    constexpr int kRounds = 12;
    constexpr int kLongestWaitMicroseconds = 20000;
    constexpr auto kStartTimeout = std::chrono::seconds(30);
    std::mt19937 timing(99);
    std::uniform_int_distribution<int> wait(0, kLongestWaitMicroseconds);
    std::map<std::string, int> found;
    for (int round = 0; round < kRounds; ++round) {
        SavedGameFile().write(oldGame());
        // A marker left from the round before would end the wait below before the new child had
        // begun writing.
        std::filesystem::remove(data / kWritingFile);
        const pid_t child = eng::testing::startThisTest(
            "SavedGameWriterChild.Run",
            {std::string(kChildMode) + "=loop", std::string(kChildFolder) + "=" + data.folder()});
        ASSERT_GT(child, 0);
        const auto start = std::chrono::steady_clock::now();
        while (!std::filesystem::exists(data / kWritingFile) && std::chrono::steady_clock::now() - start < kStartTimeout)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Waits 0 to 20 ms more. The seed repeats the same delays in each run, but where the kill
        // lands still depends on scheduling.
        std::this_thread::sleep_for(std::chrono::microseconds(wait(timing)));
        ::kill(child, SIGKILL);
        // Makes sure the child is gone before the disk is examined, so nothing can change the file
        // during the checks.
        eng::testing::waitForChild(child);

        const std::optional<SavedGame> left = onDisk();
        ASSERT_TRUE(left.has_value()) << "round " << round << ": the file does not parse";
        // The old game is allowed too, because the child may be killed before its first rename.
        ASSERT_TRUE(*left == oldGame() || *left == gameA() || *left == gameB()) << "round " << round;
        ++found[*left == oldGame() ? "old" : *left == gameA() ? "A" : "B"];
        // A leftover temp file shows that the kill fell between creating it and renaming it.
        const auto leftovers = eng::testing::namesStartingWith(folder(), "GameSloat_1.plist.tmp-");
        if (!leftovers.empty()) ++found["stopped mid-write"];
        for (const std::string& name : leftovers) std::filesystem::remove(folder() + name);
    }
    // Printed and not checked, since the spread depends on timing. Looking up a key that was never
    // counted gives 0.
    std::cout << "after " << kRounds << " kills the file held: old " << found["old"] << ", A " << found["A"] << ", B "
              << found["B"] << "; the writer was stopped in the middle of a write " << found["stopped mid-write"]
              << " times\n";
}

}  // namespace
