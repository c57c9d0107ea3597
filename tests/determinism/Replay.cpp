// Plays a seeded, scripted game of the endless board headless and writes what came of it: every
// move, the final board and tray, coins, experience and scores, and every call to the host. Two
// runs with the same seed and script must write the same report and leave the same files in
// their data folders, whatever the processor (tools/arm64-test.sh runs it natively and under
// qemu-aarch64 and compares).
//
//   pip_replay --script FILE --seed N --data-dir DIR [--resources DIR|ARCHIVE] [--report FILE]
//
// The resources are a folder or a zip archive holding them under assets/ (as a phone's package).
//
// The script is the desktop program's (see eng/ScriptDriver.h) with three more commands:
//   place BOX CELL   drag tray die BOX (1 left, 2 right) onto grid cell CELL (column + 6 * row,
//                    row 0 at the bottom), let go, and wait until the move's merges have played
//   print board      the board, the tray and the game's counters
//   print exact      every node's position, scale, rotation and opacity, to the last bit
//
// A move's line ends with a digest of the exact state of every frame it took, so that an
// animation that runs a rounding apart on another processor shows, though it ends on its target.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/Screens.h"
#include "board/GameScene.h"
#include "core/RGame.h"
#include "eng/Director.h"
#include "eng/Node.h"
#include "eng/FileUtils.h"
#include "eng/HeadlessStage.h"
#include "eng/JniHelper.h"
#include "eng/MainThread.h"
#include "eng/RecordingJniBackend.h"
#include "eng/Random.h"
#include "eng/ScriptDriver.h"
#include "eng/UserDefault.h"

#ifndef PIP_RESOURCES_DIR_DEFAULT
#define PIP_RESOURCES_DIR_DEFAULT "resources"
#endif

namespace {

// The wall clock the game reads: a fixed start plus the game time, so stored times repeat too.
constexpr long long kStartTime = 1767225600;  // 2026-01-01 00:00:00 UTC
// A move whose merges have not finished after this long is reported as stuck.
constexpr double kMoveTimeLimit = 30.0;

struct Options {
    std::string scriptPath;
    std::string dataDir;
    std::string resources = PIP_RESOURCES_DIR_DEFAULT;
    std::string reportPath;
    std::optional<unsigned> seed;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--script") options.scriptPath = value;
        else if (name == "--data-dir") options.dataDir = value;
        else if (name == "--resources") options.resources = value;
        else if (name == "--report") options.reportPath = value;
        else if (name == "--seed") {
            char* end = nullptr;
            const unsigned long seed = std::strtoul(value.c_str(), &end, 10);
            if (value.empty() || *end) return std::nullopt;
            options.seed = static_cast<unsigned>(seed);
        } else {
            return std::nullopt;
        }
    }
    if (argc % 2 == 0 || options.scriptPath.empty() || options.dataDir.empty() || !options.seed) return std::nullopt;
    return options;
}

std::string diceText(DICE_TYPE type, DICE_LEVEL level) {
    if (level == DICE_LEVEL_NONE || type == DICE_TYPE_NONE) return " .";
    std::string text(1, type == DICE_TYPE_COLORED ? 'C' : type == DICE_TYPE_PLAIN ? 'P' : '?');
    text += static_cast<char>('0' + static_cast<int>(level));
    return text;
}

std::string argumentText(const eng::jni::Argument& argument) {
    std::ostringstream out;
    std::visit([&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) out << '"' << value << '"';
        else if constexpr (std::is_same_v<T, bool>) out << (value ? "true" : "false");
        else if constexpr (std::is_same_v<T, int>) out << value;
        else {
            // Every bit of a floating-point argument: a rounding difference must show.
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%a", static_cast<double>(value));
            out << buffer;
        }
    }, argument);
    return out.str();
}

// One node and its children: position, scale, rotation and opacity, floats to the last bit.
void describeExactly(const eng::Node& node, int depth, std::string& out) {
    char line[256];
    std::snprintf(line, sizeof line, "%*s%a %a %a %a %a %a %d\n", depth * 2, "", node.getPositionX(),
                  node.getPositionY(), node.getScaleX(), node.getScaleY(), node.getRotation(),
                  node.getContentSize().width, static_cast<int>(node.getOpacity()));
    out += line;
    for (const eng::Node* child : node.getChildren()) describeExactly(*child, depth + 1, out);
}

// FNV-1a over the frames of a move.
struct Digest {
    std::uint64_t value = 14695981039346656037ull;
    void add(const std::string& text) {
        for (unsigned char c : text) value = (value ^ c) * 1099511628211ull;
    }
};

/// Plays the script and writes the report.
class Replay {
public:
    Replay(eng::HeadlessStage& stage, std::ostream& out) : stage(stage), out(out), driver(stage, out) {}

    bool runScript(const std::string& script) {
        std::istringstream lines(script);
        std::string line;
        int number = 0;
        while (!driver.hasQuit() && std::getline(lines, line)) {
            ++number;
            if (!runLine(line, number)) return false;
        }
        return true;
    }

    void printBoard() {
        GameScene* scene = board();
        if (!scene) {
            out << "board: none (the running scene is not the board)\n";
            return;
        }
        const auto& cells = scene->getGridCells();
        out << "board, top row first:\n";
        for (int row = board::kGridRows - 1; row >= 0; --row) {
            out << " ";
            for (int column = 0; column < board::kGridColumns; ++column) {
                const auto it = cells.find(column + board::kGridColumns * row);
                out << ' ' << (it == cells.end() ? std::string(" ?") : diceText(it->second.diceType, it->second.diceLevel));
            }
            out << '\n';
        }
        out << "tray:" << trayText(*scene) << '\n';
        RGame* game = RGame::getInstance();
        out << "moves " << scene->getGameMoves() << ", scoring moves " << merges << ", session xp " << scene->getSessionXp()
            << ", game over " << (scene->getIsGameFinished() ? "yes" : "no") << '\n';
        out << "score " << scene->getCurrentScore() << ", coins " << game->getCoinsCount() << ", xp " << game->getPlayerXp() << ", level "
            << game->getCurrentLevel() << ", high score " << game->getGameHighScore() << '\n';
        out << "score list:";
        for (int rank = 1; rank <= 5; ++rank) out << ' ' << game->getScoreReportAt(rank);
        out << '\n';
    }

private:
    GameScene* board() const { return dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene()); }

    bool runLine(const std::string& rawLine, int number) {
        std::istringstream in(rawLine.substr(0, rawLine.find('#')));
        std::string command, what;
        in >> command;
        if (command == "place") {
            int box = 0, cell = -1;
            if (!(in >> box >> cell) || box < 1 || box > 2 || cell < 0 || cell >= board::kGridColumns * board::kGridRows) {
                out << "script line " << number << ": place needs BOX (1 or 2) and CELL (0 to 35): " << rawLine << '\n';
                return false;
            }
            return place(box, cell, number);
        }
        if (command == "trash" || command == "grenade") {
            int number = -1;
            const bool isTrash = command == "trash";
            const bool isValid = (in >> number) && (isTrash ? number >= 1 && number <= 2
                                                              : number >= 0 && number < board::kGridColumns * board::kGridRows);
            if (!isValid) {
                out << "script line " << number << ": " << command << (isTrash ? " needs BOX (1 or 2)" : " needs CELL (0 to 35)")
                    << ": " << rawLine << '\n';
                return false;
            }
            return isTrash ? trash(number) : grenade(number);
        }
        if (command == "print" && (in >> what) && (what == "board" || what == "exact")) {
            if (what == "board") {
                printBoard();
            } else if (const eng::Node* scene = eng::Director::getInstance()->getRunningScene()) {
                std::string text;
                describeExactly(*scene, 0, text);
                out << text;
            }
            return true;
        }
        return driver.runLine(rawLine, number);
    }

    // Runs `seconds` of frames one by one and adds the exact state of each to the move's digest.
    void runFrames(double seconds) {
        const eng::Node* scene = eng::Director::getInstance()->getRunningScene();
        for (double left = seconds; left > 1e-9; left -= eng::HeadlessStage::kFrame) {
            stage.advance(std::min(left, eng::HeadlessStage::kFrame));
            std::string text;
            if (scene) describeExactly(*scene, 0, text);
            frames.add(text);
            ++frameCount;
        }
    }

    // A player's drag of what `held` gives while the finger is down: down at `from` (world
    // points), a lift, a few frames of moves that bring its centre onto `target`, a rest there
    // long enough for the preview, and up.
    void drag(eng::Vec2 from, eng::Vec2 target, const std::function<const eng::Node*()>& held) {
        constexpr int kSteps = 8;
        eng::Vec2 finger = from;
        stage.touchDown(finger);
        runFrames(0.25);
        for (int step = 0; step < kSteps + 2; ++step) {
            const eng::Node* node = held();
            if (!node || !node->getParent()) break;
            const eng::Vec2 at = node->getParent()->convertToWorldSpace(node->getPosition());
            finger = finger + (target - at) / static_cast<float>(std::max(1, kSteps - step));
            stage.touchMove(finger);
            runFrames(eng::HeadlessStage::kFrame);
        }
        runFrames(0.4);
        stage.touchUp(finger);
        runFrames(eng::HeadlessStage::kFrame);
    }

    // Waits for the move's merges to play out; false when they are still going after the limit.
    bool settle(const GameScene& scene) {
        double waited = 0;
        while (scene.getResolvingMoveCount() > 0 && waited < kMoveTimeLimit) {
            runFrames(eng::HeadlessStage::kFrame);
            waited += eng::HeadlessStage::kFrame;
        }
        return scene.getResolvingMoveCount() == 0;
    }

    // Ends a move's line with the frames it took and their digest, and starts the next digest.
    void endMoveLine() {
        char text[64];
        std::snprintf(text, sizeof text, ", %d frames digest %016llx\n", frameCount,
                      static_cast<unsigned long long>(frames.value));
        out << text;
        frames = Digest();
        frameCount = 0;
    }

    std::string trayText(const GameScene& scene) const {
        std::string text;
        for (int box = 1; box <= 2; ++box) {
            const DiceElement* dice = scene.getTrayDice(box);
            text += ' ' + (dice ? diceText(dice->getDiceType(), dice->getDiceLevel()) : std::string("none"));
        }
        return text;
    }

    // Drags tray die `box` onto the trash slot and waits for the new die.
    bool trash(int box) {
        GameScene* scene = board();
        DiceElement* dice = scene ? scene->getTrayDice(box) : nullptr;
        if (!dice) return false;
        const std::string thrown = diceText(dice->getDiceType(), dice->getDiceLevel());
        const eng::Node* slot = scene->getTrash().getSlot();
        drag(scene->getBoardLayer()->convertToWorldSpace(dice->getPosition()),
             slot->getParent()->convertToWorldSpace(slot->getPosition()), [scene] { return scene->getHeldDice(); });
        runFrames(0.6);
        ++moveNumber;
        out << "move " << moveNumber << ": " << thrown << " from box " << box << " into the trash, tray now"
            << trayText(*scene) << ", coins " << RGame::getInstance()->getCoinsCount();
        endMoveLine();
        return true;
    }

    // Drags the grenade onto cell `cellIndex` and waits for the blast.
    bool grenade(int cellIndex) {
        GameScene* scene = board();
        if (!scene) return false;
        const eng::Node* icon = scene->getGrenade().getIcon();
        const GameGridCell& target = scene->getGridCells().at(cellIndex);
        const std::string hit = diceText(target.diceType, target.diceLevel);
        drag(scene->getBoardLayer()->convertToWorldSpace(icon->getPosition()),
             scene->getGridLayer()->convertToWorldSpace(target.midPoint), [icon] { return icon; });
        runFrames(0.8);
        ++moveNumber;
        out << "move " << moveNumber << ": the grenade onto cell " << cellIndex << " (" << hit << "), cell now "
            << diceText(scene->getGridCells().at(cellIndex).diceType, scene->getGridCells().at(cellIndex).diceLevel)
            << ", coins " << RGame::getInstance()->getCoinsCount();
        endMoveLine();
        return true;
    }

    bool place(int box, int cellIndex, int number) {
        GameScene* scene = board();
        DiceElement* dice = scene ? scene->getTrayDice(box) : nullptr;
        const auto cell = scene ? scene->getGridCells().find(cellIndex) : board::GridCells::const_iterator();
        if (!dice || cell == scene->getGridCells().end()) {
            out << "script line " << number << ": no tray die " << box << " or no cell " << cellIndex << " to place it on\n";
            return false;
        }
        const std::string placed = diceText(dice->getDiceType(), dice->getDiceLevel());
        drag(scene->getBoardLayer()->convertToWorldSpace(dice->getPosition()),
             scene->getGridLayer()->convertToWorldSpace(cell->second.midPoint), [scene] { return scene->getHeldDice(); });
        const bool isSettled = settle(*scene);

        ++moveNumber;
        out << "move " << moveNumber << ": " << placed << " from box " << box << " onto cell " << cellIndex;
        if (!isSettled) {
            out << ": still merging after " << kMoveTimeLimit << " s\n";
            return false;
        }
        const bool wasPlaced = scene->getGameMoves() == movesBefore + 1;
        movesBefore = scene->getGameMoves();
        if (!wasPlaced) {
            out << ": not placed";
            endMoveLine();
            return true;
        }
        const GameGridCell& after = scene->getGridCells().at(cellIndex);
        const int gain = scene->getCurrentScore() - scoreBefore;
        scoreBefore = scene->getCurrentScore();
        if (gain > 0) ++merges;
        out << ", cell now " << diceText(after.diceType, after.diceLevel) << ", score +" << gain << ", tray now"
            << trayText(*scene);
        endMoveLine();
        return true;
    }

    eng::HeadlessStage& stage;
    std::ostream& out;
    eng::ScriptDriver driver;
    Digest frames;
    int frameCount = 0;
    int scoreBefore = 0;
    int moveNumber = 0;
    int movesBefore = 0;
    int merges = 0;
};

// What the game does on its way out: flush the settings and wait for the file writer.
void leaveCleanly(eng::Application& app) {
    app.applicationDidEnterBackground();
    eng::UserDefault::getInstance().flush();
    while (eng::MainThread::waitForPending(std::chrono::milliseconds(500))) eng::MainThread::drainCompletions();
    eng::Director::getInstance()->reset();
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: pip_replay --script FILE --seed N --data-dir DIR [--resources DIR|ARCHIVE] [--report FILE]\n");
        return 2;
    }
    const std::string script = [&] {
        std::ifstream in(options->scriptPath);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }();
    if (script.empty()) {
        std::fprintf(stderr, "cannot read the script %s\n", options->scriptPath.c_str());
        return 2;
    }
    std::ofstream reportFile;
    if (!options->reportPath.empty()) reportFile.open(options->reportPath);
    std::ostream& out = options->reportPath.empty() ? std::cout : reportFile;

    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::random::seed(*options->seed);
    auto& files = eng::FileUtils::getInstance();
    files.setWritablePath(options->dataDir);
    std::error_code notThere;
    if (!std::filesystem::is_regular_file(options->resources, notThere)) {
        files.addSearchPath(options->resources);
    } else if (std::string error; !files.addArchiveSearchPath(options->resources, eng::kPackageAssetsFolder, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // The host records what it is asked and answers with zeros, as a host without ads would.
    auto host = std::make_shared<eng::jni::RecordingJniBackend>();
    eng::jni::JniHelper::setBackend(host);

    int status = 0;
    {
        eng::HeadlessStage stage(eng::Size(1080, 1920));
        RGame::setWallClock([&stage] { return kStartTime + static_cast<long long>(stage.now()); });
        GameApplication app;
        app.setFirstSceneFactory([] {
            screens::prepareWithoutSplash();
            // A returning player's real game, not the scripted first board.
            RGame::getInstance()->completeTutorial();
            return GameScene::createScene();
        });
        if (!app.applicationDidFinishLaunching()) {
            std::fprintf(stderr, "the game did not start\n");
            return 1;
        }
        stage.step();
        out << "seed " << *options->seed << '\n';
        Replay replay(stage, out);
        if (!replay.runScript(script)) status = 1;
        char time[64];
        std::snprintf(time, sizeof time, "game time %.3f s, %llu frames\n", stage.now(),
                      eng::Director::getInstance()->getTotalFrames());
        out << time;
        replay.printBoard();
        leaveCleanly(app);
    }
    out << "host calls:\n";
    for (const auto& call : host->getCalls()) {
        out << "  " << call.methodName << '(';
        for (std::size_t i = 0; i < call.arguments.size(); ++i) out << (i ? ", " : "") << argumentText(call.arguments[i]);
        out << ")\n";
    }
    eng::jni::JniHelper::setBackend(nullptr);
    RGame::setWallClock(nullptr);
    return status;
}
