#include "board/ReplayRecorder.h"

#include <charconv>

#include "board/BoardSnapshot.h"
#include "board/GameScene.h"
#include "eng/BackgroundWriter.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"

namespace board {

namespace {

constexpr const char* kFilePrefix = "replay_";
constexpr const char* kFileSuffix = ".txt";

std::string replayFolder() { return eng::FileUtils::getInstance().getWritablePath() + ReplayRecorder::kFolder; }

double directorTime() { return eng::Director::getInstance()->getTotalTime(); }

/// Writes `text` to `path` on the file writer, replacing the file whole; a write that fails (a
/// full disk) is said and counted by the engine like every other file of the game.
void writeInBackground(const std::string& path, std::string text) {
    eng::FileUtils::getInstance().writeStringToFileAsync(std::move(text), path, nullptr);
}

}  // namespace

ReplayRecorder::~ReplayRecorder() {
    // The callback holds `this` and must not outlive the recorder.
    if (isWatching) eng::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void ReplayRecorder::beginGame(const GameScene& board) {
    // Must come first, while path and replay still belong to the previous game.
    writeNow();
    scene = &board;
    path.clear();
    replay = Replay{};
    replay.start = snapshotOf(board);
    replay.difficulty = replay.start.difficulty;
    replay.seed = startGameDice();
    startTime = directorTime();
    isDirty = false;
    isAwaitingEnd = false;
    // One callback serves all later games of this recorder.
    if (!isWatching) {
        eng::Director::getInstance()->getScheduler()->scheduleUpdate([this](float) { watchForSettledBoard(); }, this, 0,
                                                                     false);
        isWatching = true;
    }
}

void ReplayRecorder::notePlace(int box, int cellIndex) { note({BoardMove::Kind::PLACE, box, cellIndex}); }

// Trash has no cell and the other two below no tray box; -1 and 0 fill the unused field, which
// moveText leaves out.
void ReplayRecorder::noteTrash(int box) { note({BoardMove::Kind::TRASH, box, -1}); }

void ReplayRecorder::noteGrenade(int cellIndex) { note({BoardMove::Kind::GRENADE, 0, cellIndex}); }

void ReplayRecorder::noteClear(int cellIndex) { note({BoardMove::Kind::CLEAR, 0, cellIndex}); }

void ReplayRecorder::note(const BoardMove& move) {
    if (!scene) return;
    // Before write(), which does nothing without a path.
    if (path.empty()) chooseFile();
    replay.moves.push_back({move, directorTime() - startTime, 0});
    isAwaitingEnd = true;
    write();
}

void ReplayRecorder::watchForSettledBoard() {
    // The end line follows the board once a move has played out (the merges of the scene take
    // their time), so that the file always ends on the board the last move left; a board cleared
    // for a new game is no move's.
    if (!isAwaitingEnd || !scene || scene->getResolvingMoveCount() > 0) return;
    replay.end = snapshotOf(*scene);
    isAwaitingEnd = false;
    write();
}

void ReplayRecorder::chooseFile() {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    const std::string folder = replayFolder();
    const std::string lastPath = folder + kLastFile;
    // A number still waiting to be written would otherwise be missed and its slot used twice.
    eng::BackgroundWriter::getInstance().waitForPath(lastPath);
    // A missing or damaged "last.txt" starts again from the first file.
    const std::string last = files.isFileExist(lastPath) ? files.getStringFromFile(lastPath) : std::string();
    int newest = 0;
    const auto [end, fault] = std::from_chars(last.data(), last.data() + last.size(), newest);
    if (fault != std::errc() || newest < 1 || newest > kKeptReplays) newest = 0;
    // The slots go round: 0 (none yet) gives 1, 3 gives 4, 10 gives 1 again and replaces the
    // oldest.
    const int slot = newest % kKeptReplays + 1;
    files.createDirectory(folder);
    path = folder + kFilePrefix + std::to_string(slot) + kFileSuffix;
    writeInBackground(lastPath, std::to_string(slot) + "\n");
}

void ReplayRecorder::write() {
    if (path.empty()) return;
    writeInBackground(path, formatReplay(replay));
    // Stays set until writeNow(), as the queued write may not have reached the disk.
    isDirty = true;
}

void ReplayRecorder::flush() {
    // Catches a board that has settled since the last update, so its end line is still written.
    watchForSettledBoard();
    writeNow();
}

void ReplayRecorder::writeNow() {
    if (!isDirty || path.empty()) return;
    eng::FileUtils::getInstance().writeStringToFile(formatReplay(replay), path);
    isDirty = false;
}

}  // namespace board
