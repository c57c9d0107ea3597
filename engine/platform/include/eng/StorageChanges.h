#pragma once
// Where the writable folder lives in memory and is kept elsewhere (the browser keeps it in
// IndexedDB), the platform copies it out after the game has changed it. The file functions note
// every change here; the platform's run loop takes the note once a frame.
namespace eng {

/// Notes that a file of the writable folder was written, renamed or removed; safe from any thread.
void noteStorageChanged();
/// Whether a change was noted since the last call; the call clears the note.
bool takeStorageChange();

}  // namespace eng
