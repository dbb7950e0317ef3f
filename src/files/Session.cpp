#include "Session.h"

#include "FileAccess.h"
#include "PackFile.h"
#include "TopScores.h"

namespace quorix {

void StartGame(SharedState& state, const FileLayout& layout, SettingsStore& store, Notifier& notifier) {
    LoadSettings(state, layout, store);
    BuildPuzzleIndex(state, layout.PackFolderFor(state.PackName), notifier);
    state.FirstActivation = true;
}

std::error_code TopScoresLeftAlone(const SharedState& state, const FileLayout& layout) {
    const bool inUserFolder = !layout.UserFolder.empty() && layout.ScoresFolder == layout.UserFolder;
    return inUserFolder && !state.TopScoresPath.empty() ? AnotherUsersPlace(state.TopScoresPath) : std::error_code();
}

namespace {

bool HasTopScoreChanges(const SharedState& state) { return state.TopScoresCleared || !state.NewTopScores.empty(); }

// The per-user folder is made only for a save that has something to write, and a folder that
// cannot be made is the reason told, not what the save then meets.
SaveResult SaveTopScoresInFolder(const SharedState& state, const FileLayout& layout, LockDeadline deadline,
                                 TopScoreArray* saved = nullptr) {
    if (TopScoresLeftAlone(state, layout)) return {SaveOutcome::Withheld, {}, {}};  // told at the start
    const bool inUserFolder = !layout.UserFolder.empty() && layout.ScoresFolder == layout.UserFolder;
    if (inUserFolder && HasTopScoreChanges(state) && !state.TopScoresPath.empty() && !state.TopScoresUnreadable &&
        !state.TopScoresWriteProtected) {
        if (const auto error = MakeFolderOf(state.TopScoresPath))
            return {SaveOutcome::Failed, error, FolderOf(state.TopScoresPath)};
    }
    return SaveTopScores(state, deadline, saved);
}

}  // namespace

SaveResult SaveTopScoresNow(SharedState& state, const FileLayout& layout) {
    // the table the save made, other games' entries included: the file is read once per save
    TopScoreArray table = state.TopScoreTable;
    const SaveResult outcome = SaveTopScoresInFolder(state, layout, LockDeadlineIn(FileLock::kWait), &table);
    if (outcome.outcome != SaveOutcome::Saved) return outcome;  // kept for the next save to try again
    if (!HasTopScoreChanges(state)) return outcome;
    state.TopScoresCleared = false;
    state.NewTopScores.clear();
    state.TopScoreTable = table;
    return outcome;
}

SaveResult SaveSettingsNow(const SharedState& state, SettingsStore& store, LockDeadline deadline) {
    StoreSetting(store, state.SettingsSection, kKeyOptions, OptionsText(state.GameType, state.ShowStarterLetters));
    StoreSetting(store, state.SettingsSection, kKeyLastPuzzle, static_cast<long long>(state.CurrentPuzzle));
    StoreSetting(store, state.SettingsSection, kKeyPuzzlePack, state.PackName);
    // the store would otherwise write them later, where a failure reaches nobody
    return store.Sync(deadline);
}

QuitSave SaveOnQuit(const SharedState& state, const FileLayout& layout, SettingsStore& store, LockDeadline deadline) {
    QuitSave saved;
    // One deadline for both files: a Quit never keeps the window from answering for longer.
    saved.settings = SaveSettingsNow(state, store, deadline);
    saved.topScores = SaveTopScoresInFolder(state, layout, deadline);
    return saved;
}

}  // namespace quorix
