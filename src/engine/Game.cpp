/*
 * Plays the word puzzle: window events change the game state and the board that the window copies.
 * A set-up turns a record into lines, builds their displays as plain text, then spreads answers
 * and displays to two bytes per character, the form used in play. Letter, check and reveal events
 * score first, then change the current line's display, and AdvanceLine moves on until the last
 * line completes the puzzle. A selector change stores its position in the shared state and sets
 * that puzzle up at once, inside nested notice scopes.
 */
#include "Game.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>

#include "FamePlacement.h"
#include "StarterLetters.h"
#include "Text.h"

namespace quorix {

namespace {

constexpr long long kStartingScore = 200;
constexpr long long kWrongGuessCost = 50;
// Caps the value in UpdtScore: hidden lines reach the cap from 14 characters (14 * 3 / 2 = 21),
// scrambled ones from 12 (12 * 9 / 5 = 21). With the cap, 25 - value never falls below 5.
constexpr int kMaxLetterValue = 20;
// Stands for a copy ApplyLetter has already placed. A scrambled line must not contain it, because
// every marker is turned into the letter at the end.
constexpr char kMarker = '~';

bool HasCharOutside(std::string_view text, std::string_view excluded) {
    return std::any_of(text.begin(), text.end(),
                       [&](char c) { return excluded.find(c) == std::string_view::npos; });
}

// Only a text whose movable characters are not all alike has an arrangement other than itself.
bool CanScramble(std::string_view answer) {
    std::set<char> movable;
    for (const char c : answer)
        if (!IsFixedCharacter(c)) movable.insert(c);
    return movable.size() >= 2;
}

const PuzzleLine kNoLine{};

// The order in which a scrambled line's fixed characters are put back in place. Each placement
// moves the character it displaces, so another order gives another layout from the same draws.
constexpr std::array<char, 3> kFixedPlacingOrder = {' ', '-', ';'};

}  // namespace

// --- Free text operations ----------------------------------------------------------------

std::string Spread(std::string_view plain) {
    // "cat" becomes "c a t ": character i sits at byte 2 * i, and the size is twice the count,
    // which Unspread and UpdtScore rely on.
    std::string spread;
    spread.reserve(plain.size() * 2);
    for (const char c : plain) {
        spread += c;
        spread += ' ';
    }
    return spread;
}

std::string Unspread(std::string_view spread) {
    std::string plain;
    plain.reserve(spread.size() / 2);
    for (std::size_t i = 0; i < spread.size() / 2; ++i) plain += spread[2 * i];
    return plain;
}

std::string ShownCharacters(std::string_view display) {
    // the outer blanks go before the underscores: a hidden ' or' shows nothing yet
    const std::string trimmed = Trim(Unspread(display));
    std::string shown;
    for (const char c : trimmed)
        if (c != '_') shown += c;
    return shown;
}

std::string ReplaceAt(std::string_view text, int position, std::string_view replacement) {
    if (position < 1 || static_cast<std::size_t>(position) > text.size()) return std::string(text);
    const auto at = static_cast<std::size_t>(position - 1);
    std::string result(text.substr(0, at));
    result += replacement;
    result += text.substr(at + 1);
    return result;
}

std::string ScoreCaption(long long score) {
    // the magnitude as unsigned: no overflow even for the lowest value
    const unsigned long long magnitude =
        score < 0 ? 0ULL - static_cast<unsigned long long>(score) : static_cast<unsigned long long>(score);
    return std::string("Score: ") + (score < 0 ? "-" : " ") + std::to_string(magnitude);
}

int LetterButtonIndex(char c) {
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    return -1;
}

std::string EndOfPackNotice(std::string_view packName) {
    const std::string indent(8, ' ');
    if (AsciiUpper(packName) == "PUZZLEPACK01.DAT")
        return "You have completed the first puzzle pack.\r" + indent + "Go to the Game Options screen\r" + indent +
               "to load the second puzzle pack.";
    return indent + "You have completed the last puzzle.\r" + "   Additional puzzle packs are now available.\r" +
           "See details at the Brindlewick Website,\r" + std::string(kPublisherAddress);
}

std::string DamagedPuzzleNotice(int puzzleNumber) {
    return "Puzzle # " + std::to_string(puzzleNumber) + " of this puzzle pack is damaged and cannot be played.";
}

// --- Game --------------------------------------------------------------------------------

class Game::NoticeScope {
public:
    explicit NoticeScope(Game& game) : game_(game) { ++game_.noticeDepth_; }
    ~NoticeScope() {
        // The depth drops before the notice is shown, so an event delivered while the modal box is
        // open counts as an outermost operation and can report its own damaged puzzle.
        if (--game_.noticeDepth_ == 0) game_.ShowPendingNotice();
    }
    NoticeScope(const NoticeScope&) = delete;
    NoticeScope& operator=(const NoticeScope&) = delete;

private:
    Game& game_;
};

Game::Game(SharedState& state, RecordSource fetchRecord, GameHost& host, RandomSource& random)
    : state_(state), fetchRecord_(std::move(fetchRecord)), host_(host), random_(random) {}

void Game::ShowPendingNotice() {
    if (!pendingDamagedPuzzle_) return;
    const int puzzle = *pendingDamagedPuzzle_;
    // cleared first: the modal box may let the window deliver further events
    pendingDamagedPuzzle_.reset();
    host_.RepaintNow();  // the empty board stands behind the notice
    host_.ShowMessage(DamagedPuzzleNotice(puzzle));
}

PuzzleLine* Game::LineSlot(int i) { return i >= 1 && i <= kMaxLines ? &Lines[i] : nullptr; }

const PuzzleLine& Game::LineAt(int i) const { return i >= 1 && i <= kMaxLines ? Lines[i] : kNoLine; }

void Game::HideLetterButton(char c) {
    const int index = LetterButtonIndex(c);
    if (index >= 0) board.LetterVisible[index] = false;
}

void Game::SetSelectorValue(int value) {
    // A request outside the range is pulled to its nearest end; if the selector already stands
    // there, nothing is set up. The new value is stored before hscrPuzzChange, which reads it from
    // the board.
    value = std::clamp(value, 0, board.PuzzMax);
    if (value == board.PuzzValue) return;
    board.PuzzValue = value;
    hscrPuzzChange();
}

void Game::SetSelectorMax(int maximum) {
    board.PuzzMax = std::max(maximum, 0);
    if (board.PuzzValue > board.PuzzMax) SetSelectorValue(board.PuzzMax);
}

// --- Events ------------------------------------------------------------------------------

void Game::Activate() {
    if (state_.FirstActivation) FirstRunSetUp();
}

void Game::LetterClick(char letter) { SelectLetter(letter, true); }

void Game::SetGuessText(std::string text) { board.GuessText = std::move(text); }

void Game::cmdCheckClick() {
    if (CurrentLine < LineCount) {
        const std::string guess = Trim(board.GuessText);
        if (!guess.empty()) {
            PuzzleLine* line = LineSlot(CurrentLine);
            // outer blanks and letter case are forgiven; inner blanks, hyphens and semicolons are not
            if (line && AsciiUpper(Spread(guess)) == AsciiUpper(line->Answer)) {
                // Scored while Display still shows what was missing: UpdtScore pays for each place
                // that differs from the answer, and after the next assignment none would. A reveal
                // keeps the same order for its cost.
                UpdtScore(ScoreEvent::RightGuess);
                line->Display = line->Answer;
                AdvanceLine();
                RefreshDisplay();
            } else {
                UpdtScore(ScoreEvent::WrongGuess);
            }
        }
    }
    FocusGuess();
}

void Game::cmdRevealClick() {
    if (CurrentLine < LineCount) {
        if (PuzzleLine* line = LineSlot(CurrentLine)) {
            UpdtScore(ScoreEvent::WordRevealed);
            line->Display = line->Answer;
            AdvanceLine();
        }
    }
    RefreshDisplay();
}

void Game::OverlayMouseDown(int button) { OverlayButton = static_cast<std::int16_t>(button); }

void Game::OverlayDblClick() {
    NoticeScope scope(*this);
    if (OverlayButton == 2) {
        if (state_.CurrentPuzzle > 0)
            SetSelectorValue(board.PuzzValue - 1);
        else
            host_.ShowMessage(std::string(kFirstPuzzleNotice));
    } else {
        if (state_.CurrentPuzzle < state_.PuzzleCount - 1)
            SetSelectorValue(board.PuzzValue + 1);
        else
            host_.ShowMessage(EndOfPackNotice(state_.PackName));
    }
}

void Game::SetPuzzValue(int value) {
    NoticeScope scope(*this);
    SetSelectorValue(value);
}

void Game::OptionsClosed(bool oldGameType, bool oldShowStarterLetters, const std::string& oldPackName,
                         const std::function<void()>& buildPuzzleIndex) {
    NoticeScope scope(*this);
    if (state_.PackName != oldPackName) {
        if (buildPuzzleIndex) buildPuzzleIndex();
        state_.CurrentPuzzle = 0;
        ClampCurrentPuzzle();
        // ClampCurrentPuzzle sets the puzzle up only if the selector moves; with the selector
        // already at 0 it would leave the old pack's puzzle on the board, so the set-up is run
        // here in any case.
        SetUpPuzzle();
    } else if (state_.GameType != oldGameType || state_.ShowStarterLetters != oldShowStarterLetters) {
        SetUpPuzzle();
    }
    FocusGuess();
}

void Game::FocusGuess() { ++board.FocusRequests; }

// --- Set-up ------------------------------------------------------------------------------

void Game::FirstRunSetUp() {
    NoticeScope scope(*this);
    ClampCurrentPuzzle();
    board.OverlayInFront = true;
    PuzzleScore = kStartingScore;
    // ClampCurrentPuzzle may already have set up a puzzle by moving the selector; the SetUpPuzzle
    // below draws it again, now from the seeded generator.
    random_.SeedFromClock();
    SetUpPuzzle();
    // Cleared before the scope ends: a damaged-puzzle notice opens only afterwards, so an
    // activation it causes finds the flag down and does not start the set-up again.
    state_.FirstActivation = false;
}

void Game::ClampCurrentPuzzle() {
    NoticeScope scope(*this);
    if (state_.PuzzleCount <= 0) state_.PuzzleCount = 1;
    const int last = state_.PuzzleCount - 1;
    if (state_.CurrentPuzzle > last) state_.CurrentPuzzle = last;
    // only a damaged setting gives a negative puzzle, and no selector position matches it
    if (state_.CurrentPuzzle < 0) state_.CurrentPuzzle = 0;
    // Kept aside because moving the selector overwrites CurrentPuzzle. With 50 puzzles, position
    // 40 wanted and an old maximum of 19, the first move stops at 19 and stores 19 in the state;
    // once the maximum is 49, the last step goes to 40.
    const int wanted = state_.CurrentPuzzle;
    // the position goes first, while the old maximum still allows it
    SetSelectorValue(wanted);
    SetSelectorMax(last);
    // an old maximum below the wanted puzzle held the position back: place it now
    if (board.PuzzValue != wanted) SetSelectorValue(wanted);
}

void Game::SetUpPuzzle() {
    NoticeScope scope(*this);
    ParsePuzzleRecord();
    BuildLineDisplays();
    SpreadLines();
    CurrentLine = 1;
    AdvanceLine();
    PlaceStarterLetters();
    PuzzleScore = kStartingScore;
    board.UnderlnCaption.clear();
    RefreshDisplay();
    // a later set-up in the same event decides what the player is told
    pendingDamagedPuzzle_.reset();
    if (lastRecordDamaged_) pendingDamagedPuzzle_ = state_.CurrentPuzzle + 1;
}

void Game::ParsePuzzleRecord() {
    const std::string record = fetchRecord_ ? fetchRecord_() : std::string();
    // slots of an earlier puzzle would otherwise colour the bar of an empty board
    Lines = PuzzleLines{};
    LineCount = 0;
    // a record that would hang the scrambling or the starter letters, or solve itself at
    // set-up, is shown as an empty board like a vanished pack's
    lastRecordDamaged_ = !record.empty() && !RecordFaults(record, RecordRules::Playable).empty();
    // With LineCount left at 0, CurrentLine is not below it after the set-up, so letters, guesses
    // and reveals score nothing on the empty board.
    if (lastRecordDamaged_) return;
    // The qualifier is needed: inside the class the plain name means this member function, not the
    // free parser.
    quorix::ParsePuzzleRecord(record, Lines, LineCount);
}

void Game::PlaceStarterLetters() {
    if (state_.GameType != kHidden || !state_.ShowStarterLetters) return;
    const int saved = CurrentLine;
    const int lastMiddle = std::min<int>(LineCount - 1, kMaxLines);
    for (int k = lastMiddle; k >= 2; --k) {
        CurrentLine = k;
        if (k == 2) ShowLetterButtons(true);
        const std::string text = Unspread(Lines[k].Answer);
        if (!HasCharOutside(text, kFixedCharacters)) continue;  // nothing a starter letter could be
        const char first = PickRandomChar(text, kFixedCharacters);
        HideLetterButton(first);
        ApplyLetter(k, first);
        // Counted after the first letter is in, so its repeats count too. On a 7-character line
        // without fixed characters, a letter occurring once leads to a second starter; one
        // occurring twice does not.
        const std::size_t shown = ShownCharacters(Lines[k].Display).size();
        if (WantsSecondStarterLetter(text.size(), shown)) {
            std::string excluded(kFixedCharacters);
            excluded += first;
            if (HasCharOutside(text, excluded)) {
                const char second = PickRandomChar(text, excluded);
                HideLetterButton(second);
                ApplyLetter(k, second);
            }
        }
    }
    CurrentLine = saved;
}

// --- Line display ------------------------------------------------------------------------

void Game::BuildLineDisplays() {
    const int count = std::min<int>(LineCount, kMaxLines);
    if (count < 1) return;
    Lines[1].Display = Lines[1].Answer;
    Lines[count].Display = Lines[count].Answer;
    for (int i = 2; i <= count - 1; ++i) {
        PuzzleLine& line = Lines[i];
        const std::string& answer = line.Answer;
        if (state_.GameType == kHidden) {
            line.Display = answer;
            for (char& c : line.Display)
                if (!IsFixedCharacter(c)) c = '_';
            continue;
        }
        line.Display = answer;
        if (!CanScramble(answer)) continue;  // no other arrangement exists: drawing would never end
        while (line.Display == answer) {
            std::string pool = answer;
            std::string result;
            result.reserve(answer.size());
            // Takes a random character out of the first j and fills its gap with the j-th. For
            // "abc" with draws 1 and 1: 'a' is taken and the pool starts "cb", then 'c' is taken,
            // and the 'b' left over makes "acb".
            for (int j = static_cast<int>(answer.size()); j >= 2; --j) {
                const int r = RandomUpTo(j);
                result += pool[r - 1];
                pool[r - 1] = pool[j - 1];
            }
            if (!answer.empty()) result += pool[0];
            line.Display = result;
            // This has to happen on plain text: after SpreadLines a search for the blank would
            // also find the filler blanks.
            for (const char fixed : kFixedPlacingOrder)
                if (answer.find(fixed) != std::string::npos) ApplyLetter(i, fixed);
        }
    }
}

void Game::SpreadLines() {
    const int count = std::min<int>(LineCount, kMaxLines);
    for (int i = 1; i <= count; ++i) {
        Lines[i].Answer = Spread(Lines[i].Answer);
        Lines[i].Display = Spread(Lines[i].Display);
    }
}

void Game::RefreshDisplay() {
    for (int n = 1; n <= kMaxLines; ++n) {
        if (n <= LineCount) {
            board.WordCaption[n] = Lines[n].Display;
            board.WordColour[n] = Lines[n].Relation == "A" ? kAntonymText : kSynonymText;
        } else {
            board.WordCaption[n].clear();
        }
    }
    board.LttrsCaption = state_.GameType == kHidden ? kHiddenPrompt : kScrambledPrompt;
    board.ScoreCaption = ScoreCaption(PuzzleScore);
    board.PuzzNumCaption = "Puzzle # " + std::to_string(static_cast<long long>(state_.CurrentPuzzle) + 1);
    FocusGuess();
}

void Game::HideShownLetterButtons() {
    for (const char c : ShownCharacters(LineAt(CurrentLine).Display))
        if (!IsFixedCharacter(c)) HideLetterButton(c);
}

char Game::PickRandomChar(const std::string& text, std::string_view excluded) {
    if (!HasCharOutside(text, excluded)) return '\0';
    for (;;) {
        const char c = text[static_cast<std::size_t>(RandomUpTo(static_cast<int>(text.size())) - 1)];
        if (excluded.find(c) == std::string_view::npos) return c;
    }
}

int Game::RandomUpTo(int n) {
    if (n < 1) return 1;
    const double r = random_.Next();
    const auto drawn = static_cast<long long>(std::floor(r * n + 1));
    // rounding of r * n + 1 must never leave 1..n, whatever the generator answers
    return static_cast<int>(std::clamp<long long>(drawn, 1, n));
}

// --- Applying a letter -------------------------------------------------------------------

void Game::ApplyLetter(int line, char letter) {
    PuzzleLine* target = LineSlot(line);
    if (!target) return;
    const std::string& answer = target->Answer;
    std::string display = target->Display;
    if (display.size() < answer.size()) display.resize(answer.size(), '_');  // never shorter than its answer
    const bool hidden = state_.GameType == kHidden;
    // Hidden lines fill in every place of the letter. Scrambled lines swap: for "cab" shown as
    // "bca", the 'a' belongs at index 1 and is found at 2, so the 'c' standing at 1 moves to 2 and
    // the line reads "bac".
    for (auto p = answer.find(letter); p != std::string::npos; p = answer.find(letter, p + 1)) {
        if (hidden) {
            display[p] = letter;
            continue;
        }
        // the marker keeps a placed copy from being found again by the next pass
        const auto q = display.find(letter);
        const char displaced = display[p];
        display[p] = kMarker;
        if (q != std::string::npos && q != p) display[q] = displaced;
    }
    if (!hidden) std::replace(display.begin(), display.end(), kMarker, letter);
    target->Display = std::move(display);
}

void Game::ShowLetterButtons(bool visible) {
    board.SolvedVisible = !visible;
    board.LttrsVisible = visible;
    board.LetterVisible.fill(visible);
}

void Game::ShowUnderline() {
    if (state_.GameType == kHidden) return;
    std::string underline;
    // One mark per byte keeps the caption in step with the spread line: "c a t " with the buttons
    // c and t hidden gives "_   _ ".
    for (const char c : LineAt(CurrentLine).Display) {
        // only a lowercase letter is ever moved into place by its button: a capital, a digit or
        // a sign is not marked even when a button of the same name is hidden
        const bool placed = c >= 'a' && c <= 'z' && !board.LetterVisible[LetterButtonIndex(c)];
        underline += placed ? '_' : ' ';
    }
    board.UnderlnCaption = std::move(underline);
}

// --- Letter selection --------------------------------------------------------------------

void Game::SelectLetter(char letter, bool hideButton) {
    if (CurrentLine >= LineCount) return;
    PuzzleLine* line = LineSlot(CurrentLine);
    if (!line) return;
    if (hideButton) HideLetterButton(letter);
    // scored before anything moves, once however often the letter occurs
    UpdtScore(line->Answer.find(letter) != std::string::npos ? ScoreEvent::LetterInWord
                                                             : ScoreEvent::LetterNotInWord);
    ApplyLetter(CurrentLine, letter);
    // Must precede AdvanceLine: on reaching the last line that hides all letter buttons, and an
    // underline drawn afterwards would mark every lowercase letter of the final line.
    if (state_.GameType != kHidden) ShowUnderline();
    if (line->Display == line->Answer) AdvanceLine();
    board.GuessText.clear();
    RefreshDisplay();
}

// --- Scoring -----------------------------------------------------------------------------

void Game::UpdtScore(ScoreEvent event) {
    const PuzzleLine& line = LineAt(CurrentLine);
    const bool hidden = state_.GameType == kHidden;
    // Half the spread size is the character count. Six characters give a value of 9 on a hidden
    // line and 10 on a scrambled one (54 / 5, rounded down).
    const long long length = static_cast<long long>(line.Answer.size() / 2);
    const long long value = std::min<long long>(hidden ? length * 3 / 2 : length * 9 / 5, kMaxLetterValue);
    long long right = 0;
    if (event == ScoreEvent::RightGuess || event == ScoreEvent::WordRevealed) {
        const std::string shown = Unspread(line.Display);
        const std::string answer = Unspread(line.Answer);
        for (std::size_t i = 0; i < shown.size() && i < answer.size(); ++i)
            if (shown[i] == answer[i]) ++right;
    }
    // For "stream" shown as "s___a_" two places match, so four are missing: a right guess earns 4
    // * (25 - 6) = 76 on a hidden line, and a reveal costs the same 76.
    const long long missing = length - right;
    switch (event) {
    case ScoreEvent::LetterInWord:
        // A hit on a six-character line earns 25 - 9 = 16 when hidden; when scrambled, having a
        // letter placed costs 25 - 6 = 19.
        PuzzleScore += hidden ? 25 - value : -(25 - length);
        break;
    case ScoreEvent::LetterNotInWord:
        if (hidden) PuzzleScore -= 5 + value;
        host_.Beep();
        break;
    case ScoreEvent::RightGuess:
        PuzzleScore += missing * (hidden ? 25 - length : 25 - value);
        break;
    case ScoreEvent::WrongGuess:
        PuzzleScore -= kWrongGuessCost;
        host_.Beep();
        break;
    case ScoreEvent::WordRevealed:
        PuzzleScore -= missing * (25 - length);
        break;
    }
    // A wrong guess is not followed by RefreshDisplay, so the caption has to be renewed here.
    board.ScoreCaption = ScoreCaption(PuzzleScore);
}

// --- Hall of Fame ------------------------------------------------------------------------

void Game::CheckHallOfFame() {
    auto& table = state_.TopScoreTable;
    const int pos = FameRow(table, PuzzleScore);
    if (pos < 0) return;
    MakeFameRoom(table, pos);
    const std::string name = AskFameName();
    table[pos].Score = std::to_string(PuzzleScore);
    table[pos].Name = name;
    state_.NewTopScores.push_back(table[pos]);
    host_.ShowFame();
}

// OneLine comes before Trim, so a line break at either end has become a blank that Trim can
// remove. Cancel gives an empty name, and the entry is kept without one.
std::string Game::AskFameName() {
    // a name pasted over several lines would become several forged rows of the file
    return Trim(OneLine(host_.InputBox(std::string(kFameTitle), std::string(kFamePrompt))));
}

// --- Advancing and completing ------------------------------------------------------------

void Game::AdvanceLine() {
    board.GuessText.clear();
    ++CurrentLine;
    board.PtrColour = LineAt(CurrentLine).Relation == "A" ? kAntonymBar : kSynonymBar;
    board.UnderlnCaption.clear();
    if (CurrentLine == LineCount) {
        CompletePuzzle();
        return;
    }
    ShowLetterButtons(true);
    if (state_.GameType == kHidden && state_.ShowStarterLetters) HideShownLetterButtons();
}

void Game::CompletePuzzle() {
    // Brings the finished board to the window before the Hall of Fame can open its modal dialogs.
    // The score must be final on entry, as CheckHallOfFame places it at once.
    RefreshDisplay();
    host_.RepaintNow();
    ShowLetterButtons(false);
    CheckHallOfFame();
}

// --- Moving between puzzles --------------------------------------------------------------

void Game::hscrPuzzChange() {
    NoticeScope scope(*this);
    // SetUpPuzzle works on the puzzle named in the state, so the new position is stored there
    // first; whatever was done on the puzzle in hand is lost.
    state_.CurrentPuzzle = board.PuzzValue;
    SetUpPuzzle();
}

}  // namespace quorix
