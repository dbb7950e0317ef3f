#pragma once
// The settings store of the real game: one INI file per user (on Linux
// ~/.config/Quorix/Quorix.conf), section "[Quorix]", lines "Key=value", in the form Qt's
// settings wrote before, so that a player's existing file keeps working.
//
// It is read and written with the care the Hall of Fame gets: a regular file only (a link to one
// is followed, as players keep dotfiles as links, and its target is replaced whole; a pipe, a
// device or a folder never), bounded in size, never waiting on anything but a bounded lock, and
// saved whole with a rename. Every line that is not one of the values stored keeps its bytes.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Settings.h"

namespace quorix {

// Far above three short values and what a player adds by hand; a larger file is not one of ours.
inline constexpr std::size_t kMaxSettingsFile = 1024 * 1024;

// A value as the INI file holds it (quoted when it must be, control characters escaped, codes
// above 127 in UTF-8), and back. Unescaping takes what follows "key=".
std::string EscapeIniValue(std::string_view value);
std::string UnescapeIniValue(std::string_view text);

// The lines of an INI file, each with its own line end, and what the store does with them.
using IniLines = std::vector<std::string>;
IniLines SplitIniLines(std::string_view bytes);
// The first value of `key` in a section named `section`; nullopt when there is none.
std::optional<std::string> FindIniValue(const IniLines& lines, std::string_view section, std::string_view key);
// Replaces that line, or adds one at the end of the section, or adds the section at the end.
void SetIniValue(IniLines& lines, std::string_view section, std::string_view key, std::string_view value);

class SettingsFileStore : public SettingsStore {
public:
    // An empty path stores nothing lasting: there is no home to keep a settings file in.
    explicit SettingsFileStore(std::string path);

    std::string Read(std::string_view app, std::string_view section, std::string_view key) override;
    void Store(std::string_view app, std::string_view section, std::string_view key,
               std::string_view value) override;
    // Under the lock Quorix.conf.lock, reads the file again, puts this run's values into what it
    // holds now and replaces it whole. Withheld when the file could not be read at first.
    SaveResult Sync() override;
    std::string Location() const override { return path_; }
    std::error_code ReadError() override;

private:
    void Load();

    std::string path_;
    bool loaded_ = false;
    std::error_code readError_;
    IniLines lines_;
    std::map<std::pair<std::string, std::string>, std::string> pending_;  // stored since the last save
};

}  // namespace quorix
