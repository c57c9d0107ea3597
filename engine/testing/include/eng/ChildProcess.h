#pragma once
// Other processes for tests: a program started without a shell, or this test program started
// again to run one test (a writer that a test kills, a second launch of the game).
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace eng::testing {

/// Starts `program` (looked up on PATH) with `arguments` and extra `NAME=value` environment
/// entries, its standard output and error going to `outputPath` when one is given; its process
/// id, or -1 when it could not be started.
inline pid_t startProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& extraEnvironment = {}, const std::string& outputPath = "") {
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env(extraEnvironment);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (!outputPath.empty()) {
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    pid_t child = 0;
    const int started = ::posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? child : -1;
}

/// Starts this test program again running only the tests of `filter`; its process id, or -1.
inline pid_t startThisTest(const std::string& filter, const std::vector<std::string>& extraEnvironment) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    return startProgram(self, {"--gtest_filter=" + filter}, extraEnvironment);
}

/// Waits for `child` to end; its wait status (see WIFEXITED, WTERMSIG), or -1.
inline int waitForChild(pid_t child) {
    int status = 0;
    if (child <= 0 || ::waitpid(child, &status, 0) != child) return -1;
    return status;
}

}  // namespace eng::testing
