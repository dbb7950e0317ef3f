/*
 * Looks words and senses up in sorted text held whole in memory. The Open functions read the
 * files, giving up with a reason at the first that fails, and hand the bytes to the From
 * functions, which store them without checking their order. Lookups then run a shared binary
 * search over the raw text, finding line starts as they go instead of building an index. That
 * search compares bytes, so text sorted any other way makes entries go missing without an error.
 */
#include "Familiarity.h"

#include <algorithm>
#include <charconv>

#include "FileAccess.h"

namespace quorix::packtool {

namespace {

// Far above every list Debian ships (the largest read is under 400 KB, the sense index 7 MB).
constexpr std::size_t kLargestList = 4 * 1024 * 1024;
constexpr std::size_t kLargestSenseIndex = 64 * 1024 * 1024;

// `at` must not lie beyond the end of the text, or substr throws; a last line without a line end
// runs to the end.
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

// A line without its line end.
std::string_view Bare(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The first line of `text` (lines in byte order of `key`) whose key is not below `wanted`, where
// `key` cuts a line's key out of it.
template <typename Key>
std::size_t FirstNotBelow(std::string_view text, std::string_view wanted, Key key) {
    auto lineStart = [&](std::size_t at) {
        while (at > 0 && text[at - 1] != '\n') --at;
        return at;
    };
    // `low` stays on a line start, so the line around the midpoint never begins before it, and
    // setting `high` to that line's start always shrinks the range.
    std::size_t low = 0, high = text.size();
    while (low < high) {
        const std::size_t start = lineStart(low + (high - low) / 2);
        const std::string_view line = LineAt(text, start);
        if (key(line) < wanted) {
            // The step over the line end is taken even where the last line has none, so the result
            // can pass the end. In "ant\nbee" (7 bytes) a search for "cat" moves `low` to 4, then
            // to 8. Callers must compare it with the size before reading.
            low = start + line.size() + 1;
        } else {
            high = start;
        }
    }
    return low;
}

bool HoldsLine(std::string_view text, std::string_view word) {
    const std::size_t at = FirstNotBelow(text, word, Bare);
    // The line found may merely sort after the word, so it must also be equal to it.
    return at < text.size() && Bare(LineAt(text, at)) == word;
}

}  // namespace

std::unique_ptr<WordLists> WordLists::Open(const std::string& folder, std::string& error) {
    std::vector<std::pair<int, std::string>> lists;
    for (const int size : kSizes) {
        for (const char* name : {"english-words.", "american-words."}) {
            const std::string path = folder + "/" + name + std::to_string(size);
            auto read = ReadRegularFile(path, kLargestList, Links::Follow);
            if (read.status != FileRead::Read) {
                error = "the word list " + path + " cannot be read: " + read.error.message() +
                        " (install the Debian package scowl)";
                return nullptr;
            }
            lists.emplace_back(size, std::move(read.bytes));
        }
    }
    return FromLists(std::move(lists));
}

std::unique_ptr<WordLists> WordLists::FromLists(std::vector<std::pair<int, std::string>> lists) {
    std::unique_ptr<WordLists> out(new WordLists());
    // SizeOf stops at the first list that holds the word, which is the smallest size only in this
    // order.
    std::stable_sort(lists.begin(), lists.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out->lists_ = std::move(lists);
    return out;
}

int WordLists::SizeOf(std::string_view word) const {
    const std::string key(word);
    if (const auto it = asked_.find(key); it != asked_.end()) return it->second;
    int size = kUnlisted;
    for (const auto& [listSize, text] : lists_) {
        if (HoldsLine(text, word)) {
            size = listSize;
            break;
        }
    }
    // Misses are kept as well, so an unlisted word costs a search of every list only once. This
    // const method writes to the table, so concurrent calls need a lock.
    asked_.emplace(key, size);
    return size;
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
    // The "%" in the prefix keeps "bank" from matching the keys of "banker".
    const std::size_t low = FirstNotBelow(text, prefix, [](std::string_view line) { return line.substr(0, line.find(' ')); });
    for (std::size_t at = low; at < text.size();) {
        const std::string_view line = LineAt(text, at);
        at += line.size() + 1;
        if (line.substr(0, prefix.size()) != prefix) break;
        if (line.size() <= prefix.size() || PosOfType(line[prefix.size()]) != pos) continue;
        // the key, the synset's offset, the sense number and the count, blank apart
        std::string_view fields[4];
        std::size_t from = 0;
        // A field the line lacks comes out empty, since `from` then stands at the line's end.
        for (auto& f : fields) {
            const auto blank = line.find(' ', from);
            f = line.substr(from, blank == std::string_view::npos ? std::string_view::npos : blank - from);
            from = blank == std::string_view::npos ? line.size() : blank + 1;
        }
        // from_chars leaves its target alone when it finds no number, hence the zeros. It also
        // stops at a trailing '\r', so "20\r" reads as 20.
        int sense = 0, count = 0;
        std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), sense);
        std::from_chars(fields[3].data(), fields[3].data() + fields[3].size(), count);
        if (sense == number) return std::max(0, count);
    }
    return 0;
}

}  // namespace quorix::packtool
