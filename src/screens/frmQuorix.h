#pragma once
// The game window. It owns the game and forwards every control event to it; after each event it
// copies the game's board onto its widgets. It is the game's host: beeps, notices, the name
// dialog, the Hall of Fame window and the immediate repaint go through here.
//
// Quit and the close box only announce themselves: the screen flow saves and closes the windows.
// Help announces that it is about to open, so that the flow can close a Help window that the intro
// window left open, and then opens Help modally.

#include <QList>
#include <QWidget>
#include <array>
#include <optional>
#include <string>

#include "Accessibility.h"
#include "DailyPuzzle.h"
#include "FileLayout.h"
#include "Game.h"
#include "Progress.h"
#include "Random.h"
#include "SharedState.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace quorix::screens {

class Backdrop;
class Dialogs;
class LetterRow;

// The three settings as the game last showed them.
struct SettingsShown {
    bool GameType = false;
    bool ShowStarterLetters = false;
    std::string PackName;
    int CurrentPuzzle = 0;
    bool operator==(const SettingsShown&) const = default;
};

class frmQuorix : public QWidget, public GameHost {
    Q_OBJECT

public:
    frmQuorix(SharedState& state, FileLayout layout, Dialogs& dialogs, RandomSource& random,
              QWidget* parent = nullptr);
    ~frmQuorix() override;

    Game& game() { return game_; }

    // The label of line n (1..8) and the button of letter c ('a'..'z', either case).
    QLabel* Word(int n) const;
    QPushButton* LetterButton(char c) const;

    // Copies the game's board onto the widgets.
    void CopyBoard();

    // The controls a screen reader meets, in reading order: unused line slots and the labels
    // that only decorate are left out.
    QList<QWidget*> AccessibleChildren() const;
    Announcer* announcer() const { return announcer_; }

    // Next and previous puzzle from the keyboard, as the double-clicks on the field do.
    void NextPuzzle();
    void PreviousPuzzle();

    // The player's progress, kept by the flow; none in a window made without it. `today` is the
    // calendar's, which tests fix.
    void SetProgress(ProgressKeeper* progress, std::function<Day()> today = LocalToday);
    // Ctrl+P: the Progress window, modal. Ctrl+D: the puzzle of the day, switching the pack to it.
    void OpenProgress();
    void GoToPuzzleOfTheDay();

    // GameHost
    void ShowMessage(const std::string& text) override;
    void Beep() override;
    std::string InputBox(const std::string& title, const std::string& prompt) override;
    void ShowFame() override;
    void RepaintNow() override;
    void PuzzleSolved() override;

    QLabel* Picture1 = nullptr;
    QScrollBar* hscrPuzz = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdOpts = nullptr;
    QPushButton* cmdFame = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdReveal = nullptr;
    QPushButton* cmdCheck = nullptr;
    LetterRow* letterRow = nullptr;
    std::array<QPushButton*, kLetterCount> cmdLetters{};  // cmda..cmdz, the row's buttons
    QLineEdit* txtGuess = nullptr;
    QLabel* lblUnderln = nullptr;
    QLabel* Overlay = nullptr;
    QLabel* lblSolved = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblPuzzNum = nullptr;
    QLabel* lblLttrs = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblScore = nullptr;
    QLabel* Label1 = nullptr;
    std::array<QLabel*, kLineSlots> words{};  // word1..word8 at [1..8]
    QLabel* lblPtr = nullptr;
    QLabel* Label4 = nullptr;
    // "Solved before, best 257" in the free band under the buttons, shown on moving to a puzzle
    // solved in an earlier visit.
    QLabel* lblBest = nullptr;

signals:
    void QuitRequested();
    void CloseBoxPressed();
    void HelpOpening();
    // A new Hall of Fame entry or Clear Scores: the flow saves the table at once.
    void TopScoresChanged();
    // The game type, the pack or the puzzle changed: the flow saves the settings at once.
    void SettingsChanged();
    // A puzzle was solved and recorded: the flow saves the progress at once.
    void ProgressChanged();

protected:
    bool event(QEvent* event) override;
    void setVisible(bool visible) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MoveAsDoubleClick(int button);
    void Activate();
    void cmdOptsClick();
    void cmdFameClick();
    void cmdHelpClick();
    void UpdateLineDescriptions();
    void UpdateSelectorName();
    void UpdateRelationMarks();
    bool OverlayToolTip(QEvent* event);
    // An action remembers the game before it and, when it ends or a box opens, tells what it did.
    void Begin(PlayerAction action, char letter = 0);
    void Announce();
    SettingsShown ShownSettings() const;
    void NoticeSettingsChange();
    void SetUpProgressControls();
    // The move's announcement with what the progress says of the puzzle moved to, and lblBest set.
    QString WithProgressNote(QString text);
    std::optional<DailyPick> TodaysPick();

    SharedState& state_;
    FileLayout layout_;
    Dialogs& dialogs_;
    Game game_;
    SettingsShown savedSettings_;
    Backdrop* backdrop_ = nullptr;
    int focusRequestsSeen_ = 0;
    Announcer* announcer_ = nullptr;
    struct Pending {
        PlayerAction Action;
        char Letter;
        GameBefore Before;
    };
    std::optional<Pending> pending_;
    bool fameEntry_ = false;
    bool firstLookWaiting_ = false;
    bool destroying_ = false;
    QList<QWidget*> spokenChildren_;
    QString selectorName_;
    QString rowLine_;  // the line the letter row last stood for
    ProgressKeeper* progress_ = nullptr;
    std::function<Day()> today_ = LocalToday;
    std::optional<std::vector<PackSize>> shippedPacks_;  // counted once, when first asked

public:
    // Set by the flow while it closes the window itself, so that the close is not the close box.
    bool closingByFlow = false;
};

}  // namespace quorix::screens
