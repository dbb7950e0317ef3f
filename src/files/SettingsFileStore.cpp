/*
 * Keeps settings in an INI text file, with values escaped so that each one fits on a line and
 * reads back as the same bytes. The file is read once, on first use, into lines that keep their
 * line ends, and Read searches those lines. Store only gathers changes in pending_, which Read
 * looks at first. Sync takes the lock, reads the file afresh, puts the gathered changes into those
 * lines and replaces the file whole. Lines it does not change go back byte for byte, comments and
 * other sections included.
 */
#include "SettingsFileStore.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "FileAccess.h"
#include "FileLayout.h"
#include "SafeSave.h"

namespace quorix {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Takes off "\n", "\r\n" or a lone final "\r". SetIniValue measures the result to find the line
// end it has to keep.
std::string_view WithoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool IsHexDigit(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Expects a hex digit. Digits sort before letters in ASCII, and | 0x20 makes a letter lower case:
// 'F' becomes 'f', which gives 15.
int HexValue(unsigned char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// Appends a code point as a single byte; what a single byte cannot hold reads as '?', as it did.
void AppendCode(std::string& out, unsigned long code) { out.push_back(code <= 0xFF ? static_cast<char>(code) : '?'); }

// Raw bytes of the file are UTF-8.
void AppendUtf8(std::string& out, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // The lead byte tells how many bytes follow it; -1 marks one that cannot start a
        // character.
        const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        unsigned long code = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
        // A character cut off by the end of the text is invalid; checking first keeps the loop
        // inside `bytes`.
        bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < bytes.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            // Each following byte adds six bits: C3 A9 starts as 3 and becomes 0xE9, one byte of
            // output. E2 82 AC becomes 0x20AC, too large for a byte, so it reads as a single '?'.
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            out.push_back('?');
            // Steps over one byte only, so that a good character right after a bad byte is still
            // read.
            ++i;
            continue;
        }
        AppendCode(out, code);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

// The section a header line names, or nullopt when the line is no header.
std::optional<std::string_view> SectionOf(std::string_view line) {
    line = TrimBlanks(WithoutLineEnd(line));
    if (line.empty() || line.front() != '[') return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // The name is taken as it stands between the brackets, blanks included, and what follows the
    // bracket is ignored.
    return line.substr(1, close - 1);
}

bool IsComment(std::string_view trimmed) { return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#'); }

// The key of a "key=value" line and where its value starts; nullopt for anything else.
std::optional<std::pair<std::string_view, std::size_t>> KeyOf(std::string_view line) {
    line = WithoutLineEnd(line);
    if (IsComment(TrimBlanks(line))) return std::nullopt;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    // Split at the first '=', so later ones belong to the value. "Options = hy" gives the key
    // "Options" and the start 9; the blank there is left for UnescapeIniValue to skip.
    return std::make_pair(TrimBlanks(line.substr(0, equals)), equals + 1);
}

// The file a save replaces: where the links at `path` lead, so that a link stays a link.
std::optional<std::string> FinalTarget(const std::string& path, std::error_code& error) {
    std::string at = path;
    // The limit ends a chain of links that leads back to itself.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        // A name that does not exist is an answer too: the save then creates the file there, also
        // at the end of a dangling link.
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
        std::string target(PATH_MAX, '\0');
        const ssize_t size = ::readlink(at.c_str(), target.data(), target.size());
        if (size < 0) {
            error = LastSystemError();
            return std::nullopt;
        }
        target.resize(static_cast<std::size_t>(size));
        // A relative target counts from the folder of the link, not from the current folder.
        at = !target.empty() && target.front() == '/' ? target : FolderOf(at) + "/" + target;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return std::nullopt;
}

}  // namespace

// Takes single-byte text and gives UTF-8 with escapes, the form UnescapeIniValue reads back. A
// change to one of the two needs its match in the other.
std::string EscapeIniValue(std::string_view value) {
    std::string out;
    if (!value.empty() && value.front() == '@') out += '@';  // a leading @ would read as a typed value
    bool quote = false;
    bool escapeNextIfHex = false;  // a hex escape reads every hex digit that follows it
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ';' || c == ',' || c == '=') quote = true;
        // Without this, byte 1 followed by 'a' would be written "\x1a" and read back as the one
        // byte 0x1A; it becomes "\x1\x61" instead. The flag stays set, since this escape too would
        // swallow a hex digit after it.
        if (escapeNextIfHex && IsHexDigit(c)) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            continue;
        }
        escapeNextIfHex = false;
        switch (c) {
            // The reader takes octal digits after "\0"; they are hex digits as well, so the same
            // flag protects them.
            case '\0': out += "\\0"; escapeNextIfHex = true; break;
            case '\a': out += "\\a"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\v': out += "\\v"; break;
            case '"':
            case '\\': out += '\\'; out += ch; break;
            default:
                if (c <= 0x1F) {
                    out += "\\x";
                    if (c >= 16) out += kHex[c >> 4];
                    out += kHex[c & 15];
                    escapeNextIfHex = true;
                } else if (c >= 0x80) {
                    // Bytes from 0x80 up take two bytes in UTF-8: 0xE9 becomes C3 A9.
                    out += static_cast<char>(0xC0 | (c >> 6));
                    out += static_cast<char>(0x80 | (c & 0x3F));
                } else {
                    out += ch;
                }
        }
    }
    // Unquoted blanks at either end would be lost on reading, and an unquoted ';' would start a
    // comment. Tabs need no check here, being escaped already.
    if (quote || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) out = '"' + out + '"';
    return out;
}

// Gathers plain bytes in `raw` and decodes them as UTF-8 in one run, while escapes add their code
// directly to `out`. Blanks wait in `blanks` until something follows them. So "a;b" in quotes,
// then blanks and a ; comment, reads as a;b.
std::string UnescapeIniValue(std::string_view text) {
    std::string out, raw, blanks;
    bool quoted = false;
    auto flush = [&] {
        raw += blanks;
        blanks.clear();
        AppendUtf8(out, raw);
        raw.clear();
    };
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    while (i < text.size()) {
        const char c = text[i++];
        if (c == '"') {
            raw += blanks;
            blanks.clear();
            quoted = !quoted;
            continue;
        }
        if (!quoted && c == ';') break;  // the rest of the line is a comment
        if (!quoted && IsBlank(c)) {
            blanks += c;  // kept only if something follows
            continue;
        }
        // A backslash that ends the text has nothing to escape and stands for itself.
        if (c != '\\' || i == text.size()) {
            raw += blanks;
            blanks.clear();
            raw += c;
            continue;
        }
        // What came before the escape must go out first, or the order of the text would change.
        flush();
        const auto e = static_cast<unsigned char>(text[i++]);
        unsigned long code = e;
        switch (e) {
            case 'a': code = '\a'; break;
            case 'b': code = '\b'; break;
            case 'f': code = '\f'; break;
            case 'n': code = '\n'; break;
            case 'r': code = '\r'; break;
            case 't': code = '\t'; break;
            case 'v': code = '\v'; break;
            case 'x':
                code = 0;
                // The limit keeps `code` from overflowing on a long run of digits; a code past it
                // reads as '?'.
                while (i < text.size() && IsHexDigit(static_cast<unsigned char>(text[i])) && code <= 0x10FFFF)
                    code = code * 16 + static_cast<unsigned long>(HexValue(static_cast<unsigned char>(text[i++])));
                break;
            default:
                // Octal, so "\101" is 65, the letter A. A character with no case of its own, such
                // as a quote or a backslash, stands for itself.
                if (e >= '0' && e <= '7') {
                    code = e - '0';
                    while (i < text.size() && text[i] >= '0' && text[i] <= '7' && code <= 0x10FFFF)
                        code = code * 8 + static_cast<unsigned long>(text[i++] - '0');
                }
        }
        AppendCode(out, code);
    }
    if (quoted) raw += blanks;  // an unclosed quote keeps its blanks
    blanks.clear();
    AppendUtf8(out, raw);
    // Tested before "@String(": a value that really begins with that text was written with a
    // doubled @ and must come back whole.
    if (out.starts_with("@@")) return out.substr(1);
    // how Qt kept a text holding a NUL
    constexpr std::string_view kStringOf = "@String(";
    if (out.starts_with(kStringOf) && out.back() == ')') return out.substr(kStringOf.size(), out.size() - kStringOf.size() - 1);
    return out;
}

// Each line keeps its '\n', so joining the lines gives the same bytes again. Only the last one can
// lack it.
IniLines SplitIniLines(std::string_view bytes) {
    IniLines lines;
    while (!bytes.empty()) {
        const auto lineFeed = bytes.find('\n');
        const std::size_t size = lineFeed == std::string_view::npos ? bytes.size() : lineFeed + 1;
        lines.emplace_back(bytes.substr(0, size));
        bytes.remove_prefix(size);
    }
    return lines;
}

// The first match wins, and a section that appears twice is searched in both places. SetIniValue
// changes that same first match, so a saved value is the one found next time. An empty value is
// found; nullopt means no such key.
std::optional<std::string> FindIniValue(const IniLines& lines, std::string_view section, std::string_view key) {
    bool inSection = false;
    for (const std::string& line : lines) {
        if (const auto name = SectionOf(line)) {
            inSection = *name == section;
            continue;
        }
        if (!inSection) continue;
        const auto found = KeyOf(line);
        if (found && found->first == key) return UnescapeIniValue(WithoutLineEnd(line).substr(found->second));
    }
    return std::nullopt;
}

void SetIniValue(IniLines& lines, std::string_view section, std::string_view key, std::string_view value) {
    const std::string text = std::string(key) + "=" + EscapeIniValue(value);
    bool inSection = false;
    std::optional<std::size_t> after;  // the line of the section after which a new key goes
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string& line = lines[n];
        if (const auto name = SectionOf(line)) {
            inSection = *name == section;
            if (inSection && !after) after = n;
            continue;
        }
        if (!inSection) continue;
        const auto found = KeyOf(line);
        if (found && found->first == key) {
            // Keeps the line's own ending, so a file with "\r\n" stays that way.
            const std::string_view end = std::string_view(line).substr(WithoutLineEnd(line).size());
            line = text + std::string(end.empty() ? "\n" : end);
            return;
        }
        // Moves down only to lines that hold a key. With a header at 0, a key at 1 and a blank
        // line at 2, a new key goes in at 2, ahead of the blank line that parts the sections.
        if (found && after && *after < n) after = n;
    }
    // A line that the file ended without its line end needs one before anything follows it.
    auto ended = [&](std::size_t n) {
        if (!lines[n].empty() && lines[n].back() != '\n') lines[n] += '\n';
    };
    if (after) {
        ended(*after);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*after) + 1, text + "\n");
        return;
    }
    // No such section yet: it goes at the end after a blank line, or straight at the top of an
    // empty file.
    if (!lines.empty()) {
        ended(lines.size() - 1);
        lines.emplace_back("\n");
    }
    lines.push_back("[" + std::string(section) + "]\n");
    lines.push_back(text + "\n");
}

SettingsFileStore::SettingsFileStore(std::string path) : path_(std::move(path)) {}

void SettingsFileStore::Load() {
    if (loaded_) return;
    // Set before reading, so that a failed reading is not tried again; readError_ keeps the
    // reason. A missing file is no error and simply leaves no lines.
    loaded_ = true;
    if (path_.empty()) return;
    const RegularFile file = ReadRegularFile(path_, kMaxSettingsFile, Links::Follow);
    if (file.status == FileRead::Unusable) readError_ = file.error;
    if (file.status == FileRead::Read) lines_ = SplitIniLines(file.bytes);
}

std::error_code SettingsFileStore::ReadError() {
    Load();
    return readError_;
}

std::string SettingsFileStore::Read(std::string_view, std::string_view section, std::string_view key) {
    Load();
    // The application is the file itself.
    const auto stored = pending_.find({std::string(section), std::string(key)});
    // A value stored but not yet synced must already be the one that is read.
    if (stored != pending_.end()) return stored->second;
    return FindIniValue(lines_, section, key).value_or(std::string());
}

void SettingsFileStore::Store(std::string_view, std::string_view section, std::string_view key,
                              std::string_view value) {
    Load();
    // A later value for the same name replaces the earlier one; the file is not touched before
    // Sync.
    pending_[{std::string(section), std::string(key)}] = std::string(value);
}

SaveResult SettingsFileStore::Sync() {
    Load();
    // Comes before the readError_ test: with nothing to save, an unreadable file is no failure of
    // the save.
    if (pending_.empty()) return {SaveOutcome::Saved, {}, {}};
    if (readError_) return {SaveOutcome::Withheld, {}, {}};
    if (path_.empty()) return {SaveOutcome::Failed, std::make_error_code(std::errc::no_such_file_or_directory), {}};
    // The folder must exist before the lock is taken, as the lock file lies in it.
    if (!CreateFolderOf(path_)) {
        // the usual cause: a file where the folder belongs
        struct stat info {};
        const bool inTheWay = ::stat(FolderOf(path_).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
        return {SaveOutcome::Failed, inTheWay ? std::make_error_code(std::errc::not_a_directory) : LastSystemError(),
                FolderOf(path_)};
    }

    const std::string lockPath = path_ + ".lock";
    FileLock lock;
    // Held until this method returns, so that no other game taking the lock can save between the
    // reading below and the replacing.
    if (const auto error = lock.Take(lockPath)) return {SaveOutcome::Failed, error, lockPath};
    // What the file holds now: another game may have saved since this one read it.
    const RegularFile now = ReadRegularFile(path_, kMaxSettingsFile, Links::Follow);
    if (now.status == FileRead::Unusable) return {SaveOutcome::Failed, now.error, {}};
    IniLines lines = now.status == FileRead::Read ? SplitIniLines(now.bytes) : IniLines{};
    // Applied to the fresh lines, not to lines_: if another game saved LastPuzzle and this one
    // changed only Options, both changes survive.
    for (const auto& [name, value] : pending_) SetIniValue(lines, name.first, name.second, value);
    std::string bytes;
    for (const std::string& line : lines) bytes += line;

    std::error_code error;
    // Needed because WriteFileWhole renames over its path and would put a plain file in place of a
    // link.
    const auto target = FinalTarget(path_, error);
    if (!target) return {SaveOutcome::Failed, error, {}};
    const std::optional<mode_t> mode =
        now.status == FileRead::Read ? std::optional<mode_t>(now.info.st_mode) : std::nullopt;
    if (const auto written = WriteFileWhole(*target, bytes, mode)) return {SaveOutcome::Failed, written, {}};
    // Reached only when the file is written. Each failure above leaves pending_ as it was, so a
    // later Sync can try again; from here on, reads see what the other games saved too.
    lines_ = std::move(lines);
    pending_.clear();
    return {SaveOutcome::Saved, {}, {}};
}

}  // namespace quorix
