#pragma once
// The file of the unfinished game, "GamesData/GameSloat_1.plist" under the writable folder.
//
// Saves go to the engine's background writer, which replaces the file atomically, so a move never
// waits for the disk and a crash leaves the previous save or the new one. One write is in flight at
// a time; a save asked for meanwhile is kept (the newest one replacing an older waiting one) and
// written as soon as the write in flight completes, so the last move is never dropped. Leaving the
// board calls flush(), which puts the newest state on disk before it returns; going to the
// background (which is how a phone app ends) and quitting call flushAll() for every file.
// Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/SavedGame.h"
#include "eng/Value.h"

namespace board {

/// Reads, writes and deletes the saved-game file of one slot.
class SavedGameFile {
public:
    /// The file of `slot` in "GamesData/" under the writable folder as it is now.
    explicit SavedGameFile(int slot = kSavedGameSlot);

    /// The folder "GamesData/" (with its trailing '/').
    const std::string& getFolderPath() const;
    /// The full path of the file.
    const std::string& getPath() const;
    /// Whether the folder exists.
    bool hasFolder() const;
    /// Whether the file exists.
    bool exists() const;

    /// The saved game; nothing when there is no file, when it is no property list (the engine
    /// moves it aside) or when it is too damaged to restore (moved aside here). A file with an
    /// empty root gives an empty record.
    std::optional<SavedGame> read() const;

    /// Writes `game` in the background (creating the folder when missing); while a write is in
    /// flight it is kept and written after it.
    void save(const SavedGame& game);
    /// Puts the newest saved state on disk now: waits for the write in flight and writes a waiting
    /// save synchronously. False when that write failed (the previous file is kept).
    bool flush();
    /// Deletes the file (a game has ended) and forgets a waiting save; a write in flight is waited
    /// for first, so it cannot bring the file back. A missing folder or file is not an error.
    void remove();
    /// Writes `game` now, replacing any waiting save; false when the write failed.
    bool write(const SavedGame& game);

    /// Flushes every saved-game file that has a save waiting, including those whose board is gone
    /// while their write was in flight (the app goes to the background or quits).
    static void flushAll();

    /// Whether a background write is in flight (until its completion has run).
    bool isSaving() const;
    /// Whether a save waits for the write in flight.
    bool hasPendingSave() const;

private:
    // Shared with the completions of background writes, which may run after this object is gone.
    struct State {
        std::string folder;
        std::string path;
        bool isWriting = false;
        std::optional<eng::ValueMap> pending;
    };
    static void startWrite(const std::shared_ptr<State>& state, eng::ValueMap root);
    static bool flushState(State& state);
    static std::vector<std::weak_ptr<State>>& liveStates();

    std::shared_ptr<State> state;
};

}  // namespace board
