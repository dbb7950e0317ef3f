#pragma once
// What a screen reader hears on the game window: the names of the lines and of the puzzle
// selector, the announcement after each thing the player does, and the accessible interfaces
// that give the window its role and its children in reading order.
//
// An announcement goes through `Announcer`, an object of the notification role that a screen
// reader speaks without moving the focus. The platform bridge ignores Qt's alert event, so a new
// announcement is told the ways it does carry: the object's text changes (text-changed delete and
// insert), its name changes, and it is shown afresh (state-changed showing). A screen reader
// speaks a notification shown afresh with its role before it ("notification Right! ..."), unless
// the notification stands in a status bar: the announcer therefore sits in one of its own.

#include <QAccessibleWidget>
#include <QList>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>

#include "Game.h"

namespace quorix::screens {

// A window read in the order it names: its children are what Window::AccessibleChildren()
// answers, top to bottom and without the decorations.
template <class Window>
class ReadingOrderAccessible : public QAccessibleWidget {
public:
    ReadingOrderAccessible(Window* window, QAccessible::Role role) : QAccessibleWidget(window, role) {}

    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = Children();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        return static_cast<int>(Children().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> Children() const { return static_cast<const Window*>(object())->AccessibleChildren(); }
};

// The characters of a line as spoken, one by one: "_" is "blank", a blank "space".
QString SpokenCharacters(std::string_view plain);

// The accessible name of line n: "Line 2 of 4, current line, synonym of the line above,
// 5 letters: blank a blank blank blank"; empty for a slot the puzzle does not use.
QString LineName(const Game& game, int n);

// The letters of a hidden line as spoken, from its display in plain form: ", all hidden" when no
// letter shows and the line has no fixed character, otherwise ": " and the pattern, a run of
// hidden letters told by its length ("l, 3 hidden, e"; "3 hidden, hyphen, 5 hidden").
QString HiddenPattern(std::string_view plain);

// What a move to a puzzle tells, on every move, so only the first, the current and the last line:
// "Puzzle 2 of 60, 5 lines, score 200. Line 1 of 5: hot. Line 2 of 5, current line, ... Line 5 of 5, ...".
QString PuzzleSummary(const Game& game);
// The same with every line of the puzzle, for the player who asks.
QString EveryLine(const Game& game);
// Where the player is: "Line 3 of 5, antonym of hot, 4 letters: c, 3 hidden. Score 236.",
// or that the puzzle is solved.
QString WhereAmI(const Game& game);

// The letter buttons still shown, runs of three or more by their ends:
// "Not yet used: a to d, f, h to z."; on a solved puzzle, that it is solved.
QString UnusedLetters(const Game& game);

// The Hall of Fame row that the score just entered, as spoken.
QString FameEntryAnnouncement(const SharedState& state, long long score);

enum class PlayerAction { Letter, Guess, Reveal, Move };

// What the player needs to know of the game before an action, to tell what the action did.
struct GameBefore {
    int CurrentLine = 0;
    int LineCount = 0;
    long long PuzzleScore = 0;
    int CurrentPuzzle = 0;
    std::string CurrentDisplay;  // spread form
    std::string Guess;
    PuzzleLines Lines{};
};
GameBefore Remember(const Game& game);

// What the action did, or an empty text when it changed nothing the player could hear.
QString Announcement(PlayerAction action, char letter, const GameBefore& before, const Game& game);

// The status bar that holds an announcer; it draws nothing and takes no input.
class AnnouncementBar : public QWidget {
    Q_OBJECT

public:
    explicit AnnouncementBar(QWidget* parent);
};

// The object that says what happened. Its only content is the last announcement; it draws
// nothing and takes no input. It places itself in an `AnnouncementBar` made on `parent`.
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget* parent);
    AnnouncementBar* Bar() const { return static_cast<AnnouncementBar*>(parentWidget()); }
    void Say(const QString& text);
    const QString& Text() const { return text_; }

signals:
    // After the accessibility events of an announcement have gone out.
    void Announced(const QString& text);

private:
    QString text_;
};

// Installs, once, the accessible interfaces of the game and intro windows, the puzzle selector
// and the announcer. Must run before any of them is first asked for its interface.
void InstallAccessibleInterfaces();

}  // namespace quorix::screens
