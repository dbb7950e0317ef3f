#pragma once
// Where the game's files live. The game runs in one of two layouts, told apart from the folder the
// program stands in, never from a path built into it:
//   portable   the program folder holds the packs (the build tree, an unpacked copy): packs and
//              TopScores.ini stay beside the program;
//   installed  the packs stand in PREFIX/share/quorix beside the program's PREFIX/bin (or games/),
//              whatever the program folder holds, or in the system's data folders when neither
//              folder holds any: the player's own files (TopScores.ini, packs copied in) live in
//              the per-user data folder; packs copied beside the program are read, and nothing
//              is ever written there.
// Every window and the file logic ask a FileLayout; none of them builds a path of its own.

#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace quorix {

inline constexpr std::string_view kUserFolderName = "Quorix";
inline constexpr std::string_view kInstalledFolderName = "quorix";
inline constexpr std::string_view kSettingsFileName = "Quorix.conf";

// The environment values the layout depends on; empty when unset.
struct LayoutEnvironment {
    std::string Home;         // HOME
    std::string XdgDataHome;  // XDG_DATA_HOME
    std::string XdgDataDirs;  // XDG_DATA_DIRS, folders separated by ':'
    std::string XdgConfigHome;  // XDG_CONFIG_HOME
};

struct FileLayout {
    bool Installed = false;
    std::string ProgramFolder;             // ends in the separator
    std::string UserFolder;                // the per-user data folder; empty when HOME is unknown
    std::vector<std::string> PackFolders;  // searched in this order: the first holding a name wins
    std::string ScoresFolder;              // TopScores.ini is written here; empty when nowhere
    // Read in place of ScoresFolder's file while that does not exist yet (a portable copy on a
    // read-only medium starts from the table beside the program); empty when there is none.
    std::string ScoresSeedFolder;
    // The per-user settings file, in every layout: Quorix/Quorix.conf in the per-user config
    // folder; empty when HOME is unknown (and in the portable layout of a folder alone).
    std::string SettingsPath;

    // The program folder alone, exactly as a portable copy runs.
    static FileLayout Portable(const std::string& programFolder);

    // Empty when the layout has no place for the table.
    std::string TopScoresPath() const;
    std::string TopScoresSeedPath() const;
    // The player's progress lives beside the table, in the per-user folder or a portable copy's
    // own; empty when there is no place for it.
    std::string ProgressPath() const;
    // The folder that holds the pack of this file name; the first pack folder when none does, so
    // that a missing pack is missing in one definite place.
    std::string PackFolderFor(std::string_view packName) const;
};

bool FolderIsWritable(const std::string& folder);

// The layout of a program standing in programFolder. `writable` says whether a folder may be
// written to; tests stand in for the file system's answer.
FileLayout FindFileLayout(const std::string& programFolder, const LayoutEnvironment& environment,
                          const std::function<bool(const std::string&)>& writable = FolderIsWritable);

// True when the folder holds a file named like a pack ("PuzzlePack" + anything + ".dat").
bool HoldsPacks(const std::string& folder);
bool IsPackFileName(std::string_view name);

// Creates the folder that `path` lies in, and any folder above it that is missing, readable by
// the user alone. No error when the folder exists afterwards; else the reason of the part that
// could not be made. Run as root, nothing is made in another user's folder (AnotherUsersPlace).
std::error_code MakeFolderOf(const std::string& path);
// The same, as a yes or no.
bool CreateFolderOf(const std::string& path);

}  // namespace quorix
