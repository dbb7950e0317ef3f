#include "FamePlacement.h"

#include "Text.h"

namespace quorix {

int FameRow(const TopScoreArray& table, std::int64_t score) {
    if (score <= 0) return -1;
    if (score < LeadingNumber(table[kTopScoreRows - 1].Score)) return -1;
    // scanned from the bottom, as rows make room one by one: the rows are ordered only as far as
    // the file was
    int row = kTopScoreRows - 1;
    for (int r = kTopScoreRows - 2; r >= 0 && score >= LeadingNumber(table[r].Score); --r) row = r;
    return row;
}

void MakeFameRoom(TopScoreArray& table, int row) {
    for (int r = kTopScoreRows - 2; r >= row; --r) {
        table[r + 1].Name = table[r].Name;
        table[r + 1].Score = table[r].Score;
    }
}

}  // namespace quorix
