#include "Familiarity.h"

#include <algorithm>
#include <charconv>

#include "FileAccess.h"

namespace quorix::packtool {

namespace {

// Far above every list Debian ships (the largest read is under 400 KB, the sense index 7 MB).
constexpr std::size_t kLargestList = 4 * 1024 * 1024;
constexpr std::size_t kLargestSenseIndex = 64 * 1024 * 1024;

std::string_view LineAt(std::string_view text, std::size_t at) {
    const auto end = text.find('\n', at);
    return text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
}

// WordNet's synset type digit as a part of speech; satellites are adjectives.
char PosOfType(char digit) {
    switch (digit) {
        case '1': return 'n';
        case '2': return 'v';
        case '3': case '5': return 'a';
        case '4': return 'r';
        default: return '?';
    }
}

}  // namespace

std::unique_ptr<WordLists> WordLists::Open(const std::string& folder, std::string& error) {
    std::unique_ptr<WordLists> lists(new WordLists());
    lists->sizes_.reserve(150000);
    for (const int size : kSizes) {
        for (const char* name : {"english-words.", "american-words."}) {
            const std::string path = folder + "/" + name + std::to_string(size);
            const auto read = ReadRegularFile(path, kLargestList, Links::Follow);
            if (read.status != FileRead::Read) {
                error = "the word list " + path + " cannot be read: " + read.error.message() +
                        " (install the Debian package scowl)";
                return nullptr;
            }
            lists->Add(size, read.bytes);
        }
    }
    return lists;
}

std::unique_ptr<WordLists> WordLists::FromLists(const std::vector<std::pair<int, std::string>>& from) {
    std::unique_ptr<WordLists> lists(new WordLists());
    auto sorted = from;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [size, text] : sorted) lists->Add(size, text);
    return lists;
}

void WordLists::Add(int size, std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        std::string_view line = LineAt(text, at);
        at += line.size() + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // the smaller list is read first and keeps its size
        if (!line.empty()) sizes_.emplace(std::string(line), size);
    }
}

int WordLists::SizeOf(std::string_view word) const {
    const auto it = sizes_.find(std::string(word));
    return it == sizes_.end() ? kUnlisted : it->second;
}

std::unique_ptr<SenseCounts> SenseCounts::Open(const std::string& path, std::string& error) {
    auto read = ReadRegularFile(path, kLargestSenseIndex, Links::Follow);
    if (read.status != FileRead::Read) {
        error = "WordNet's sense index " + path + " cannot be read: " + read.error.message() +
                " (install the Debian package wordnet-sense-index)";
        return nullptr;
    }
    return FromText(std::move(read.bytes));
}

std::unique_ptr<SenseCounts> SenseCounts::FromText(std::string text) {
    std::unique_ptr<SenseCounts> counts(new SenseCounts());
    counts->text_ = std::move(text);
    return counts;
}

int SenseCounts::TagCount(const std::string& lemma, char pos, int number) const {
    // "lemma%type:file:id:head:id offset number count", sorted by key: every key of one lemma
    // starts with "lemma%" and they stand together
    const std::string prefix = lemma + "%";
    const std::string_view text = text_;
    auto lineStart = [&](std::size_t at) {
        while (at > 0 && text[at - 1] != '\n') --at;
        return at;
    };
    // the first line whose key is not below the prefix
    std::size_t low = 0, high = text.size();
    while (low < high) {
        const std::size_t start = lineStart(low + (high - low) / 2);
        const std::string_view line = LineAt(text, start);
        if (line.substr(0, line.find(' ')) < prefix) {
            low = start + line.size() + 1;
        } else {
            high = start;
        }
    }
    for (std::size_t at = low; at < text.size();) {
        const std::string_view line = LineAt(text, at);
        at += line.size() + 1;
        if (line.substr(0, prefix.size()) != prefix) break;
        if (line.size() <= prefix.size() || PosOfType(line[prefix.size()]) != pos) continue;
        // the key, the synset's offset, the sense number and the count, blank apart
        std::string_view fields[4];
        std::size_t from = 0;
        for (auto& f : fields) {
            const auto blank = line.find(' ', from);
            f = line.substr(from, blank == std::string_view::npos ? std::string_view::npos : blank - from);
            from = blank == std::string_view::npos ? line.size() : blank + 1;
        }
        int sense = 0, count = 0;
        std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), sense);
        std::from_chars(fields[3].data(), fields[3].data() + fields[3].size(), count);
        if (sense == number) return std::max(0, count);
    }
    return 0;
}

}  // namespace quorix::packtool
