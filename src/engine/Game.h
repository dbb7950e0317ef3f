#pragma once
// The rules and state of the puzzle on the game window, with a plain-data picture (`Board`) of
// everything the window's controls show. The window forwards each control event to one method
// here and then copies `board` onto its widgets; what the engine cannot do itself goes through
// `GameHost`. No Qt in here.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Notifier.h"
#include "PuzzleRecord.h"
#include "PuzzleSnapshot.h"
#include "Random.h"
#include "SharedState.h"

namespace quorix {

struct Rgb {
    int Red = 0;
    int Green = 0;
    int Blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kAntonymText{185, 0, 0};
inline constexpr Rgb kSynonymText{0, 64, 0};
inline constexpr Rgb kAntonymBar{255, 210, 210};
inline constexpr Rgb kSynonymBar{210, 255, 210};

enum class ScoreEvent { LetterInWord = 1, LetterNotInWord = 2, RightGuess = 3, WrongGuess = 4, WordRevealed = 5 };

inline constexpr int kLetterCount = 26;

// The texts the engine puts on the window or in its notices.
inline constexpr std::string_view kHiddenPrompt = "Guess a letter...";
inline constexpr std::string_view kScrambledPrompt = "Select letter to be positioned correctly...";
inline constexpr std::string_view kSolvedCaption =
    "Puzzle solved!  Double-click on the playing field above to go to the next puzzle.";
inline constexpr std::string_view kFirstPuzzleNotice = "You are already at the first puzzle.";
inline constexpr std::string_view kPublisherAddress = "https://puzzles.brindlewick.example/";
inline constexpr std::string_view kFameTitle = "Hall of Fame";
inline constexpr std::string_view kFamePrompt =
    "Congratulations! You just made the Hall of Fame.\r"
    "Please enter your name below (25 characters max).";

// What the game window's controls show. Texts are single bytes.
struct Board {
    std::array<std::string, kLineSlots> WordCaption{};  // word1..word8 at [1..8]
    std::array<Rgb, kLineSlots> WordColour = [] {
        std::array<Rgb, kLineSlots> c{};
        c.fill(kSynonymText);
        return c;
    }();
    // lblPtr and lblUnderln stand behind the current line (Game::CurrentLine); the window places them.
    std::optional<Rgb> PtrColour;  // nullopt: the system window colour it has before any line
    std::string UnderlnCaption;
    std::array<bool, kLetterCount> LetterVisible = [] {
        std::array<bool, kLetterCount> v{};
        v.fill(true);
        return v;
    }();  // cmda..cmdz at [0..25]
    bool LttrsVisible = true;
    bool SolvedVisible = false;
    std::string LttrsCaption;
    std::string ScoreCaption = "Score: ";
    std::string PuzzNumCaption = "Puzzle # 1";
    std::string GuessText;
    int PuzzValue = 0;
    int PuzzMax = 32767;  // never set before the first activation: larger than any puzzle number
    bool OverlayInFront = false;
    int FocusRequests = 0;  // grows by one each time the keyboard focus goes into txtGuess
};

// The window's side of the engine. ShowMessage (from Notifier) is a modal box titled "Quorix".
class GameHost : public Notifier {
public:
    virtual void Beep() = 0;
    // A modal input dialog with an empty one-line field, OK and Cancel. Returns the text as
    // typed, or an empty text for Cancel or the close box.
    virtual std::string InputBox(const std::string& title, const std::string& prompt) = 0;
    // Opens the Hall of Fame window modally and returns when the player has closed it.
    virtual void ShowFame() = 0;
    // Copies the board onto the window and repaints it at once.
    virtual void RepaintNow() = 0;
    // The puzzle has just been solved, before the Hall of Fame is asked: the score is final.
    virtual void PuzzleSolved() {}
};

// The record of state.CurrentPuzzle, as FetchPuzzleRecord answers it.
using RecordSource = std::function<std::string()>;

class Game {
public:
    Game(SharedState& state, RecordSource fetchRecord, GameHost& host, RandomSource& random);

    // --- Events of the game window -------------------------------------------------------
    // Activate: the first-run set-up while FirstActivation is set; later activations change nothing.
    void Activate();
    void LetterClick(char letter);          // cmda..cmdz Click
    void SetGuessText(std::string text);    // the player edited txtGuess
    void cmdCheckClick();
    void cmdRevealClick();
    void OverlayMouseDown(int button);      // 1 left, 2 right, 4 middle
    void OverlayDblClick();
    // The player moved hscrPuzz (click, drag or keys). Runs its Change handling when the value
    // differs from the board's.
    void SetPuzzValue(int value);
    // Click of cmdOpts after frmOptions closed: compares with the values from before the window
    // opened and indexes the new pack (through `buildPuzzleIndex`) or sets the puzzle up again.
    void OptionsClosed(bool oldGameType, bool oldShowStarterLetters, const std::string& oldPackName,
                       const std::function<void()>& buildPuzzleIndex);
    void FocusGuess();                      // put the keyboard focus into txtGuess
    // Goes to puzzle `puzzle` of pack `packName`, indexing that pack first (through
    // `buildPuzzleIndex`) when it is not the current one, as a change of pack in the options does.
    // On the puzzle already in play nothing is set up again: the player keeps what was done.
    void GoToPuzzle(const std::string& packName, int puzzle, const std::function<void()>& buildPuzzleIndex);

    // --- The puzzle in hand across runs -----------------------------------------------------
    // What the board holds now; nullopt when no puzzle is in play (an empty or damaged board).
    std::optional<PuzzleSnapshot> Snapshot() const;
    // Puts a snapshot back over the puzzle just set up. Refused (false, nothing changed) unless it
    // is of this pack, puzzle, record and options, and every line could have been reached by play.
    bool Restore(const PuzzleSnapshot& snapshot);
    // The first activation restores this after its set-up, when it still fits.
    void ResumeAtFirstActivation(PuzzleSnapshot snapshot) { resume_ = std::move(snapshot); }
    // Whether the first activation put the puzzle in hand back.
    bool Resumed() const { return resumed_; }

    // --- Operations ----------------------------------------------------------------------
    void FirstRunSetUp();
    void ClampCurrentPuzzle();
    void SetUpPuzzle();
    void ParsePuzzleRecord();
    void PlaceStarterLetters();
    void BuildLineDisplays();
    void SpreadLines();
    void RefreshDisplay();
    void HideShownLetterButtons();
    // Draws positions until their character is not excluded. When every character is excluded
    // no draw could end: it answers '\0' without drawing.
    char PickRandomChar(const std::string& text, std::string_view excluded);
    int RandomUpTo(int n);  // floor(r * n + 1), r uniform in [0, 1); 1 for n below 1
    void ApplyLetter(int line, char letter);
    void ShowLetterButtons(bool visible);
    void ShowUnderline();
    void SelectLetter(char letter, bool hideButton);
    void UpdtScore(ScoreEvent event);
    void CheckHallOfFame();
    std::string AskFameName();
    // While the name dialog is open, a row of the table waits for the name.
    bool AskingFameName() const { return fameRowAsked_ >= 0; }
    // Fills the waiting row as the dialog's answer would: the game that ends while the dialog is
    // open keeps the entry with the name typed so far, as Cancel keeps it with none.
    void EnterFameName(const std::string& typed);
    void AdvanceLine();
    void CompletePuzzle();
    void hscrPuzzChange();

    // --- Game state ------------------------------------------------------------------------
    PuzzleLines Lines{};
    std::int16_t LineCount = 0;
    int CurrentLine = 0;
    long long PuzzleScore = 0;
    std::int16_t OverlayButton = 0;
    Board board;

    SharedState& State() { return state_; }
    const SharedState& State() const { return state_; }
    // Whether the last set-up found a record that cannot be played (and showed an empty board).
    bool LastRecordDamaged() const { return lastRecordDamaged_; }

private:
    // The notice about a damaged puzzle waits until the outermost operation ends, so that the
    // double set-up of a pack change tells it once and the modal box never interrupts a set-up.
    class NoticeScope;
    friend class NoticeScope;
    void ShowPendingNotice();

    // Line i, or an empty line outside the slots: the line numbers of the operations come
    // from the state, which a caller may have set to anything.
    PuzzleLine* LineSlot(int i);  // nullptr outside 1..8
    const PuzzleLine& LineAt(int i) const;
    void HideLetterButton(char c);
    // The selector behaves like a scroll bar: its value stays within 0..PuzzMax, and a value
    // that changes runs the Change handling.
    void SetSelectorValue(int value);
    void SetSelectorMax(int maximum);

    SharedState& state_;
    RecordSource fetchRecord_;
    GameHost& host_;
    RandomSource& random_;
    int noticeDepth_ = 0;
    int fameRowAsked_ = -1;
    std::optional<int> pendingDamagedPuzzle_;  // the puzzle number shown to the player
    bool lastRecordDamaged_ = false;
    std::uint64_t recordDigest_ = 0;
    std::optional<PuzzleSnapshot> resume_;
    bool resumed_ = false;
};

// Text operations of the engine that need no game state.
std::string Spread(std::string_view plain);
std::string Unspread(std::string_view spread);
std::string ShownCharacters(std::string_view display);
// Outside 1..length of `text` nothing is replaced.
std::string ReplaceAt(std::string_view text, int position, std::string_view replacement);

// "Score: " with one sign position: a blank for zero and above, a minus sign below zero.
std::string ScoreCaption(long long score);
// The index of a character's letter button (0 for cmda), found regardless of case; -1 when
// the character has no button (digits, punctuation, bytes above 127).
int LetterButtonIndex(char c);
// The notice for a left double-click on the last puzzle of the pack `packName`.
std::string EndOfPackNotice(std::string_view packName);
// The notice for a puzzle (1-based, as the player counts) whose record cannot be played.
std::string DamagedPuzzleNotice(int puzzleNumber);

}  // namespace quorix
