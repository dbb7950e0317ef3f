/*
 * Turns the stored settings texts into fields of SharedState and back, and holds the store that
 * keeps its values in memory. LoadSettings sets defaults, reads each text through ReadSetting,
 * parses it, and lets EnsurePackFile replace a pack name that no folder holds. Nothing here calls
 * Sync, so a value stored on the way reaches a file only when a caller syncs the store.
 */
#include "Settings.h"

#include <limits>

#include "FileAccess.h"
#include "PackFile.h"
#include "Text.h"
#include "TopScores.h"

namespace quorix {

std::string MemorySettingsStore::Read(std::string_view app, std::string_view section, std::string_view key) {
    // A lookup with [] would add an empty entry for each absent key; find leaves the map as it
    // was.
    const auto found = values.find({std::string(app), std::string(section), std::string(key)});
    return found == values.end() ? std::string() : found->second;
}

void MemorySettingsStore::Store(std::string_view app, std::string_view section, std::string_view key,
                                std::string_view value) {
    values[{std::string(app), std::string(section), std::string(key)}] = std::string(value);
}

std::string ReadSetting(SettingsStore& store, std::string_view section, std::string_view key) {
    // The parsers rely on this trim: ApplyOptionsText looks at fixed positions and SwitchIsOn
    // compares the whole text.
    return Trim(store.Read(kAppName, section, key));
}

void StoreSetting(SettingsStore& store, std::string_view section, std::string_view key, std::string_view value) {
    store.Store(kAppName, section, key, value);
}

void StoreSetting(SettingsStore& store, std::string_view section, std::string_view key, long long value) {
    StoreSetting(store, section, key, std::to_string(value));
}

// Hidden with starter letters gives "hy", Scrambled without them "sn"; ApplyOptionsText reads the
// same two positions.
std::string OptionsText(bool gameType, bool showStarterLetters) {
    return std::string(gameType == kHidden ? "h" : "s") + (showStarterLetters ? "y" : "n");
}

void ApplyOptionsText(std::string_view text, SharedState& state) {
    // An empty text keeps what the caller set before, which is how the defaults in LoadSettings
    // survive a first run.
    if (text.empty()) return;
    state.GameType = text[0] == 'h' ? kHidden : kScrambled;  // exact: "H" means Scrambled
    // Only an exact 'n' in second place turns the letters off, so "h" alone leaves them on.
    state.ShowStarterLetters = !(text.size() > 1 && text[1] == 'n');
}

int ParseLastPuzzle(std::string_view text) {
    const auto number = ParseLeadingNumber(text);
    // Only an edited store holds a negative or fractional puzzle number; start at the first.
    if (!number.found || number.value < 0 || number.fractional) return 0;
    // Clamped before the cast, which could not hold a larger value: with a 32-bit int, 3000000000
    // becomes 2147483647.
    if (number.value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(number.value);
}

bool SwitchIsOn(std::string_view text) {
    const std::string lower = AsciiLower(text);
    return lower == "true" || lower == "yes" || lower == "on" || lower == "1";
}

void LoadSettings(SharedState& state, const FileLayout& layout, SettingsStore& store) {
    state.GameType = kHidden;
    state.ShowStarterLetters = true;
    const std::string options = ReadSetting(store, state.SettingsSection, kKeyOptions);
    const std::string lastPuzzle = ReadSetting(store, state.SettingsSection, kKeyLastPuzzle);
    ApplyOptionsText(options, state);
    state.CurrentPuzzle = ParseLastPuzzle(lastPuzzle);
    LoadTopScores(state, layout);
    state.PackName = ReadSetting(store, state.SettingsSection, kKeyPuzzlePack);
    // Must follow the read of PackName, which it checks and may overwrite both in the state and in
    // the store.
    EnsurePackFile(state, layout, store);
    // Only the player writes it; the command line may already have turned the marks on.
    if (SwitchIsOn(ReadSetting(store, state.SettingsSection, kKeyRelationMarks))) state.RelationMarks = true;
}

void EnsurePackFile(SharedState& state, const FileLayout& layout, SettingsStore& store) {
    bool present = false;
    // A name with a folder in it would lead outside the pack folders: treat it as missing.
    if (IsPlainFileName(state.PackName)) {
        for (const std::string& folder : layout.PackFolders) {
            // Once one folder has the pack, the || skips the file check for the rest.
            present = present || RegularFileExists(WithTrailingSeparator(folder) + state.PackName);
        }
    }
    if (!present) {
        // The default name is taken without looking for its file, so a return from here does not
        // prove that the pack exists.
        state.PackName = kDefaultPackName;
        StoreSetting(store, state.SettingsSection, kKeyPuzzlePack, state.PackName);
    }
}

}  // namespace quorix
