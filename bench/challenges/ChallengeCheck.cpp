// The catalogue check: plays every challenge of the catalogue headlessly with the check's players
// (CheckPlayers.h) over N seeded tries each, prints per challenge each player's wins, win rate with
// its 95 % interval and the median moves or seconds a win took, per unlock band each player's median
// rate, and ends with the verdict (CheckReport.h). It exits with 1 when a challenge is measurably
// under its floor for the stronger player or a band is not harder than the one before for the
// weaker one.
//
//   challenge_check [--tries N] [--catalogue FILE] [--bands 1,3-4] [--players search,lookahead]
//                   [--floor PERCENT] [--jobs N] [--seed FIRST]
//
// Seconds are a model (check::kSeconds): a placement takes 1.5 s and each merge of its chain 0.5 s
// more. Try t plays the dice of seed FIRST + t (1000 + t unless --seed says otherwise). --jobs
// shares the challenges out among N processes (the players use the one shared random
// engine, so a process plays one attempt at a time).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CheckPlayers.h"
#include "CheckReport.h"
#include "challenges/ChallengeCatalogue.h"
#include "challenges/ChallengeManager.h"
#include "challenges/ChallengeRules.h"

namespace {

using challenges::ChallengeProgress;

// What the command line can change. The defaults stand for each option that is not given, so a
// plain run plays every band with both players, 40 tries each, in one process.
struct Options {
    int tries = 40;
    std::string catalogue = "assets/data/json/challenges.json";
    /// Empty: every band.
    std::set<int> bands;
    std::vector<check::Player> players{check::Player::SEARCH, check::Player::LOOKAHEAD};
    // In percent, as typed and printed; main divides it by 100 before judging, since rates are
    // fractions.
    double floorPercent = 15;
    int jobs = 1;
    /// Try t plays the dice of seed firstSeed + t.
    std::uint32_t firstSeed = 1000;
};

// Adds the bands of a list such as "1,3-4" to the set, here 1, 3 and 4. The set is not cleared
// first, so a second --bands adds to the first. An empty list fails, as does an empty item between
// commas, because atoi reads it as 0.
bool parseBands(const std::string& text, std::set<int>& bands) {
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        const std::size_t dash = item.find('-');
        const int first = std::atoi(item.substr(0, dash).c_str());
        // A single number is a range of one. An open range such as "3-" has 0 as its end and is
        // refused by the check below.
        const int last = dash == std::string::npos ? first : std::atoi(item.substr(dash + 1).c_str());
        if (first < 1 || last < first) return false;
        for (int band = first; band <= last; ++band) bands.insert(band);
    }
    return !bands.empty();
}

// Replaces the default players by the named ones, in the order given, which is also the order of
// the columns and of every per-player list later on. Unknown names, repeated names and an empty
// list are refused.
bool parsePlayers(const std::string& text, std::vector<check::Player>& players) {
    players.clear();
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        const auto player = check::playerFromName(item);
        if (!player || std::find(players.begin(), players.end(), *player) != players.end()) return false;
        players.push_back(*player);
    }
    return !players.empty() && players.size() <= 2;
}

// Reads the arguments strictly as pairs of option and value, hence the step of two. An unknown
// option or one without a value gives nothing, and main then prints the usage.
std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        const std::string value = argv[i + 1];
        // Text that is no number reads as 0 and is raised to 1, so there is at least one try for
        // the rates to be taken over.
        if (option == "--tries") options.tries = std::max(1, std::atoi(value.c_str()));
        else if (option == "--catalogue") options.catalogue = value;
        else if (option == "--bands") {
            if (!parseBands(value, options.bands)) return std::nullopt;
        } else if (option == "--players") {
            if (!parsePlayers(value, options.players)) return std::nullopt;
        } else if (option == "--floor") options.floorPercent = std::atof(value.c_str());
        else if (option == "--jobs") options.jobs = std::clamp(std::atoi(value.c_str()), 1, 16);
        else if (option == "--seed") options.firstSeed = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else return std::nullopt;
    }
    return options;
}

// Bands are numbered from 1 and follow from the place in the catalogue, not from the record's idx.
// If a step held 10 challenges, positions 0 to 9 would be band 1 and position 23 would be band 3.
int bandOfPosition(std::size_t position) {
    return static_cast<int>(position) / ChallengeManager::kChallengesPerStep + 1;
}

/// One player's tries at one challenge.
check::PlayerResult playTries(const eng::ValueMap& record, check::Player player, int tries, std::uint32_t firstSeed) {
    // Read only to learn which limit the challenge has, which decides whether a win is measured in
    // seconds or in moves.
    const ChallengeProgress goal = ChallengeProgress::fromRecord(record);
    std::vector<double> used;
    check::PlayerResult result;
    result.tries = tries;
    for (int t = 0; t < tries; ++t) {
        // The seed depends on the try alone, so every player and every challenge gets the same
        // series of seeds, and the players' rates are compared on equal terms.
        const check::Attempt attempt = check::play(record, firstSeed + static_cast<std::uint32_t>(t), player);
        // A lost try counts in tries but not in the median, which is over wins only.
        if (!attempt.isWon) continue;
        ++result.wins;
        used.push_back(goal.limitKind == challenges::LIMIT_TIME ? attempt.secondsUsed : attempt.movesUsed);
    }
    result.medianUsed = check::median(used);
    return result;
}

/// A child process at work on a share of the tries, and where its results come.
struct Worker {
    pid_t pid = 0;
    FILE* results = nullptr;
};

/// Plays the challenges at `positions` with every player, in `jobs` processes (each takes every
/// jobs-th of the tasks, a task being one player's tries at one challenge, the later and longer
/// challenges first); the results in the order of `positions`.
std::vector<std::vector<check::PlayerResult>> playAll(const std::vector<eng::ValueMap>& records,
                                                      const std::vector<std::size_t>& positions, const Options& options) {
    // Filled to full size beforehand, so that each result can be put in its own place in whatever
    // order the tasks finish.
    std::vector<std::vector<check::PlayerResult>> results(positions.size(),
                                                          std::vector<check::PlayerResult>(options.players.size()));
    std::vector<std::pair<std::size_t, std::size_t>> tasks;
    // The test comes before the decrement, so the unsigned counter runs from the last position
    // down to 0 without wrapping. With three positions and two players the tasks are (2,0), (2,1),
    // (1,0), (1,1), (0,0), (0,1).
    for (std::size_t k = positions.size(); k-- > 0;)
        for (std::size_t p = 0; p < options.players.size(); ++p) tasks.emplace_back(k, p);
    auto playTask = [&](const std::pair<std::size_t, std::size_t>& task) {
        return playTries(records[positions[task.first]], options.players[task.second], options.tries, options.firstSeed);
    };
    // No more processes than tasks, so that no worker starts with nothing to do.
    const int jobs = std::min(options.jobs, static_cast<int>(tasks.size()));
    if (jobs <= 1) {
        for (const auto& task : tasks) results[task.first][task.second] = playTask(task);
        return results;
    }
    // A fork copies whatever is still buffered, so the buffer is emptied first to keep earlier
    // output from being printed twice.
    std::fflush(stdout);
    std::vector<Worker> workers;
    for (int job = 0; job < jobs; ++job) {
        int pipeEnds[2];
        // Failures to run end with 2, which keeps them apart from 1, the code of a failed verdict.
        if (pipe(pipeEnds) != 0) std::exit(2);
        const pid_t pid = fork();
        if (pid < 0) std::exit(2);
        if (pid == 0) {
            close(pipeEnds[0]);
            FILE* out = fdopen(pipeEnds[1], "w");
            // The shares need no talk between processes: with 3 jobs and 8 tasks, job 1 takes
            // tasks 1, 4 and 7.
            for (std::size_t t = static_cast<std::size_t>(job); t < tasks.size(); t += static_cast<std::size_t>(jobs)) {
                const check::PlayerResult r = playTask(tasks[t]);
                // The task's number leads the line, because the parent cannot tell otherwise where
                // the result belongs. Seventeen digits bring a double back unchanged, so the
                // medians are the same as without workers. A field added to the result must be
                // added here and to the fscanf below, or it is lost when there are several jobs.
                std::fprintf(out, "%zu %d %d %.17g\n", t, r.wins, r.tries, r.medianUsed);
            }
            // Closing writes out the buffered lines; it has to come before _Exit, which runs no
            // destructors or exit handlers of the state copied from the parent.
            std::fclose(out);
            std::_Exit(0);
        }
        // The parent must give up its copy of the writing end, or reading would never meet the end
        // of the file after the child is done.
        close(pipeEnds[1]);
        workers.push_back({pid, fdopen(pipeEnds[0], "r")});
    }
    std::size_t received = 0;
    bool isComplete = true;
    // Workers are read one after the other. One whose pipe fills up waits for its turn, which only
    // delays it, as no worker depends on another.
    for (const Worker& worker : workers) {
        std::size_t t = 0;
        check::PlayerResult r;
        // The range check guards the index into tasks. A malformed line or a bad number ends the
        // reading of this worker, and the count of received results then falls short.
        while (std::fscanf(worker.results, "%zu %d %d %lg", &t, &r.wins, &r.tries, &r.medianUsed) == 4 && t < tasks.size()) {
            results[tasks[t].first][tasks[t].second] = r;
            ++received;
        }
        std::fclose(worker.results);
        int status = 0;
        // Collected only after the pipe is at its end, so the parent is not waiting for a child
        // that is itself waiting to write.
        waitpid(worker.pid, &status, 0);
        isComplete = isComplete && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // Both checks are needed: a worker may end badly after sending all its lines, or end well with
    // a line that could not be read. Judging on partial results would count the gaps as challenges
    // without wins.
    if (!isComplete || received != tasks.size()) {
        std::fprintf(stderr, "challenge_check: a worker process failed\n");
        std::exit(2);
    }
    return results;
}

std::string titleOf(const eng::ValueMap& record) {
    const eng::Value& title = eng::valueAt(record, challenges::kTitle);
    return title.getType() == eng::Value::Type::STRING ? title.asString() : "(no title)";
}

// A fraction as a whole percentage, halves rounded away from zero: 0.625 gives 63.
int percent(double rate) { return static_cast<int>(std::lround(100 * rate)); }

// The sign is printed for positive values too, as in "+0.40"; a band without a value shows "-".
std::string orderText(const std::optional<double>& order) {
    if (!order) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%+.2f", *order);
    return text;
}

std::string idxList(const std::vector<int>& list) {
    std::string text;
    for (int idx : list) text += (text.empty() ? "" : ", ") + std::to_string(idx);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> parsed = parseOptions(argc, argv);
    if (!parsed) {
        std::fprintf(stderr,
                     "usage: challenge_check [--tries N] [--catalogue FILE] [--bands 1,3-4] "
                     "[--players search,lookahead] [--floor PERCENT] [--jobs N] [--seed FIRST]\n");
        return 2;
    }
    const Options& options = *parsed;
    std::ifstream file(options.catalogue);
    // The extra parentheses keep this from being read as the declaration of a function. A file
    // that cannot be opened gives an empty text, which is left to parseCatalogue to judge.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto records = challenges::parseCatalogue(text);
    if (!records) {
        std::fprintf(stderr, "challenge_check: %s is not a catalogue\n", options.catalogue.c_str());
        return 2;
    }
    // Places in the catalogue of the chosen challenges. From here on k counts within this list,
    // and positions[k] leads back to the record; positions, played and results run in step.
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < records->size(); ++i)
        if (options.bands.empty() || options.bands.count(bandOfPosition(i))) positions.push_back(i);
    if (positions.empty()) {
        std::fprintf(stderr, "challenge_check: no challenge in those bands\n");
        return 2;
    }
    const auto played = playAll(*records, positions, options);

    std::vector<check::ChallengeResult> results;
    for (std::size_t k = 0; k < positions.size(); ++k)
        results.push_back({eng::valueAt((*records)[positions[k]], challenges::kIdx).asInt(), bandOfPosition(positions[k]),
                           played[k]});

    std::printf("%-4s %-4s %-5s %-5s %-4s %-5s", "idx", "band", "limit", "goal", "diff", "coins");
    for (check::Player player : options.players) std::printf(" | %-9s %-4s %-9s %-9s", check::playerName(player), "rate", "95 %", "median");
    std::printf(" | challenge\n");
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const eng::ValueMap& record = (*records)[positions[k]];
        const ChallengeProgress goal = ChallengeProgress::fromRecord(record);
        const bool isTime = goal.limitKind == challenges::LIMIT_TIME;
        // No move has been played on this goal, so what is left is the whole limit.
        const int limit = isTime ? goal.timeLeft : goal.movesLeft;
        std::printf("%-4d %-4d %-5s %-5s %-4d %-5d", results[k].idx, results[k].band, isTime ? "time" : "moves",
                    challenges::goalTitle(goal.goalKind), goal.difficulty, goal.rewardCoins);
        for (const check::PlayerResult& r : results[k].players) {
            // Unlike a plain margin around the rate, the Wilson interval stays within 0 and 1 and
            // keeps a width even when no try or every try was won.
            const check::Interval interval = check::wilsonInterval(r.wins, r.tries);
            char wins[16], range[16], used[24] = "-";
            std::snprintf(wins, sizeof wins, "%d/%d", r.wins, r.tries);
            std::snprintf(range, sizeof range, "%d-%d", percent(interval.low), percent(interval.high));
            // The median beside the limit, such as "34s/90" for time or "12/20" for moves. Without
            // a win there is no median and the "-" stays.
            if (r.wins) std::snprintf(used, sizeof used, "%.0f%s/%d", r.medianUsed, isTime ? "s" : "", limit);
            std::printf(" | %-9s %3d%% %-9s %-9s", wins, percent(r.rate()), range, used);
        }
        std::printf(" | %s\n", titleOf(record).c_str());
    }

    const std::vector<check::BandSummary> bands = check::summariseBands(results, static_cast<int>(options.players.size()));
    std::printf("\n%-4s %-7s", "band", "idx");
    for (check::Player player : options.players) std::printf(" | %-9s %-6s %-5s", check::playerName(player), "all", "order");
    std::printf("\n");
    for (const check::BandSummary& band : bands) {
        char span[16];
        std::snprintf(span, sizeof span, "%d-%d", band.firstIdx, band.lastIdx);
        std::printf("%-4d %-7s", band.band, span);
        // The band's lists are indexed by player in the order of options.players, matching the
        // headings above.
        for (std::size_t p = 0; p < options.players.size(); ++p)
            std::printf(" | %3d%%      %3d%%   %-5s", percent(band.medianRates[p]), percent(band.overallRates[p]),
                        orderText(band.order[p]).c_str());
        std::printf("\n");
    }
    std::printf("(the band's median rate, its wins over all its tries, and the rank correlation of rate and row:\n"
                " -1 when every row is harder than the one before)\n");

    const double floor = options.floorPercent / 100;
    const check::Verdict verdict = check::judge(results, bands, floor);
    // The verdict names the players by their index in options.players, so this list must be the
    // one the results were played with.
    const char* stronger = check::playerName(options.players[static_cast<std::size_t>(verdict.stronger)]);
    const char* weaker = check::playerName(options.players[static_cast<std::size_t>(verdict.weaker)]);
    // The last seed is included: 40 tries from 1000 end at 1039.
    std::printf("\n%zu challenges, %d tries each (seeds %u to %u); the stronger player: %s, the weaker: %s\n",
                results.size(), options.tries, options.firstSeed,
                options.firstSeed + static_cast<std::uint32_t>(options.tries) - 1, stronger, weaker);
    // Two separate lists: here the whole interval lies below the floor, while the next one holds
    // rates below it that so few tries cannot settle.
    if (verdict.underFloor.empty())
        std::printf("floor %g %% (%s): no challenge measurably under it\n", options.floorPercent, stronger);
    else
        std::printf("floor %g %% (%s): UNDER THE FLOOR (its whole 95 %% interval below it): idx %s\n", options.floorPercent,
                    stronger, idxList(verdict.underFloor).c_str());
    if (!verdict.belowFloorRate.empty())
        std::printf("won less often than the floor, within the interval: idx %s\n", idxList(verdict.belowFloorRate).c_str());
    if (bands.size() < 2)
        std::printf("curve (%s): one band, nothing to compare\n", weaker);
    else if (verdict.breakingCurve.empty())
        std::printf("curve (%s): every band's median under the band's before it\n", weaker);
    else
        std::printf("curve (%s): BROKEN, the median not under the band's before it in band %s\n", weaker,
                    idxList(verdict.breakingCurve).c_str());
    std::printf("%s\n", verdict.isPassed() ? "passed" : "FAILED");
    return verdict.isPassed() ? 0 : 1;
}
