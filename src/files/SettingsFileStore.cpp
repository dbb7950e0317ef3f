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

bool IsHexDigit(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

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

namespace {

// Bytes of the file are UTF-8, decoded as Qt decodes them: each byte of a sequence that is not
// well formed reads as one unknown character, a character beyond 16 bits as two, and a sequence
// cut short by the end of the value as nothing. A single byte holds what Latin-1 holds; any other
// character reads as '?'.
class Utf8Text {
public:
    explicit Utf8Text(std::string& out) : out_(out) {}
    void Add(std::string_view bytes) {
        pending_.append(bytes);
        std::size_t i = 0;
        while (i < pending_.size()) {
            const auto c = static_cast<unsigned char>(pending_[i]);
            if (c < 0x80) {
                out_.push_back(static_cast<char>(c));
                ++i;
                continue;
            }
            const int extra = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
            if (extra < 0) {
                out_.push_back('?');
                ++i;
                continue;
            }
            unsigned long code = c & (extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07);
            int k = 1;
            bool bad = false;
            for (; k <= extra && i + static_cast<std::size_t>(k) < pending_.size(); ++k) {
                const auto next = static_cast<unsigned char>(pending_[i + static_cast<std::size_t>(k)]);
                // the second byte also rules out overlong forms, surrogates and codes beyond U+10FFFF
                const unsigned char low = k > 1 ? 0x80 : c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
                const unsigned char high = k > 1 ? 0xBF : c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
                if (next < low || next > high) {
                    bad = true;
                    break;
                }
                code = (code << 6) | (next & 0x3F);
            }
            if (bad) {
                out_.push_back('?');
                ++i;
                continue;
            }
            if (k <= extra) break;  // cut short: the rest may follow
            out_.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
            if (code > 0xFFFF) out_.push_back('?');
            i += static_cast<std::size_t>(extra) + 1;
        }
        pending_.erase(0, i);
    }
    void Char(unsigned long code) {
        // what Qt keeps of an escaped code: one 16-bit character
        code &= 0xFFFF;
        out_.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
    }

private:
    std::string& out_;
    std::string pending_;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsIniSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsIniSpecial(char c) { return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\'; }
bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimAscii(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    return text;
}

// One line as Qt's INI reader takes it: from its first character that is no blank, to a line
// end outside quotes or a ';' outside quotes, a backslash joining the next line on, comment lines
// skipped. False at the end of the data.
struct IniLine {
    std::size_t start = 0, end = 0;
    std::size_t equals = std::string_view::npos;  // the first '=' outside quotes
};

bool NextIniLine(std::string_view data, std::size_t& at, IniLine& line) {
    bool inQuotes = false;
    line.equals = std::string_view::npos;
    std::size_t start = at;
    while (start < data.size() && IsIniSpace(data[start])) ++start;
    std::size_t i = start;
    while (i < data.size()) {
        char ch = data[i];
        if (!IsIniSpecial(ch)) {
            ++i;
            continue;
        }
        ++i;
        if (ch == '=') {
            if (!inQuotes && line.equals == std::string_view::npos) line.equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (ch == '\\') {
            if (i < data.size()) {
                ch = data[i++];
                if (i < data.size()) {
                    const char ch2 = data[i];
                    if ((ch == '\n' && ch2 == '\r') || (ch == '\r' && ch2 == '\n')) ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else {  // ';'
            if (i == start + 1) {
                while (i < data.size() && data[i] != '\n' && data[i] != '\r') ++i;
                while (i < data.size() && IsIniSpace(data[i])) ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    at = i;
    line.start = start;
    line.end = i;
    return i > start;
}

// A key or section name: %XX and %UXXXX stand for characters, a backslash for '/'.
std::string UnescapeIniKey(std::string_view key) {
    std::string out;
    std::size_t i = 0;
    while (i < key.size()) {
        const char c = key[i];
        if (c == '\\') {
            out += '/';
            ++i;
            continue;
        }
        if (c != '%' || i + 1 == key.size()) {
            out += c;
            ++i;
            continue;
        }
        const std::size_t first = i + 1 + (key[i + 1] == 'U' ? 1 : 0);
        const std::size_t digits = key[i + 1] == 'U' ? 4 : 2;
        unsigned long code = 0;
        bool ok = first + digits <= key.size();
        for (std::size_t k = 0; ok && k < digits; ++k) {
            const int digit = HexDigit(key[first + k]);
            ok = digit >= 0;
            code = code * 16 + static_cast<unsigned long>(digit);
        }
        if (!ok) {
            out += '%';
            ++i;
            continue;
        }
        out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
        i = first + digits;
    }
    return out;
}

// The first line end of the data, which lines the store adds follow; LF in a file that has none.
std::string LineEndOf(std::string_view data) {
    const auto at = data.find_first_of("\r\n");
    if (at == std::string_view::npos) return "\n";
    if (data[at] == '\r') return at + 1 < data.size() && data[at + 1] == '\n' ? "\r\n" : "\r";
    return "\n";
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::string UnescapeIniValue(std::string_view str) {
    std::string out;
    Utf8Text text(out);
    bool isList = false, inQuotes = false, quoted = false;
    std::size_t i = 0;
    auto skipSpaces = [&] {
        while (i < str.size() && (str[i] == ' ' || str[i] == '\t')) ++i;
    };
    // Blanks at the end of an unquoted value go, back to the last escaped character.
    std::size_t chopLimit = 0;
    auto chop = [&] {
        text.Add({});
        while (out.size() > chopLimit && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
    };
    skipSpaces();
    chopLimit = out.size();
    while (i < str.size()) {
        const char c = str[i];
        if (c == '\\') {
            ++i;
            if (i >= str.size()) break;
            const char e = str[i++];
            static constexpr std::pair<char, char> kEscapes[] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
                                                                 {'r', '\r'}, {'t', '\t'}, {'v', '\v'}, {'"', '"'},
                                                                 {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            bool simple = false;
            for (const auto& [letter, code] : kEscapes) {
                if (e != letter) continue;
                text.Char(static_cast<unsigned char>(code));
                simple = true;
                break;
            }
            if (simple) {
                chopLimit = out.size();  // an escaped blank is kept
                continue;
            }
            if (e == 'x' && i < str.size() && HexDigit(str[i]) >= 0) {
                std::uint32_t code = 0;
                while (i < str.size() && HexDigit(str[i]) >= 0) code = (code << 4) + static_cast<std::uint32_t>(HexDigit(str[i++]));
                text.Char(code);
            } else if (e >= '0' && e <= '7') {
                std::uint32_t code = static_cast<std::uint32_t>(e - '0');
                while (i < str.size() && str[i] >= '0' && str[i] <= '7') code = (code << 3) + static_cast<std::uint32_t>(str[i++] - '0');
                text.Char(code);
            } else if (e == '\n' || e == '\r') {
                // a line continued: the other half of a CR LF or LF CR goes with it
                if (i < str.size() && (str[i] == '\n' || str[i] == '\r') && str[i] != e) ++i;
            }
            // any other escaped character is dropped, with its backslash
            text.Add({});
            chopLimit = out.size();
            continue;
        }
        if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) skipSpaces();
            chopLimit = out.size();
            continue;
        }
        if (c == ',' && !inQuotes) {
            // a list of texts, which reads as no text at all
            isList = true;
            quoted = false;
            out.clear();
            ++i;
            skipSpaces();
            chopLimit = 0;
            continue;
        }
        std::size_t j = i + 1;
        while (j < str.size() && str[j] != '\\' && str[j] != '"' && str[j] != ',') ++j;
        text.Add(str.substr(i, j - i));
        i = j;
    }
    if (!quoted) chop();
    if (isList) return {};
    // what Qt's settings made of a text with a type in front of it
    if (out.starts_with('@') && out.ends_with(')')) {
        constexpr std::string_view kString = "@String(", kBytes = "@ByteArray(";
        if (out.starts_with(kString)) return out.substr(kString.size(), out.size() - kString.size() - 1);
        if (out.starts_with(kBytes)) {
            // the bytes, read back as UTF-8
            std::string bytes;
            Utf8Text(bytes).Add(std::string_view(out).substr(kBytes.size(), out.size() - kBytes.size() - 1));
            return bytes;
        }
        for (std::string_view typed : {"@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point(", "@Invalid("})
            if (out.starts_with(typed)) return {};  // no text
    }
    if (out.starts_with("@@")) return out.substr(1);
    return out;
}

IniText::IniText(std::string bytes) : bytes_(std::move(bytes)) { Parse(); }

void IniText::Parse() {
    entries_.clear();
    sections_.clear();
    const std::size_t skip = std::string_view(bytes_).starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    const std::string_view data = std::string_view(bytes_).substr(skip);
    std::string section;  // "" before any header and in [General]
    std::size_t at = 0;
    IniLine line;
    std::size_t order = 0;
    while (NextIniLine(data, at, line)) {
        const std::string_view text = data.substr(line.start, line.end - line.start);
        if (text.front() == '[') {
            const auto close = text.find(']');
            const std::string_view name = TrimAscii(text.substr(1, (close == std::string_view::npos ? text.size() : close) - 1));
            std::string lower(name);
            for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            section = lower == "general" ? "" : lower == "%general" ? std::string(name.substr(1)) : UnescapeIniKey(name);
            sections_.push_back({section, skip + line.end});
            continue;
        }
        if (line.equals == std::string_view::npos) continue;
        const std::string_view key = TrimAscii(data.substr(line.start, line.equals - line.start));
        if (key.empty()) continue;
        const std::string name = (section.empty() ? "" : section + "/") + UnescapeIniKey(key);
        entries_.push_back({name, section, skip + line.start, skip + line.equals + 1, skip + line.end, order++});
    }
}

const IniText::Entry* IniText::Winner(std::string_view section, std::string_view key) const {
    const std::string name = std::string(section) + "/" + std::string(key);
    const Entry* winner = nullptr;
    // Qt reads the sections in the order of their names, each in file order, the last value of a
    // key winning: a section named twice is read as one.
    for (const Entry& entry : entries_) {
        if (entry.name != name) continue;
        if (!winner || entry.section > winner->section || (entry.section == winner->section && entry.order > winner->order))
            winner = &entry;
    }
    return winner;
}

std::optional<std::string> IniText::Find(std::string_view section, std::string_view key) const {
    const Entry* entry = Winner(section, key);
    if (!entry) return std::nullopt;
    return UnescapeIniValue(std::string_view(bytes_).substr(entry->valueStart, entry->end - entry->valueStart));
}

void IniText::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string escaped = EscapeIniValue(value);
    const std::string line = std::string(key) + "=" + escaped;
    if (const Entry* entry = Winner(section, key)) {
        bytes_.replace(entry->start, entry->end - entry->start, line);
        Parse();
        return;
    }
    std::string end = LineEndOf(bytes_);
    // After the line at `at`, with that line's own line end (or the file's, at the end).
    auto insertAfter = [&](std::size_t at) {
        while (at < bytes_.size() && bytes_[at] != '\n' && bytes_[at] != '\r') ++at;
        if (at == bytes_.size()) {
            bytes_ += end + line + end;
        } else {
            const std::string lineEnd = bytes_.compare(at, 2, "\r\n") == 0 ? "\r\n" : bytes_.substr(at, 1);
            bytes_.insert(at + lineEnd.size(), line + lineEnd);
        }
        Parse();
    };
    std::optional<std::size_t> header;  // the end of the last header of the section
    for (const Section& named : sections_)
        if (named.name == section) header = named.end;
    if (header) {
        // after the last key of that part of the section, or after its header
        std::size_t after = *header;
        for (const Entry& entry : entries_)
            if (entry.section == section && entry.start >= *header) after = entry.end;
        const std::string before = bytes_;
        insertAfter(after);
        // A line of the player's with a quote left open takes in the lines after it, for Qt too:
        // the key then goes right after the header, where it reads back.
        if (after != *header && Find(section, key) != value) {
            bytes_ = before;
            Parse();
            insertAfter(*header);
        }
        return;
    }
    const std::string_view body = std::string_view(bytes_).substr(
        std::string_view(bytes_).starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0);
    if (!body.empty()) {
        if (body.back() != '\n' && body.back() != '\r') bytes_ += end;
        bytes_ += end;
    }
    bytes_ += "[" + std::string(section) + "]" + end + line + end;
    Parse();
}

SettingsFileStore::SettingsFileStore(std::string path) : path_(std::move(path)) {}

void SettingsFileStore::Load() {
    if (loaded_) return;
    loaded_ = true;
    if (path_.empty()) return;
    // Root with another user's home follows no link of theirs, not even to read.
    foreign_ = AnotherUsersPlace(path_);
    const RegularFile file = ReadRegularFile(path_, kMaxSettingsFile, foreign_ ? Links::Refuse : Links::Follow);
    if (file.status == FileRead::Unusable && !foreign_) readError_ = file.error;
    if (file.status == FileRead::Read) text_ = IniText(file.bytes);
}

std::error_code SettingsFileStore::ReadError() {
    Load();
    return readError_;
}

std::error_code SettingsFileStore::LeftAlone() {
    Load();
    return foreign_;
}

std::string SettingsFileStore::Read(std::string_view, std::string_view section, std::string_view key) {
    Load();
    // The application is the file itself.
    const auto stored = pending_.find({std::string(section), std::string(key)});
    if (stored != pending_.end()) return stored->second;
    return text_.Find(section, key).value_or(std::string());
}

void SettingsFileStore::Store(std::string_view, std::string_view section, std::string_view key,
                              std::string_view value) {
    Load();
    // A later value for the same name replaces the earlier one; the file is not touched before
    // Sync.
    pending_[{std::string(section), std::string(key)}] = std::string(value);
}

namespace {

// What the file would hold with `pending` in it; nullopt when it already holds them.
std::optional<IniText> WithValues(const RegularFile& now,
                                  const std::map<std::pair<std::string, std::string>, std::string>& pending) {
    IniText text(now.status == FileRead::Read ? now.bytes : std::string());
    for (const auto& [name, value] : pending) text.Set(name.first, name.second, value);
    if (now.status == FileRead::Read && text.bytes() == now.bytes) return std::nullopt;
    return text;
}

}  // namespace

SaveResult SettingsFileStore::Sync(LockDeadline deadline) {
    Load();
    if (pending_.empty()) return {SaveOutcome::Saved, {}, {}};
    if (readError_ || foreign_) return {SaveOutcome::Withheld, {}, {}};
    if (path_.empty()) return {SaveOutcome::Failed, MakeError(FileError::NoHomeFolder), {}};
    // A file that holds these values already is left as it is, without a lock or a folder made:
    // what another game saves later would have come after this save anyway.
    const RegularFile before = ReadRegularFile(path_, kMaxSettingsFile, Links::Follow);
    if (before.status == FileRead::Read && !WithValues(before, pending_)) {
        text_ = IniText(before.bytes);
        pending_.clear();
        return {SaveOutcome::Saved, {}, {}};
    }
    if (const auto error = MakeFolderOf(path_)) return {SaveOutcome::Failed, error, FolderOf(path_)};

    const std::string lockPath = path_ + ".lock";
    FileLock lock;
    if (const auto error = lock.Take(lockPath, deadline)) return {SaveOutcome::Failed, error, lockPath};
    // What the file holds now: another game may have saved since this one read it.
    const RegularFile now = ReadRegularFile(path_, kMaxSettingsFile, Links::Follow);
    if (now.status == FileRead::Unusable) return {SaveOutcome::Failed, now.error, {}};
    std::optional<IniText> text = WithValues(now, pending_);
    if (text) {
        std::error_code error;
        const auto target = FinalTarget(path_, error);
        if (!target) return {SaveOutcome::Failed, error, {}};
        const std::optional<mode_t> mode =
            now.status == FileRead::Read ? std::optional<mode_t>(now.info.st_mode) : std::nullopt;
        if (const auto written = WriteFileWhole(*target, text->bytes(), mode)) return {SaveOutcome::Failed, written, {}};
        text_ = std::move(*text);
    } else {
        text_ = IniText(now.bytes);
    }
    pending_.clear();
    return {SaveOutcome::Saved, {}, {}};
}

}  // namespace quorix
