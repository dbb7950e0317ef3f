#pragma once
// The start and the end of a session, the steps that need no window: Play Game reads the
// settings, the Hall of Fame and the pack; Quit, a logout or a signal saves what this run
// changed; a new Hall of Fame entry is saved the moment it is made.

#include <system_error>

#include "FileLayout.h"
#include "Notifier.h"
#include "SafeSave.h"
#include "Settings.h"
#include "SharedState.h"

namespace quorix {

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
