#pragma once
// The recorder the board keeps: each endless game, from the board it started on (fresh or
// resumed), is written as a replay (see Replay.h) into "replays/" under the writable folder.
//
// The last ten recordings are kept as "replay_1.txt" … "replay_10.txt"; "last.txt" holds the
// number of the newest. A recording gets its file at its first move, so a visit without a move
// pushes no older game out. The file is rewritten in the background after every move and once
// the move has settled (with its "end" line), and written at once when the board is left.
#include <cstdint>
#include <string>

#include "board/Replay.h"

class GameScene;

namespace board {

/// Writes down the game on one board scene as it is played.
class ReplayRecorder {
public:
    ReplayRecorder() = default;
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// A game starts on `scene` (its tray dice drawn or restored): its dice get their own seed and
    /// a new recording starts from the board as it is.
    void beginGame(const GameScene& scene);
    /// Tray die `box` went onto cell `cellIndex`.
    void notePlace(int box, int cellIndex);
    /// Tray die `box` went into the trash and is being redrawn.
    void noteTrash(int box);
    /// The grenade blew the die of `cellIndex` away.
    void noteGrenade(int cellIndex);
    /// In the continue, the die of `cellIndex` was tapped away.
    void noteClear(int cellIndex);
    /// Writes the recording now (the board is being left).
    void flush();

    /// The recording so far.
    const Replay& getReplay() const { return replay; }
    /// The file of the recording; empty until its first move.
    const std::string& getPath() const { return path; }
    /// The game time (the director's) at which the recording started; moves count from it.
    double getStartTime() const { return startTime; }
    /// Whether a game is being recorded.
    bool isRecording() const { return scene != nullptr; }

    /// How many recordings are kept.
    static constexpr int kKeptReplays = 10;
    /// The folder under the writable folder, and the file naming the newest recording.
    static constexpr const char* kFolder = "replays/";
    static constexpr const char* kLastFile = "last.txt";

private:
    void note(const BoardMove& move);
    void watchForSettledBoard();
    void chooseFile();
    void write();
    void writeNow();

    const GameScene* scene = nullptr;
    Replay replay;
    std::string path;
    double startTime = 0;
    bool isWatching = false;
    bool isDirty = false;
    bool isAwaitingEnd = false;
};

}  // namespace board
