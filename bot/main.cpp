// The balance bot: endless games on the instant rules, and the report of how they went.
//
//   pip_bot --games N --seed S --policy random|greedy|lookahead [--powerups on|off|trash|grenade]
//           [--csv FILE] [--svg FILE]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bot/BalanceReport.h"
#include "eng/FileOpen.h"

namespace {

constexpr const char* kUsage =
    "Usage: pip_bot [--games N] [--seed S] [--policy random|greedy|lookahead] [--powerups on|off|trash|grenade]\n"
    "               [--csv FILE] [--svg FILE] [--save-replay FILE]\n"
    "Plays N endless games (default 100) with the instant rules and prints the balance report;\n"
    "the games are also written one a line to the CSV file (default bot-report.csv) and the score\n"
    "and game-length histograms to the SVG picture (default bot-report.svg). --save-replay writes the\n"
    "first game as a replay, which ./play --replay FILE plays on the board.\n";

// Low enough to fit an int, so main's cast of a parsed game count loses nothing.
constexpr int kMostGames = 10000000;

// Accepts a decimal number only when strtoll used the text to its end and the value lies in low to
// high; otherwise `out` keeps its old value. Overflow needs no errno check, because strtoll then
// returns the largest or smallest long long, which is outside the ranges main passes. With 1 to
// 10000000, "12x" stops at the x and "0" is below the range, so both are refused.
bool parseWhole(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
}

// A report in place: a pipe or a device given as its path is refused rather than waited on.
bool writeFile(const std::string& path, const std::string& text, std::string& why) {
    const eng::FileStatus status = eng::writeRegularFile(path, text, false);
    why = status.describe();
    return status.isOk();
}

}  // namespace

// Returns 0 on success or after the help text, 2 for a mistake in the arguments, found before a
// game is played, and 1 when an output could not be written.
int main(int argc, char** argv) {
    int games = 100;
    bot::RunDescription run;
    run.seed = 1;
    std::string csvPath = "bot-report.csv", svgPath = "bot-report.svg", replayPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        long long number = 0;
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", kUsage);
            return 0;
        }
        // Help is the one option without a value and is dealt with above, so from here on an
        // argument in last place is an error.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n%s", arg.c_str(), kUsage);
            return 2;
        }
        // Steps over the value, so that the loop's own increment lands on the next option.
        ++i;
        // Name and value are tested together in each branch, so a bad value falls through to the
        // last one, as an unknown option does: "--games 0" prints that --games does not take "0".
        if (arg == "--games" && parseWhole(value, 1, kMostGames, number)) {
            games = static_cast<int>(number);
        } else if (arg == "--seed" && parseWhole(value, 0, 0xffffffffLL, number)) {
            run.seed = static_cast<std::uint32_t>(number);
        } else if (arg == "--policy" && bot::policyFromName(value)) {
            run.settings.policy = *bot::policyFromName(value);
        } else if (arg == "--powerups" && bot::powerUpsFromName(value)) {
            run.settings.powerUps = *bot::powerUpsFromName(value);
        } else if (arg == "--csv" && !value.empty()) {
            csvPath = value;
        } else if (arg == "--svg" && !value.empty()) {
            svgPath = value;
        } else if (arg == "--save-replay" && !value.empty()) {
            replayPath = value;
        } else {
            std::fprintf(stderr, "%s does not take \"%s\"\n%s", arg.c_str(), value.c_str(), kUsage);
            return 2;
        }
    }

    std::vector<bot::GameStats> played;
    played.reserve(static_cast<std::size_t>(games));
    board::Replay firstGame;
    // Games run one after another because playGame reseeds a shared random engine. A game's seed
    // depends only on the run's seed and the game's number, so game 0 is the same whether 1 or
    // 1000 games are played. Only that game is recorded, and only when a replay path was given.
    for (int game = 0; game < games; ++game)
        played.push_back(bot::playGame(bot::gameSeed(run.seed, game), run.settings,
                                       [](const board::BoardState&, const board::BoardMove&) {},
                                       game == 0 && !replayPath.empty() ? &firstGame : nullptr));

    std::printf("%s", bot::formatReport(played, run).c_str());
    int status = 0;
    std::vector<std::pair<std::string, std::string>> outputs = {{csvPath, bot::formatCsv(played)},
                                                                 {svgPath, bot::formatHistogramsSvg(played, run)}};
    if (!replayPath.empty()) outputs.emplace_back(replayPath, board::formatReplay(firstGame));
    // A failed write does not stop the remaining ones; it only turns the exit status into 1.
    for (const auto& [path, text] : outputs) {
        std::string why;
        if (writeFile(path, text, why)) {
            std::printf("Written: %s\n", path.c_str());
        } else {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), why.c_str());
            status = 1;
        }
    }
    return status;
}
