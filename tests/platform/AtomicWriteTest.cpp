/*
 * Kills child processes while they write a file and checks that the path then holds one complete
 * version, old or new. A parent picks the step in killAtStep, forks, and the child installs a hook
 * that kills it there; the parent reaps it before reading the folder. One test kills at random
 * moments instead, without the hook. The remaining tests plant or leave temporary files, check
 * which ones the sweeps remove, and check how a temporary's name is read.
 */
#include "eng/AtomicFile.h"

#include "eng/FileUtils.h"

#include "TestSupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iostream>
#include <random>
#include <thread>

using testsupport::readRaw;
using testsupport::writeRaw;

namespace {

// A stored file much larger than one write block, so a writer can be caught half-way.
const std::string kOldContent(3 * eng::kAtomicWriteBlockBytes + 17, 'o');
// Differs from the old content in both letter and length, so a cut-off or mixed file equals
// neither.
const std::string kNewContent(5 * eng::kAtomicWriteBlockBytes + 3, 'n');

// Set this before forking: the child works on its own copy of memory, so a later change in the
// parent would not reach it.
eng::AtomicWriteStep killAtStep = eng::AtomicWriteStep::TEMP_CREATED;

void killSelfAtStep(eng::AtomicWriteStep step, const char*) {
    // SIGKILL cannot be caught, so no destructor or cleanup runs and the folder stays as it was at
    // this step.
    if (step == killAtStep) std::raise(SIGKILL);
}

// Forks a child that runs `work` and returns how it ended. The child calls nothing that takes a
// lock another thread of this process might have held at the fork.
template <class Work>
int statusOfChild(Work work) {
    const pid_t child = ::fork();
    if (child == 0) {
        // If the work returns, _exit ends the child without exit handlers and keeps it from
        // running on into the parent's tests. Its status then shows no signal, which is how
        // callers notice that the kill never happened.
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

struct KillCase {
    const char* name;
    eng::AtomicWriteStep step;
    // Turns true from RENAMED on, since the rename is what makes the path show the new bytes.
    bool isNewContentExpected;
};

class InterruptedWrite : public testing::TestWithParam<KillCase> {};

TEST_P(InterruptedWrite, LeavesOneWholeFile) {
    testsupport::ScratchFolder scratch;
    const std::string path = scratch / "GameSloat_1.plist";
    writeRaw(path, kOldContent);

    killAtStep = GetParam().step;
    const int status = statusOfChild([&] {
        // Installed in the child only, so the parent's own writes never meet the hook.
        eng::setAtomicWriteHook(killSelfAtStep);
        eng::writeFileAtomically(path, kNewContent);
    });
    // For the last two steps a writer that ran to its end would leave the same content, so only
    // the signal proves the kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not stopped where asked";

    const std::string content = readRaw(path);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not several blocks of
    // letters.
    EXPECT_TRUE(content == (GetParam().isNewContentExpected ? kNewContent : kOldContent))
        << "the stored file has " << content.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, InterruptedWrite,
    testing::Values(KillCase{"TempCreated", eng::AtomicWriteStep::TEMP_CREATED, false},
                    KillCase{"TempPartlyWritten", eng::AtomicWriteStep::TEMP_PARTLY_WRITTEN, false},
                    KillCase{"TempWritten", eng::AtomicWriteStep::TEMP_WRITTEN, false},
                    KillCase{"TempSynced", eng::AtomicWriteStep::TEMP_SYNCED, false},
                    KillCase{"Renamed", eng::AtomicWriteStep::RENAMED, true},
                    KillCase{"FolderSynced", eng::AtomicWriteStep::FOLDER_SYNCED, true}),
    [](const testing::TestParamInfo<KillCase>& testCase) { return std::string(testCase.param.name); });

TEST(InterruptedWrite, KilledAtRandomMomentsTheFileIsAlwaysOneOfTheVersions) {
    constexpr int kRounds = 15;
    constexpr int kLongestWaitMicroseconds = 30000;
    testsupport::ScratchFolder scratch;
    const std::string path = scratch / "score.plist";
    const std::string first(1024 * 1024, 'a');
    const std::string second(1024 * 1024, 'b');
    writeRaw(path, first);

    // The fixed seed repeats the waits, though scheduling still shifts the exact moment of each
    // kill.
    std::mt19937 timing(7);
    std::uniform_int_distribution<int> wait(0, kLongestWaitMicroseconds);
    int roundsWithLeftover = 0;
    for (int round = 0; round < kRounds; ++round) {
        const pid_t child = ::fork();
        if (child == 0) {
            // Begins with the second version because the first is already stored. The loop has no
            // end, so only the kill stops this child.
            for (bool isFirst = false;; isFirst = !isFirst) eng::writeFileAtomically(path, isFirst ? first : second);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(wait(timing)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        const std::string content = readRaw(path);
        ASSERT_TRUE(content == first || content == second)
            << "round " << round << ": torn file of " << content.size() << " bytes";
        const auto leftovers = testsupport::namesStartingWith(scratch.folder(), "score.plist.tmp-");
        // Counted for the printed line only; timing decides it, so nothing is asserted.
        if (!leftovers.empty()) ++roundsWithLeftover;
        // Cleared so that the next round counts only its own leftover.
        for (const std::string& name : leftovers) std::filesystem::remove(scratch / name);
    }
    std::cout << "writer stopped in the middle of a write in " << roundsWithLeftover << " of " << kRounds
              << " rounds\n";
}

// What a writer killed between creating its temporary file and the rename leaves is removed;
// temporaries of a writer that still runs, and files that only look alike, stay.
TEST(InterruptedWrite, LeftoversOfKilledWritersAreRemoved) {
    testsupport::ScratchFolder scratch;
    const std::string path = scratch / "score.plist";
    writeRaw(path, kOldContent);
    killAtStep = eng::AtomicWriteStep::TEMP_SYNCED;
    // Two children have two process numbers, giving two temporaries whose writers are gone once
    // reaped.
    for (int i = 0; i < 2; ++i) {
        const int status = statusOfChild([&] {
            eng::setAtomicWriteHook(killSelfAtStep);
            eng::writeFileAtomically(path, kNewContent);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was not stopped";
    }
    // The parent process is still running, so a temporary under its number must stay.
    const std::string live = "score.plist.tmp-" + std::to_string(::getppid()) + "-3";
    // This number is also that of a running process, yet the sweep is expected to remove the file.
    const std::string own = "score.plist.tmp-" + std::to_string(::getpid()) + "-9";
    const std::vector<std::string> lookAlikes = {"score.plist.tmp-x-1", "score.plist.tmp-12", "score.plist.tmp--1-2",
                                                 "other.plist.tmp-1-2", "score.plist.damaged-1700000000"};
    for (const std::string& name : lookAlikes) writeRaw(scratch / name, "keep");
    writeRaw(scratch / live, "a write in flight elsewhere");
    writeRaw(scratch / own, "left by an earlier program with this process's number");
    // Two from the killed writers, the live one, our own, and the three look-alikes that share the
    // prefix: 2 + 1 + 1 + 3 = 7.
    ASSERT_EQ(testsupport::namesStartingWith(scratch.folder(), "score.plist.tmp-").size(), 7u);

    // The two killed writers' files and our own.
    EXPECT_EQ(eng::FileUtils::getInstance().removeStaleTemporaries(path), 3u);

    std::vector<std::string> left = testsupport::namesStartingWith(scratch.folder(), "score.plist.tmp-");
    std::vector<std::string> expected = {"score.plist.tmp--1-2", live, "score.plist.tmp-12", "score.plist.tmp-x-1"};
    // Both lists are sorted because a folder listing has no fixed order.
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_EQ(readRaw(path), kOldContent);
    EXPECT_EQ(readRaw(scratch / "other.plist.tmp-1-2"), "keep");
}

TEST(InterruptedWrite, AFolderIsClearedOfEveryFilesLeftovers) {
    testsupport::ScratchFolder scratch;
    killAtStep = eng::AtomicWriteStep::TEMP_CREATED;
    for (const char* name : {"score.plist", "GameSloat_1.plist"}) {
        const int status = statusOfChild([&] {
            eng::setAtomicWriteHook(killSelfAtStep);
            eng::writeFileAtomically(scratch / name, kNewContent);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was not stopped";
    }
    // Has no dash after ".tmp", so it is not read as a temporary.
    writeRaw(scratch / "notes.tmp", "keep");
    EXPECT_EQ(eng::FileUtils::getInstance().removeStaleTemporariesIn(scratch.folder()), 2u);
    // The prefix covers the target too: each writer died before its rename, so no score.plist was
    // ever made.
    EXPECT_TRUE(testsupport::namesStartingWith(scratch.folder(), "score.plist").empty());
    EXPECT_TRUE(testsupport::namesStartingWith(scratch.folder(), "GameSloat_1.plist").empty());
    EXPECT_EQ(readRaw(scratch / "notes.tmp"), "keep");
}

// Which file a name in the folder is a leftover temporary of, as the sweeps at start read it.
TEST(InterruptedWrite, ATemporarysNameGivesItsTargetAndWriter) {
    struct Case {
        const char* name;
        const char* target;  // "" when the name is no temporary's
        long pid;
    };
    const Case cases[] = {
        {"score.plist.tmp-4242-7", "score.plist", 4242},
        {"UserDefault.xml.tmp-1-0", "UserDefault.xml", 1},
        {"odd.tmp-name.tmp-77-3", "odd.tmp-name", 77},  // the last marker counts
        {"score.plist", "", 0},
        {".tmp-12-1", "", 0},                          // no target before the marker
        {"score.plist.tmp-", "", 0},
        {"score.plist.tmp-12", "", 0},                 // no write number
        {"score.plist.tmp-12-", "", 0},
        {"score.plist.tmp-x1-2", "", 0},
        {"score.plist.tmp-12345678901-2", "", 0},      // more digits than a process number has
    };
    for (const Case& c : cases) {
        long pid = 0;
        EXPECT_EQ(eng::targetOfTemporaryName(c.name, pid), c.target) << c.name;
        // The number is checked only for names that are temporaries; for the others just the empty
        // target matters.
        if (*c.target) EXPECT_EQ(pid, c.pid) << c.name;
    }
}

}  // namespace
