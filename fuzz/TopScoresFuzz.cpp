// Any bytes as TopScores.ini, then any run of Clear Scores and new entries, then perhaps another
// game's save, then the real save and a reload. Each step is compared with a small model of the
// file and of the Hall of Fame's placement rule: the load must read what the model reads, the
// save must write this run's changes onto the file as it is then, and reading the saved file back
// must give the same table.
//
// Input: two bytes giving the length of the file, the file, one byte of flags (bit 0: another
// game saves before this one, its file taken from the end of the input; bit 1: a stale lock
// file of the flags' own bytes lies beside it, left by an earlier version; bit 2: a pipe stands
// at the lock's name instead), then the changes.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "SafeSave.h"
#include "Text.h"
#include "TopScores.h"

namespace {

using namespace quorix;
using quorix::fuzz::Bytes;
using quorix::fuzz::Require;

struct ModelRow {
    std::string name, score;
    bool operator==(const ModelRow&) const = default;
};
using ModelTable = std::vector<ModelRow>;

long long ModelValue(const std::string& score) {
    std::size_t i = 0;
    while (i < score.size() && score[i] == ' ') ++i;
    bool negative = false;
    if (i < score.size() && (score[i] == '-' || score[i] == '+')) negative = score[i++] == '-';
    long long value = 0;
    for (; i < score.size() && score[i] >= '0' && score[i] <= '9'; ++i) {
        const int digit = score[i] - '0';
        value = value > (INT64_MAX - digit) / 10 ? INT64_MAX : value * 10 + digit;  // saturates
    }
    return negative ? -value : value;
}

// The rows a file's lines reach; the others keep what they had.
void ModelRead(const std::string& file, ModelTable& table) {
    std::size_t at = 0;
    for (auto& row : table) {
        if (at >= file.size()) break;
        auto end = file.find('\n', at);
        if (end == std::string::npos) end = file.size();
        std::string line = file.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            row = {"Get Your Name Here", "0"};
            continue;
        }
        const auto tilde = line.find('~');
        row.name = tilde == std::string::npos ? line : line.substr(tilde + 1);
        row.score = std::to_string(ModelValue(line));
    }
}

std::string ModelClean(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 32 || (c >= 127 && c < 160)) {
            out += ' ';
            while (i < text.size() && (static_cast<unsigned char>(text[i]) < 32 ||
                                       (static_cast<unsigned char>(text[i]) >= 127 &&
                                        static_cast<unsigned char>(text[i]) < 160)))
                ++i;
            continue;
        }
        out += text[i++];
    }
    const auto first = out.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : out.substr(first, out.find_last_not_of(' ') - first + 1);
}

std::string ModelText(const ModelTable& table) {
    std::string text;
    for (const auto& row : table) text += ModelClean(row.score) + "~" + ModelClean(row.name) + "\r\n";
    return text;
}

// A new score goes below the last row, counted from the top, that is strictly higher, and only
// when it is above zero and not below the tenth row.
bool ModelEnter(ModelTable& table, long long score, const std::string& name) {
    if (score <= 0 || score < ModelValue(table[9].score)) return false;
    int row = 0;
    for (int r = 8; r >= 0; --r) {
        if (ModelValue(table[r].score) > score) {
            row = r + 1;
            break;
        }
    }
    table.insert(table.begin() + row, {name, std::to_string(score)});
    table.pop_back();
    return true;
}

ModelTable FromState(const SharedState& state) {
    ModelTable table;
    for (int r = 0; r < kTopScoreRows; ++r) {
        Require(state.TopScoreTable[r].Rank == " " + std::to_string(r + 1) + ".", "every row has its rank label");
        table.push_back({state.TopScoreTable[r].Name, state.TopScoreTable[r].Score});
    }
    return table;
}

const ModelTable kFree(10, {"Get Your Name Here", "0"});

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    const std::size_t high = in.Next();
    const std::size_t fileLength = (high << 8 | in.Next()) % 1024;
    const std::string file = in.Take(fileLength);
    const std::uint8_t flags = in.Next();
    const std::string path = quorix::fuzz::ScratchFolder() + "TopScores.ini";
    quorix::fuzz::WriteBytes(path, file);

    SharedState state;
    state.TopScoresPath = path;
    ReadTopScores(state);
    Require(!state.TopScoresUnreadable, "a regular file is read");
    ModelTable model(10);  // a start-up table: empty texts
    ModelRead(file, model);
    Require(FromState(state) == model, "the load reads what the model reads");

    // This run: Clear Scores and solved puzzles, as the Hall of Fame window and the game do them.
    struct Change {
        bool clear;
        long long score;
        std::string name;
    };
    std::vector<Change> changes;
    for (int n = 0; n < 24 && !in.Empty(); ++n) {
        const std::uint8_t op = in.Next();
        if (op % 5 == 0) {
            ClearTopScores(state);
            changes.push_back({true, 0, {}});
            model = kFree;
        } else {
            const int high = in.Next();
            const auto score = static_cast<std::int16_t>(high << 8 | in.Next());
            const std::string name = in.Take(op % 23);
            // only a score that enters asks for a name and becomes an entry of this run
            if (ModelEnter(model, score, name)) changes.push_back({false, score, name});
            const int row = FameRow(state.TopScoreTable, score);
            if (row >= 0) {
                MakeFameRoom(state.TopScoreTable, row);
                state.TopScoreTable[row].Name = name;
                state.TopScoreTable[row].Score = std::to_string(score);
                state.NewTopScores.push_back(state.TopScoreTable[row]);
            }
        }
        Require(FromState(state) == model, "placement and Clear Scores follow the rule");
    }

    // Another game saved first: this run's changes go onto its table.
    ModelTable expected = model;
    if (flags & 1) {
        const std::string other = in.Rest();
        quorix::fuzz::WriteBytes(path, other);
        expected = ModelTable(10);
        ModelRead(other, expected);
        for (const auto& change : changes) {
            if (change.clear) expected = kFree;
            else ModelEnter(expected, change.score, change.name);
        }
    }

    // Nothing at the lock's name holds the save up: no lock can go stale, and what cannot serve
    // as a lock file is replaced by one.
    const std::string lock = path + ".lock";
    std::error_code ignored;
    std::filesystem::remove(lock, ignored);
    if (flags & 2) quorix::fuzz::WriteBytes(lock, std::string(flags, 'x') + "\nquorix\n");
    if (flags & 4) {
        std::filesystem::remove(lock, ignored);
        Require(::mkfifo(lock.c_str(), 0600) == 0, "pipe planted");
    }
    const std::string before = quorix::fuzz::ReadBytes(path);
    Require(SaveTopScores(state).outcome == SaveOutcome::Saved, "a save into a regular file succeeds");
    if (changes.empty()) {
        // nothing to save: nothing is written, and the lock is not even taken
        Require(quorix::fuzz::ReadBytes(path) == before, "a run without changes leaves the file as it is");
        return 0;
    }
    struct stat info {};
    Require(::lstat(lock.c_str(), &info) == 0 && S_ISREG(info.st_mode), "a regular lock file stays in place");
    const std::string saved = quorix::fuzz::ReadBytes(path);
    Require(saved == ModelText(expected), "the save writes this run's changes onto the file as it is");
    if (!(flags & 1)) Require(saved == TopScoresText(state.TopScoreTable), "an untouched file gets the table shown");

    SharedState reread;
    reread.TopScoresPath = path;
    ReadTopScores(reread);
    ModelTable back(10);
    ModelRead(saved, back);
    Require(FromState(reread) == back, "the reload reads what was saved");
    for (int r = 0; r < kTopScoreRows; ++r) {
        Require(back[r].name == ModelClean(expected[r].name), "names come back cleaned and trimmed");
        Require(back[r].score == std::to_string(ModelValue(expected[r].score)), "scores come back by value");
    }
    return 0;
}
