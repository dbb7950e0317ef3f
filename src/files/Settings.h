#pragma once
// Per-user settings, start-up and quitting: the steps that need no window.

#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "FileLayout.h"
#include "Notifier.h"
#include "SafeSave.h"
#include "SharedState.h"

namespace quorix {

inline constexpr std::string_view kAppName = "Quorix";
inline constexpr std::string_view kSettingsSection = "Quorix";
inline constexpr std::string_view kKeyOptions = "Options";
inline constexpr std::string_view kKeyLastPuzzle = "LastPuzzle";
inline constexpr std::string_view kKeyPuzzlePack = "PuzzlePack";
inline constexpr std::string_view kKeyRelationMarks = "RelationMarks";

// A per-user key/value store addressed by application, section and key; values are texts of
// single bytes. Reading an absent key answers an empty text.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::string Read(std::string_view app, std::string_view section, std::string_view key) = 0;
    virtual void Store(std::string_view app, std::string_view section, std::string_view key,
                       std::string_view value) = 0;
    // Puts what was stored in its lasting place, waiting for a lock no later than `deadline`.
    virtual SaveResult Sync(LockDeadline) { return {SaveOutcome::Saved, {}, {}}; }
    SaveResult Sync() { return Sync(LockDeadlineIn(FileLock::kWait)); }
    // The file that holds the values, as bytes of a file name, for telling the player; empty
    // when there is none.
    virtual std::string Location() const { return {}; }
    // Why the stored values could not be read (no error when they could, or when there were
    // none yet): the store then answers empty texts and never saves over what it could not read.
    virtual std::error_code ReadError() { return {}; }
    // Why the store writes nothing in this run though it could read (root with another user's
    // home, where it follows no link and makes no folder), told once when the game starts.
    virtual std::error_code LeftAlone() { return {}; }
};

// For tests and tools: keeps everything in memory.
class MemorySettingsStore : public SettingsStore {
public:
    std::string Read(std::string_view app, std::string_view section, std::string_view key) override;
    void Store(std::string_view app, std::string_view section, std::string_view key,
               std::string_view value) override;
    std::map<std::tuple<std::string, std::string, std::string>, std::string> values;
};

std::string ReadSetting(SettingsStore& store, std::string_view section, std::string_view key);
void StoreSetting(SettingsStore& store, std::string_view section, std::string_view key,
                  std::string_view value);
void StoreSetting(SettingsStore& store, std::string_view section, std::string_view key, long long value);

// "Options" text for the game type and starter option, and back.
std::string OptionsText(bool gameType, bool showStarterLetters);
void ApplyOptionsText(std::string_view text, SharedState& state);

// "LastPuzzle" text as a puzzle number: anything but a whole number >= 0 reads as 0.
int ParseLastPuzzle(std::string_view text);

// A switch setting as a player writes it: "true", "yes", "on" or "1" in any case is on, anything
// else (absent included) is off.
bool SwitchIsOn(std::string_view text);

void LoadSettings(SharedState& state, const FileLayout& layout, SettingsStore& store);
// A pack counts as present when any of the layout's pack folders holds it.
void EnsurePackFile(SharedState& state, const FileLayout& layout, SettingsStore& store);

}  // namespace quorix
