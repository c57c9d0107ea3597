/*
 * Keeps one slot's unfinished game on disk, with at most one background write started by save() at
 * a time. A save that comes during a write is parked in pending, and the completion of that write
 * starts the next one from it. Reading, flushing and removing first wait for the path, so they act
 * after the write in flight. The state is shared with the completions and listed weakly, which
 * lets flushAll() reach a state whose SavedGameFile is gone.
 */
#include "board/SavedGameFile.h"

#include <utility>

#include "eng/BackgroundWriter.h"
#include "eng/FileUtils.h"

namespace board {

namespace {

constexpr const char* kGamesDataFolder = "GamesData/";
constexpr const char* kFileNamePrefix = "GameSloat_";
constexpr const char* kFileNameSuffix = ".plist";

}  // namespace

SavedGameFile::SavedGameFile(int slot) : state(std::make_shared<State>()) {
    state->folder = eng::FileUtils::getInstance().getWritablePath() + kGamesDataFolder;
    state->path = state->folder + kFileNamePrefix + std::to_string(slot) + kFileNameSuffix;
    std::vector<std::weak_ptr<State>>& states = liveStates();
    // Each construction drops the dead entries first, so the list does not grow with every board
    // opened.
    std::erase_if(states, [](const std::weak_ptr<State>& known) { return known.expired(); });
    states.push_back(state);
}

// The entries are weak, so being listed keeps no state alive; a SavedGameFile or the completion of
// a running write does that.
std::vector<std::weak_ptr<SavedGameFile::State>>& SavedGameFile::liveStates() {
    static std::vector<std::weak_ptr<State>> states;
    return states;
}

const std::string& SavedGameFile::getFolderPath() const { return state->folder; }

const std::string& SavedGameFile::getPath() const { return state->path; }

bool SavedGameFile::hasFolder() const { return eng::FileUtils::getInstance().isDirectoryExist(state->folder); }

bool SavedGameFile::exists() const { return eng::FileUtils::getInstance().isFileExist(state->path); }

std::optional<SavedGame> SavedGameFile::read() const {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    // Without this wait the previous save could be read. A save still in pending is not seen here.
    eng::BackgroundWriter::getInstance().waitForPath(state->path);
    // Whatever stands in the file's place and is no property list (a pipe, a link to nothing) is
    // moved aside with its one line by the engine's reader; an unreadable file is said and left.
    const std::optional<eng::ValueMap> root = files.readValueMapFromFile(state->path);
    if (!root) return std::nullopt;
    std::string fault;
    std::optional<SavedGame> game = savedGameFromValueMap(*root, &fault);
    if (!game) files.quarantineFile(state->path, fault);
    return game;
}

void SavedGameFile::startWrite(const std::shared_ptr<State>& state, eng::ValueMap root) {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    // Set before the write is handed over, so that a save() from here on goes to pending.
    state->isWriting = true;
    files.createDirectory(state->folder);
    files.writeValueMapToFileAsync(std::move(root), state->path, [state](bool) {
        state->isWriting = false;
        if (!state->pending) return;
        // Emptied before the next write starts, so the chain ends unless another save() arrives
        // during that write.
        eng::ValueMap next = std::move(*state->pending);
        state->pending.reset();
        startWrite(state, std::move(next));
    });
}

void SavedGameFile::save(const SavedGame& game) {
    if (state->isWriting) {
        state->pending = game.toValueMap();
        return;
    }
    startWrite(state, game.toValueMap());
}

bool SavedGameFile::flushState(State& fileState) {
    eng::BackgroundWriter::getInstance().waitForPath(fileState.path);
    // Nothing waiting counts as success; the outcome of the background write just waited for is
    // not reported.
    if (!fileState.pending) return true;
    eng::ValueMap root = std::move(*fileState.pending);
    // Taken out here so that a completion running later finds nothing to write a second time.
    fileState.pending.reset();
    eng::FileUtils& files = eng::FileUtils::getInstance();
    files.createDirectory(fileState.folder);
    return files.writeValueMapToFile(root, fileState.path);
}

bool SavedGameFile::flush() { return flushState(*state); }

void SavedGameFile::flushAll() {
    for (const std::weak_ptr<State>& known : liveStates())
        if (std::shared_ptr<State> live = known.lock()) flushState(*live);
}

bool SavedGameFile::write(const SavedGame& game) {
    // Going through pending replaces an older waiting save and puts this one after the write in
    // flight.
    state->pending = game.toValueMap();
    return flush();
}

void SavedGameFile::remove() {
    // Cleared before the wait, or the completion could start another write and recreate the file.
    state->pending.reset();
    eng::BackgroundWriter::getInstance().waitForPath(state->path);
    eng::FileUtils& files = eng::FileUtils::getInstance();
    if (files.isDirectoryExist(state->folder) && files.isFileExist(state->path)) files.removeFile(state->path);
}

bool SavedGameFile::isSaving() const { return state->isWriting; }

bool SavedGameFile::hasPendingSave() const { return state->pending.has_value(); }

}  // namespace board
