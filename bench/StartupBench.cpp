// Start-up and memory of the whole game against the least a program can do with the same window,
// measured from outside as a player would meet them: each program is started as a process of its
// own, timed from just before it is started to the moment it says its first frame was presented,
// and its peak resident memory is read when it ends. The raw program (pip_raw_startup) opens the
// same window and draws one frame; the game is started on its first screen (the loading screen,
// as a player starts it) and straight on the board (--board). Rounds alternate between the three,
// so that whatever else the machine does weighs on all alike; the medians are printed.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/pip_startup_bench [--quick] [--rounds N] [--size WxH]
//
// --size opens every program's window at that many pixels (the game's own 540 x 960 by default);
// 1080x1728 is a phone's full frame, where the pictures and the frame buffers weigh as on one.
//
// Each game run lasts 1.5 s of game time on a fresh data folder: long enough for the loading
// screen's four pictures to arrive, so that the peak memory holds them all.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifndef PIP_GAME_PROGRAM
#define PIP_GAME_PROGRAM "pipstacks"
#endif
#ifndef PIP_RAW_STARTUP_PROGRAM
#define PIP_RAW_STARTUP_PROGRAM "pip_raw_startup"
#endif

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kFirstFrameMarker = "first frame presented";
constexpr int kRounds = 9, kQuickRounds = 3;
constexpr const char* kRunFor = "1.5";
// A program that shows nothing in this long is taken as broken.
constexpr int kTimeoutMs = 30000;
// The goals the game is held to, against the raw program.
constexpr double kStartGoalMs = 60, kMemoryGoalMb = 40;

struct Launch {
    double firstFrameMs = 0;
    double peakMb = 0;
};

// Starts `args`, waits for its first frame and its end; nothing when it failed or never showed a frame.
std::optional<Launch> launch(const std::vector<std::string>& args) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        std::fprintf(stderr, "startup bench: cannot start %s: %s\n", argv[0], std::strerror(spawned));
        return std::nullopt;
    }

    std::optional<double> firstFrameMs;
    std::string pending, transcript;
    char buffer[4096];
    for (;;) {
        pollfd readable{pipeEnds[0], POLLIN, 0};
        if (poll(&readable, 1, kTimeoutMs) <= 0) {
            kill(child, SIGKILL);
            break;
        }
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        const double now = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            if (!firstFrameMs && line.find(kFirstFrameMarker) != std::string::npos) firstFrameMs = now;
            if (transcript.size() < 4096) transcript += line + '\n';
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!firstFrameMs || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "startup bench: %s showed no frame or failed (status %d):\n%s", argv[0], status, transcript.c_str());
        return std::nullopt;
    }
    return Launch{*firstFrameMs, usage.ru_maxrss / 1024.0};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// "min/median/max" of the values, each less `reference`.
std::string spread(std::vector<double> values, double reference, const char* format) {
    if (values.empty()) return "-";
    std::sort(values.begin(), values.end());
    char part[3][32], out[100];
    std::snprintf(part[0], sizeof part[0], format, values.front() - reference);
    std::snprintf(part[1], sizeof part[1], format, values[values.size() / 2] - reference);
    std::snprintf(part[2], sizeof part[2], format, values.back() - reference);
    std::snprintf(out, sizeof out, "%s/%s/%s", part[0], part[1], part[2]);
    return out;
}

struct Subject {
    const char* name;
    std::vector<std::string> extraArgs;  // empty name of program: the raw one
    bool isGame;
    std::vector<double> times, peaks;
};

}  // namespace

int main(int argc, char** argv) {
    int rounds = kRounds;
    std::string size;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) rounds = kQuickRounds;
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) size = argv[++i];
    }
    std::vector<Subject> subjects{{"raw program (same window, one frame)", {}, false, {}, {}},
                                  {"game, first screen (loading screen)", {}, true, {}, {}},
                                  {"game, straight on the board (--board)", {"--board"}, true, {}, {}}};
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("pip-startup-bench-" + std::to_string(getpid()));
    for (int round = 0; round < rounds; ++round) {
        for (Subject& subject : subjects) {
            std::vector<std::string> args;
            std::filesystem::path data = scratch / std::to_string(round);
            if (subject.isGame) {
                // A fresh profile every time, so that every run starts the same.
                std::filesystem::remove_all(data);
                std::filesystem::create_directories(data);
                args = {PIP_GAME_PROGRAM, "--data-dir", data.string(), "--run-for", kRunFor};
                args.insert(args.end(), subject.extraArgs.begin(), subject.extraArgs.end());
            } else {
                args = {PIP_RAW_STARTUP_PROGRAM, "--run-for", kRunFor};
            }
            if (!size.empty()) args.insert(args.end(), {"--size", size});
            const std::optional<Launch> result = launch(args);
            std::filesystem::remove_all(data);
            if (!result) return 1;
            subject.times.push_back(result->firstFrameMs);
            subject.peaks.push_back(result->peakMb);
        }
    }
    std::filesystem::remove_all(scratch);

    const double rawTime = median(subjects[0].times), rawPeak = median(subjects[0].peaks);
    std::printf("start of the process to the first presented frame, and peak resident memory (MiB); window %s;\n"
                "medians of %d runs each, and min/median/max of the differences from the raw program's median\n\n",
                size.empty() ? "540x960" : size.c_str(), rounds);
    std::printf("%-40s %14s %12s %22s %12s %10s %22s\n", "", "first frame ms", "vs raw", "min/med/max vs raw", "peak RSS",
                "vs raw", "min/med/max vs raw");
    for (const Subject& subject : subjects) {
        const double time = median(subject.times), peak = median(subject.peaks);
        if (!subject.isGame) {
            std::printf("%-40s %14.1f %12s %22s %12.1f %10s %22s\n", subject.name, time, "", spread(subject.times, 0, "%.0f").c_str(),
                        peak, "", spread(subject.peaks, 0, "%.1f").c_str());
            continue;
        }
        std::printf("%-40s %14.1f %+9.1f ms %22s %12.1f %+7.1f MiB %22s\n", subject.name, time, time - rawTime,
                    spread(subject.times, rawTime, "%+.0f").c_str(), peak, peak - rawPeak, spread(subject.peaks, rawPeak, "%+.1f").c_str());
    }
    std::printf("\ngoals: first frame within %+.0f ms of the raw program, peak memory within %+.0f MiB\n", kStartGoalMs, kMemoryGoalMb);
    return 0;
}
