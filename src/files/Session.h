#pragma once
// The start and the end of a session, the steps that need no window: Play Game reads the
// settings, the Hall of Fame and the pack; Quit, a logout or a signal saves what this run
// changed; a new Hall of Fame entry is saved the moment it is made.

#include <chrono>
#include <system_error>

#include "FileLayout.h"
#include "Notifier.h"
#include "SafeSave.h"
#include "Settings.h"
#include "SharedState.h"

namespace quorix {

// How long a save made as a setting changes waits for the settings lock, against the Quit's
// FileLock::kWait for both files together.
inline constexpr std::chrono::milliseconds kChangeLockWait{250};

// The window-free steps of Play Game: settings, top scores, pack index, FirstActivation.
void StartGame(SharedState& state, const FileLayout& layout, SettingsStore& store, Notifier& notifier);

// Why the Hall of Fame is not saved in this run though it could be read: root with another
// user's home, where the table lives in that user's data folder. Told once when the game starts;
// the saves then leave the file alone. A table beside the program is saved (keeping its owner).
std::error_code TopScoresLeftAlone(const SharedState& state, const FileLayout& layout);

// What the save on Quit managed, so that the window can tell the player what failed.
struct QuitSave {
    SaveResult settings;
    SaveResult topScores;
};

// The three settings stored and synced, as the save on Quit begins: the game type, the pack and
// the puzzle are saved as they change, so that a game that ends without Quit (the display gone)
// keeps them. A change waits for the lock only briefly: the window must answer at once, and what
// is not saved stays in the store for the next change or the Quit.
SaveResult SaveSettingsNow(const SharedState& state, SettingsStore& store,
                           LockDeadline deadline = LockDeadlineIn(kChangeLockWait));

// The window-free steps of Quit on the game window: the settings, synced, then the top scores,
// making the per-user data folder first when the table is kept there, it does not exist yet and
// there is something to save. The program folder is never made. Both files wait for their locks
// until the one `deadline`.
QuitSave SaveOnQuit(const SharedState& state, const FileLayout& layout, SettingsStore& store,
                    LockDeadline deadline = LockDeadlineIn(FileLock::kWait));

// The Hall of Fame saved as soon as it changes (a new entry, Clear Scores): a game that ends in
// any other way than Quit keeps it. Made like the save on Quit, the per-user folder made first.
// Once saved, this run's changes are in the file and are forgotten, so that no later save applies
// them again; the table then shows the file as it now stands, other games' entries included.
SaveResult SaveTopScoresNow(SharedState& state, const FileLayout& layout);

}  // namespace quorix
