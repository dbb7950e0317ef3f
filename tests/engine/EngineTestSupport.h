#pragma once
// A game with a tiny inline pack, a fixed seed and a host that records what the window was asked.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"

namespace quorix::test {

class FakeHost : public GameHost {
public:
    void ShowMessage(const std::string& text) override {
        calls.push_back("ShowMessage");
        messages.push_back(text);
        if (onShowMessage) onShowMessage();
    }
    void Beep() override { calls.push_back("Beep"); }
    std::string InputBox(const std::string& title, const std::string& prompt) override {
        calls.push_back("InputBox");
        titles.push_back(title);
        prompts.push_back(prompt);
        if (onInputBox) onInputBox();
        if (answers.empty()) return {};
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowFame() override {
        calls.push_back("ShowFame");
        if (game) fameShown.push_back(game->State().TopScoreTable);
    }
    void RepaintNow() override {
        calls.push_back("RepaintNow");
        if (game) repaints.push_back(game->board);
    }
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
    void Clear() {
        calls.clear();
        messages.clear();
        repaints.clear();
        fameShown.clear();
    }

    Game* game = nullptr;
    std::function<void()> onShowMessage;  // what the window does while the box is up
    std::function<void()> onInputBox;     // what happens while the name dialog is up
    std::vector<std::string> calls;
    std::vector<std::string> messages;
    std::vector<std::string> titles;
    std::vector<std::string> prompts;
    std::deque<std::string> answers;  // what the player types into the name dialog
    std::vector<Board> repaints;
    std::vector<std::array<TopScoreRow, kTopScoreRows>> fameShown;
};

// Answers scripted draws: each entry is the position wanted from RandomUpTo(j), as (position, j).
// Once the script is used up it falls back to the fixed seed.
class ScriptedRandom : public FixedRandomSource {
public:
    using FixedRandomSource::FixedRandomSource;
    void Script(const std::vector<std::pair<int, int>>& draws) {
        for (const auto& [position, of] : draws) script.push_back((position - 0.5) / of);
    }
    double Next() override {
        if (script.empty()) return FixedRandomSource::Next();
        const double r = script.front();
        script.pop_front();
        return r;
    }
    std::deque<double> script;
};

struct Options {
    bool gameType = kHidden;
    bool starters = false;
    int currentPuzzle = 0;
    std::uint32_t seed = 1;
    std::string packName = "PuzzlePack02.dat";
};

inline Options Hidden() { return {}; }
inline Options HiddenWithStarters() { return {kHidden, true}; }
inline Options Scrambled() { return {kScrambled, false}; }

// Scores as texts, best first; missing rows are free rows with the score "0".
inline std::array<TopScoreRow, kTopScoreRows> Table(const std::vector<std::string>& scores) {
    std::array<TopScoreRow, kTopScoreRows> table{};
    for (int r = 0; r < kTopScoreRows; ++r) {
        table[r].Rank = " " + std::to_string(r + 1) + ".";
        const bool given = r < static_cast<int>(scores.size());
        table[r].Name = given ? "Player " + std::to_string(r + 1) : "Get Your Name Here";
        table[r].Score = given ? scores[r] : "0";
    }
    return table;
}

class EngineTest : public ::testing::Test {
protected:
    // Indexes `records` as the pack and runs the window's first activation.
    void Start(std::vector<std::string> records, Options options = {}) {
        Prepare(std::move(records), options);
        game->Activate();
    }

    // As far as the moment before the first activation.
    void Prepare(std::vector<std::string> records, Options options = {}) {
        pack = std::move(records);
        state.PuzzleCount = static_cast<int>(pack.size());
        state.CurrentPuzzle = options.currentPuzzle;
        state.GameType = options.gameType;
        state.ShowStarterLetters = options.starters;
        state.PackName = options.packName;
        state.FirstActivation = true;
        if (state.TopScoreTable[0].Rank.empty()) state.TopScoreTable = Table({});
        random.Seed(options.seed);
        game = std::make_unique<Game>(
            state,
            [this] {
                const int i = state.CurrentPuzzle;
                ++fetches;
                return i >= 0 && i < static_cast<int>(pack.size()) ? pack[i] : std::string();
            },
            host, random);
        host.game = game.get();
    }

    std::string Plain(int line) const { return Unspread(game->Lines[line].Display); }
    std::string Caption(int n) const { return Unspread(game->board.WordCaption[n]); }
    bool Visible(char letter) const { return game->board.LetterVisible[LetterButtonIndex(letter)]; }
    std::string HiddenButtons() const {
        std::string hidden;
        for (char c = 'a'; c <= 'z'; ++c)
            if (!Visible(c)) hidden += c;
        return hidden;
    }
    void Press(const std::string& letters) {
        for (const char c : letters) game->LetterClick(c);
    }
    // Presses only the buttons still shown, as the player can.
    void PressVisible(const std::string& letters) {
        for (const char c : letters)
            if (Visible(c) && game->CurrentLine < game->LineCount) game->LetterClick(c);
    }
    void Guess(const std::string& text) {
        game->SetGuessText(text);
        game->cmdCheckClick();
    }
    void Reveal() { game->cmdRevealClick(); }
    void DoubleClick(int button) {
        game->OverlayMouseDown(button);
        game->OverlayDblClick();
    }

    SharedState state;
    std::vector<std::string> pack;
    FakeHost host;
    ScriptedRandom random;
    std::unique_ptr<Game> game;
    int fetches = 0;
};

}  // namespace quorix::test
