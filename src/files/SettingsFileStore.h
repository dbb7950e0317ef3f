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

// An INI file's bytes, read as Qt's settings (IniFormat) read them: a UTF-8 byte-order mark,
// LF, CR LF and lone CR line ends, values continued over lines by a backslash or a quote, ';'
// comments, a section named twice read as one and the last value of a key winning. Values are
// changed in place, every other byte kept, and a key a section lacks goes into it with the
// file's own line end: no section is ever added twice.
class IniText {
public:
    IniText() = default;
    explicit IniText(std::string bytes);
    const std::string& bytes() const { return bytes_; }
    // The value of `key` in `section`; nullopt when there is none.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    void Set(std::string_view section, std::string_view key, std::string_view value);

private:
    struct Entry {
        std::string name;     // "section/key", as Qt names it
        std::string section;  // "" before any header and in [General]
        std::size_t start, valueStart, end;  // the key, after its '=', the end of its value
        std::size_t order;
    };
    struct Section {
        std::string name;
        std::size_t end;  // of the header
    };
    void Parse();
    const Entry* Winner(std::string_view section, std::string_view key) const;

    std::string bytes_;
    std::vector<Entry> entries_;
    std::vector<Section> sections_;
};

class SettingsFileStore : public SettingsStore {
public:
    // An empty path stores nothing lasting: there is no home to keep a settings file in.
    explicit SettingsFileStore(std::string path);

    std::string Read(std::string_view app, std::string_view section, std::string_view key) override;
    void Store(std::string_view app, std::string_view section, std::string_view key,
               std::string_view value) override;
    // Under the lock Quorix.conf.lock, reads the file again, puts this run's values into what it
    // holds now and replaces it whole; a file that holds them already is not written. Withheld
    // when the file could not be read at first, or lies in another user's folder while the game
    // runs as root.
    using SettingsStore::Sync;
    SaveResult Sync(LockDeadline deadline) override;
    std::error_code LeftAlone() override;
    std::string Location() const override { return path_; }
    std::error_code ReadError() override;

private:
    void Load();

    std::string path_;
    bool loaded_ = false;
    std::error_code readError_;
    std::error_code foreign_;
    IniText text_;
    std::map<std::pair<std::string, std::string>, std::string> pending_;  // stored since the last save
};

}  // namespace quorix
