#include "TopScores.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "PackFile.h"
#include "Text.h"

namespace quorix {

std::string RankLabel(int row) { return " " + std::to_string(row + 1) + "."; }

void ParseScoreLine(std::string_view line, TopScoreRow& row) {
    if (line.empty()) {
        row.Name = kFreeRowName;
        row.Score = kFreeRowScore;
        return;
    }
    const auto tilde = line.find('~');
    row.Name = std::string(tilde == std::string_view::npos ? line : line.substr(tilde + 1));
    // The stored score is normalised through its value: "007" reads as "7".
    row.Score = std::to_string(LeadingNumber(line));
}

std::string FormatScoreLine(const TopScoreRow& row) { return Trim(row.Score) + "~" + Trim(row.Name); }

void LoadTopScores(SharedState& state, const std::string& programFolder) {
    state.TopScoresPath = AddBackslash(programFolder) + std::string(kTopScoresFile);
    std::ifstream in(state.TopScoresPath, std::ios::binary);
    if (!in.is_open()) {
        // No file yet (or none we may read): show ten free rows rather than a blank table.
        for (int r = 0; r < kTopScoreRows; ++r) {
            auto& row = state.TopScoreTable[r];
            row.Rank = RankLabel(r);
            row.Name = kFreeRowName;
            row.Score = kFreeRowScore;
        }
        return;
    }
    std::string line;
    for (int r = 0; r < kTopScoreRows; ++r) {
        auto& row = state.TopScoreTable[r];
        row.Rank = RankLabel(r);
        if (!std::getline(in, line)) continue;  // the row keeps what it had
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ParseScoreLine(line, row);
    }
}

bool SaveTopScores(const SharedState& state) {
    if (state.TopScoresPath.empty()) return false;
    const std::string temporary = state.TopScoresPath + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.is_open()) return false;
        for (const auto& row : state.TopScoreTable) out << FormatScoreLine(row) << "\r\n";
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    // Renaming over the old file replaces it in one step: a failure leaves it whole.
    std::error_code error;
    std::filesystem::rename(temporary, state.TopScoresPath, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

void LoadTopScores(SharedState& state, const FileLayout& layout) {
    const std::string path = layout.TopScoresPath();
    std::error_code error;
    const bool seeded = !layout.ScoresSeedFolder.empty() &&
                        !std::filesystem::exists(std::filesystem::symlink_status(path, error));
    LoadTopScores(state, seeded ? layout.ScoresSeedFolder : layout.ScoresFolder);
    state.TopScoresPath = path;
}

}  // namespace quorix
