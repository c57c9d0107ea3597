#pragma once
// Small helpers shared by the platform tests: a scratch folder, whole-file access that does not go
// through the code under test, and running a program or this test binary again as a separate process.
#include <gtest/gtest.h>

#include "eng/ChildProcess.h"
#include "eng/ScratchFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

using eng::testing::ScratchFolder;
using eng::testing::namesStartingWith;
using eng::testing::readRaw;
using eng::testing::writeRaw;

/// Runs `program` with `arguments` (no shell) and extra `NAME=value` environment entries; its
/// exit status, or -1 when it could not be started or did not exit normally.
inline int runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& extraEnvironment = {}) {
    const int status = eng::testing::waitForChild(eng::testing::startProgram(program, arguments, extraEnvironment));
    if (status == -1 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

/// Runs the one test `filter` of this binary in a new process, with `extraEnvironment` added;
/// true when that test passed.
inline bool runThisBinaryTest(const std::string& filter, const std::vector<std::string>& extraEnvironment) {
    const int status = eng::testing::waitForChild(eng::testing::startThisTest(filter, extraEnvironment));
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Whether `program` can be found on PATH.
inline bool hasProgram(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string all = path;
    std::size_t start = 0;
    while (start <= all.size()) {
        const std::size_t end = all.find(':', start);
        const std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

}  // namespace testsupport
