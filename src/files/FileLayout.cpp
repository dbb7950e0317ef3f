#include "FileLayout.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "FileAccess.h"
#include "PackFile.h"
#include "Progress.h"
#include "Text.h"
#include "TopScores.h"

namespace quorix {

namespace {

constexpr std::string_view kPackPrefix = "PuzzlePack";
constexpr std::string_view kPackSuffix = ".dat";
// What the XDG base directory rules take when XDG_DATA_DIRS is unset or empty.
constexpr std::string_view kDefaultDataDirs = "/usr/local/share/:/usr/share/";

std::string Normal(const std::string& folder) {
    return WithTrailingSeparator(std::filesystem::path(folder).lexically_normal().string());
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// The per-user data folder: relative values are not valid base folders and are ignored.
std::string FindUserFolder(const LayoutEnvironment& environment) {
    std::string base;
    if (IsAbsolute(environment.XdgDataHome))
        base = environment.XdgDataHome;
    else if (IsAbsolute(environment.Home))
        base = WithTrailingSeparator(environment.Home) + ".local/share";
    else
        return {};
    return Normal(WithTrailingSeparator(base) + std::string(kUserFolderName));
}

// Where settings lived before, so that a player's file keeps working: the config folder of the
// XDG rules, Quorix/Quorix.conf in it.
std::string FindSettingsPath(const LayoutEnvironment& environment) {
    std::string base;
    if (IsAbsolute(environment.XdgConfigHome))
        base = environment.XdgConfigHome;
    else if (IsAbsolute(environment.Home))
        base = WithTrailingSeparator(environment.Home) + ".config";
    else
        return {};
    return Normal(WithTrailingSeparator(base) + std::string(kUserFolderName)) + std::string(kSettingsFileName);
}

// The installed packs: beside the program's own prefix first, so that a copy installed into any
// prefix finds its own packs before those of another install; then the system's data folders.
std::string FindInstalledFolder(const std::string& programFolder, const LayoutEnvironment& environment) {
    std::vector<std::string> candidates{Normal(programFolder + "../share/" + std::string(kInstalledFolderName))};
    const std::string dirs = environment.XdgDataDirs.empty() ? std::string(kDefaultDataDirs) : environment.XdgDataDirs;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        if (IsAbsolute(dir)) candidates.push_back(Normal(WithTrailingSeparator(dir) + std::string(kInstalledFolderName)));
        start = end + 1;
    }
    for (const std::string& candidate : candidates)
        if (HoldsPacks(candidate)) return candidate;
    return candidates.front();
}

bool IsPackFile(const std::filesystem::directory_entry& entry) {
    // Pack files may carry any attribute; a folder named like one is not a pack.
    return IsPackFileName(entry.path().filename().string()) && RegularFileExists(entry.path().string());
}

}  // namespace

bool IsPackFileName(std::string_view name) {
    return name.size() >= kPackPrefix.size() + kPackSuffix.size() && name.starts_with(kPackPrefix) &&
           name.ends_with(kPackSuffix);
}

bool HoldsPacks(const std::string& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (IsPackFile(*it)) return true;
    return false;
}

bool FolderIsWritable(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

FileLayout FileLayout::Portable(const std::string& programFolder) {
    FileLayout layout;
    layout.ProgramFolder = WithTrailingSeparator(programFolder);
    layout.PackFolders = {layout.ProgramFolder};
    layout.ScoresFolder = layout.ProgramFolder;
    return layout;
}

std::string FileLayout::TopScoresPath() const {
    return ScoresFolder.empty() ? std::string() : WithTrailingSeparator(ScoresFolder) + std::string(kTopScoresFile);
}

std::string FileLayout::TopScoresSeedPath() const {
    return ScoresSeedFolder.empty() ? std::string() : WithTrailingSeparator(ScoresSeedFolder) + std::string(kTopScoresFile);
}

std::string FileLayout::ProgressPath() const {
    return ScoresFolder.empty() ? std::string() : WithTrailingSeparator(ScoresFolder) + std::string(kProgressFile);
}

std::string FileLayout::PackFolderFor(std::string_view packName) const {
    if (PackFolders.empty()) return ProgramFolder;
    if (IsPlainFileName(packName)) {
        for (const std::string& folder : PackFolders) {
            if (RegularFileExists(WithTrailingSeparator(folder) + std::string(packName))) return folder;
        }
    }
    return PackFolders.front();
}

FileLayout FindFileLayout(const std::string& programFolder, const LayoutEnvironment& environment,
                          const std::function<bool(const std::string&)>& writable) {
    FileLayout layout = FileLayout::Portable(programFolder);
    layout.UserFolder = FindUserFolder(environment);
    layout.SettingsPath = FindSettingsPath(environment);
    // The shipped packs beside the prefix make an install, whatever the player has copied beside
    // the program: a pack copied there must not hide the shipped ones.
    const bool shippedBesidePrefix =
        HoldsPacks(Normal(layout.ProgramFolder + "../share/" + std::string(kInstalledFolderName)));
    if (!shippedBesidePrefix && HoldsPacks(layout.ProgramFolder)) {
        if (!writable(layout.ProgramFolder) && !layout.UserFolder.empty()) {
            layout.ScoresFolder = layout.UserFolder;
            layout.ScoresSeedFolder = layout.ProgramFolder;
        }
        return layout;
    }
    layout.Installed = true;
    layout.PackFolders.clear();
    if (!layout.UserFolder.empty()) layout.PackFolders.push_back(layout.UserFolder);
    // Read, never written: a pack copied beside the program is listed, as Help tells the player.
    layout.PackFolders.push_back(layout.ProgramFolder);
    layout.PackFolders.push_back(FindInstalledFolder(layout.ProgramFolder, environment));
    // Without a home there is no per-user place, and the program folder is not the player's: the
    // table is kept for this run only, and a save is told as failed.
    layout.ScoresFolder = layout.UserFolder;
    return layout;
}

std::error_code MakeFolderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) return {};
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return {};
    if (const auto foreign = AnotherUsersPlace(folder.string())) return foreign;
    std::filesystem::path built;
    for (const auto& part : folder) {
        built /= part;
        // Folders made for the player's own files are the player's alone, as the XDG rules ask.
        if (::mkdir(built.c_str(), 0700) == 0 || errno == EEXIST) continue;
        return LastSystemError();
    }
    if (std::filesystem::is_directory(folder, error)) return {};
    // the usual cause: a file where a folder belongs
    return std::make_error_code(std::errc::not_a_directory);
}

bool CreateFolderOf(const std::string& path) { return !MakeFolderOf(path); }

}  // namespace quorix
