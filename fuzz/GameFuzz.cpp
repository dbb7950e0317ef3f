// Any bytes as a decoded record, set up in every game type, then any sequence of player actions.
// Input: the record up to the first LF, then the actions. Besides crashes, hangs and sanitizer
// reports, it stops at the first broken invariant of the board or the lines.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Game.h"

namespace {

using namespace quorix;

// Answers every request at once, so no run waits for a player. The name it gives has blanks on
// both sides, so the game is handed one that isn't trimmed.
class QuietHost : public GameHost {
public:
    void ShowMessage(const std::string&) override {}
    void Beep() override {}
    std::string InputBox(const std::string&, const std::string&) override { return "  fuzz  "; }
    void ShowFame() override {}
    void RepaintNow() override {}
};

// Aborts instead of returning, because libFuzzer takes an abort as a crash and keeps the input
// that led to it. Unlike assert, it still works when NDEBUG is defined.
void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
}

// An action whose operands are cut off still runs, with 0 for each missing byte.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Only reads, and must hold after the first activation and after each action, on an empty board
// too.
void CheckInvariants(const Game& game, const SharedState& state) {
    const Board& b = game.board;
    Require(b.PuzzValue >= 0 && b.PuzzValue <= b.PuzzMax, "selector value within its range");
    Require(state.CurrentPuzzle == b.PuzzValue, "selector shows the current puzzle");
    // This also needs PuzzleCount to be at least 1, so an options change whose new pack holds 0
    // puzzles must not leave the count at 0.
    Require(state.CurrentPuzzle >= 0 && state.CurrentPuzzle < state.PuzzleCount, "current puzzle inside the pack");
    Require(game.LineCount >= 0 && game.LineCount <= kMaxLines, "line count within the slots");
    Require(game.CurrentLine >= 2 && game.CurrentLine <= std::max<int>(game.LineCount, 2), "current line");
    Require(b.ScoreCaption == ScoreCaption(game.PuzzleScore), "score caption");
    Require(b.SolvedVisible == !b.LttrsVisible, "solved label and letter row");
    for (int i = 1; i <= game.LineCount; ++i) {
        const PuzzleLine& line = game.Lines[i];
        Require(line.Display.size() == line.Answer.size(), "display as long as its answer");
        Require(b.WordCaption[i] == line.Display, "word label shows its line");
        if (i == 1 || i == game.LineCount) {
            Require(line.Display == line.Answer, "top and bottom shown whole");
            continue;
        }
        // Sorted copies match only if both hold the same characters equally often, so a lost or
        // doubled letter shows up whatever the order.
        if (state.GameType == kScrambled) {
            std::string shown = line.Display;
            std::string answer = line.Answer;
            std::sort(shown.begin(), shown.end());
            std::sort(answer.begin(), answer.end());
            Require(shown == answer, "scrambled display rearranges its answer");
        } else {
            for (std::size_t p = 0; p < line.Display.size(); ++p)
                Require(line.Display[p] == '_' || line.Display[p] == line.Answer[p], "hidden display uncovers only");
        }
        Require(i >= game.CurrentLine || line.Display == line.Answer, "lines above the current one are finished");
    }
    for (int n = game.LineCount + 1; n <= kMaxLines; ++n) Require(b.WordCaption[n].empty(), "unused labels blank");
}

// Builds its own state, host and game, so the runs for one input can't affect each other.
void PlayOne(const std::string& record, const std::uint8_t* actions, std::size_t size, bool gameType,
             bool starters) {
    SharedState state;
    // The fuzzed record sits on both sides of a fixed one, so moving the selector leaves it and
    // comes back to it.
    std::vector<std::string> pack = {record, "05Sfast,Aslow,Ssluggish,Alively,Sperky,", record};
    state.GameType = gameType;
    state.ShowStarterLetters = starters;
    state.PackName = "PuzzlePack01.dat";
    state.PuzzleCount = static_cast<int>(pack.size());
    state.FirstActivation = true;
    for (auto& row : state.TopScoreTable) row.Score = "0";
    QuietHost host;
    // The seed depends only on the number of action bytes, so a saved input replays the same way.
    // The product wraps at 32 bits: size 2 gives 1013904226.
    FixedRandomSource random(static_cast<std::uint32_t>(size * 2654435761u));
    Game game(
        state,
        [&] {
            const int i = state.CurrentPuzzle;
            return i >= 0 && i < static_cast<int>(pack.size()) ? pack[i] : std::string();
        },
        host, random);
    game.Activate();
    CheckInvariants(game, state);
    // An empty record is left out, so the game must not report it as damaged.
    const bool damaged = !record.empty() && !RecordFaults(record, RecordRules::Playable).empty();
    Require(game.LastRecordDamaged() == damaged, "damaged records are found");
    Require(!damaged || game.LineCount == 0, "damaged records show an empty board");

    Bytes in(actions, size);
    for (int steps = 0; !in.Empty() && steps < 400; ++steps) {
        const std::uint8_t op = in.Next();
        // A copy taken before the action, since solving the line can move the game on while its
        // answer is still being used.
        const PuzzleLine current = game.CurrentLine >= 1 && game.CurrentLine <= kMaxLines ? game.Lines[game.CurrentLine]
                                                                                           : PuzzleLine{};
        switch (op % 10) {
        case 0:
        case 1: {
            const std::uint8_t c = in.Next();
            // Bytes below 0xC0 become letters, so 30 gives 'e' (30 % 26 = 4). Higher ones go in
            // unchanged, to try characters outside a to z.
            game.LetterClick(c < 0xC0 ? static_cast<char>('a' + c % 26) : static_cast<char>(c));
            break;
        }
        case 2: {
            std::string guess;
            for (int n = in.Next() % 24; n > 0; --n) guess += static_cast<char>(in.Next());
            game.SetGuessText(guess);
            game.cmdCheckClick();
            break;
        }
        case 3: {
            // the answer itself, in another case and with outer blanks, so that guesses also win
            std::string guess = Unspread(current.Answer);
            const std::uint8_t how = in.Next();
            // The low two bits are independent: 3 turns "fast" into "  FAST ", 0 leaves it alone.
            // Subtracting 32 only within a to z keeps other bytes unchanged in any locale.
            if (how & 1) std::transform(guess.begin(), guess.end(), guess.begin(), [](char c) {
                    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
                });
            if (how & 2) guess = "  " + guess + " ";
            game.SetGuessText(guess);
            game.cmdCheckClick();
            break;
        }
        case 4:
            game.cmdRevealClick();
            break;
        case 5: {
            static const int kButtons[] = {1, 2, 4, 0, 3};
            game.OverlayMouseDown(kButtons[in.Next() % 5]);
            game.OverlayDblClick();
            break;
        }
        case 6:
            // Covers -16 to 239, so values on both sides of the selector's range are tried.
            game.SetPuzzValue(static_cast<int>(in.Next()) - 16);
            break;
        case 7: {
            const std::uint8_t how = in.Next();
            // The old settings are saved before the state changes, because OptionsClosed is given
            // them to set against the new ones.
            const bool oldType = state.GameType;
            const bool oldStarters = state.ShowStarterLetters;
            const std::string oldPack = state.PackName;
            if (how & 1) state.GameType = !state.GameType;
            if (how & 2) state.ShowStarterLetters = !state.ShowStarterLetters;
            if (how & 4) state.PackName = state.PackName == "PuzzlePack01.dat" ? "PuzzlePack02.dat" : "PuzzlePack01.dat";
            // For example, 12 switches the pack (bit 4) and gives it 1 puzzle (12 >> 3). The count
            // is set inside the callback, so it changes only if the game asks for the new pack.
            const int newCount = (how >> 3) % 4;  // 0: the new pack is missing or unusable
            game.OptionsClosed(oldType, oldStarters, oldPack, [&] { state.PuzzleCount = newCount; });
            break;
        }
        case 8:
            // every letter of the line, as a player pressing through it would
            for (const char c : Unspread(current.Answer)) game.LetterClick(c);
            break;
        case 9:
            game.Activate();
            break;
        }
        CheckInvariants(game, state);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* end = data + size;
    const auto* newline = std::find(data, end, static_cast<std::uint8_t>('\n'));
    const std::string record(data, newline);
    // Without an LF the whole input is the record and there are no actions; stepping past the end
    // is avoided.
    const std::uint8_t* actions = newline == end ? end : newline + 1;
    const auto actionCount = static_cast<std::size_t>(end - actions);
    // The same bytes play all four pairings of game type and starter letters, so one input tests
    // each mode.
    for (const bool gameType : {kHidden, kScrambled})
        for (const bool starters : {false, true}) PlayOne(record, actions, actionCount, gameType, starters);
    return 0;
}
