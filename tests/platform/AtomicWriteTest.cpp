#include "eng/AtomicFile.h"

#include "TestSupport.h"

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
const std::string kNewContent(5 * eng::kAtomicWriteBlockBytes + 3, 'n');

eng::AtomicWriteStep killAtStep = eng::AtomicWriteStep::TEMP_CREATED;

void killSelfAtStep(eng::AtomicWriteStep step, const char*) {
    if (step == killAtStep) std::raise(SIGKILL);
}

// Forks a child that runs `work` and returns how it ended. The child calls nothing that takes a
// lock another thread of this process might have held at the fork.
template <class Work>
int statusOfChild(Work work) {
    const pid_t child = ::fork();
    if (child == 0) {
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
    bool isNewContentExpected;
};

class InterruptedWrite : public testing::TestWithParam<KillCase> {};

TEST_P(InterruptedWrite, LeavesOneWholeFile) {
    testsupport::ScratchFolder scratch;
    const std::string path = scratch / "GameSloat_1.plist";
    writeRaw(path, kOldContent);

    killAtStep = GetParam().step;
    const int status = statusOfChild([&] {
        eng::setAtomicWriteHook(killSelfAtStep);
        eng::writeFileAtomically(path, kNewContent);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not stopped where asked";

    const std::string content = readRaw(path);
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

    std::mt19937 timing(7);
    std::uniform_int_distribution<int> wait(0, kLongestWaitMicroseconds);
    int roundsWithLeftover = 0;
    for (int round = 0; round < kRounds; ++round) {
        const pid_t child = ::fork();
        if (child == 0) {
            for (bool isFirst = false;; isFirst = !isFirst) eng::writeFileAtomically(path, isFirst ? first : second);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(wait(timing)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        const std::string content = readRaw(path);
        ASSERT_TRUE(content == first || content == second)
            << "round " << round << ": torn file of " << content.size() << " bytes";
        const auto leftovers = testsupport::namesStartingWith(scratch.folder(), "score.plist.tmp-");
        if (!leftovers.empty()) ++roundsWithLeftover;
        for (const std::string& name : leftovers) std::filesystem::remove(scratch / name);
    }
    std::cout << "writer stopped in the middle of a write in " << roundsWithLeftover << " of " << kRounds
              << " rounds\n";
}

}  // namespace
