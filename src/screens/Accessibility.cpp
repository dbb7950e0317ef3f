/*
 * Puts the state of a game into short English sentences and hands them to screen readers through
 * Qt's accessibility classes. The text functions read a Game and change nothing. For an action,
 * Remember must copy the state before it and Announcement then compares that copy with the game as
 * it is afterwards; an empty string means there is nothing to tell. Announcer::Say keeps the text
 * and sends the events, upon which a screen reader asks AnnouncerAccessible for it. GameInterfaces
 * chooses the accessible class of each widget and takes effect once InstallAccessibleInterfaces
 * has registered it.
 */
#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>
#include <QStringList>
#include <algorithm>

#include "KeyTable.h"
#include "ScreenKit.h"
#include "Text.h"
#include "frmQuorix.h"

namespace quorix::screens {

namespace {

QString Score(long long score) { return QStringLiteral("score %1").arg(score); }

QString Letters(int count) {
    return count == 1 ? QStringLiteral("1 letter") : QStringLiteral("%1 letters").arg(count);
}

// Takes unspread text. Blanks and hyphens do not count, so "ice-cream" has 8 letters.
int LetterCount(std::string_view plain) {
    return static_cast<int>(std::count_if(plain.begin(), plain.end(), [](char c) { return !IsFixedCharacter(c); }));
}

// Any relation but "A" reads as a synonym, an empty one too.
QString Relation(const PuzzleLine& line) {
    return line.Relation == "A" ? QStringLiteral("antonym") : QStringLiteral("synonym");
}

// The stored answer is spread, its characters on the even positions, and would be read letter by
// letter; unspread and trimmed it is spoken as a word.
QString Word(const PuzzleLine& line) { return FromLatin1(Trim(Unspread(line.Answer))); }

// Both texts are in the spread form, so they compare directly; a line counts as known once nothing
// in it differs from the answer.
bool Whole(const PuzzleLine& line) { return line.Display == line.Answer; }

// Lines count from 1 and the first and last are not played: with 5 lines the current line is 2, 3
// or 4 during play, and 5 means the puzzle is solved.
bool Playing(const Game& game) { return game.CurrentLine >= 2 && game.CurrentLine < game.LineCount; }

// The letters of the current Scrambled line that already stand in their places, with their
// places counted as the player counts them, blanks and hyphens included: "c at 1, t at 3". The
// underline row marks them.
QString PlacedLetters(const Game& game, const PuzzleLine& line) {
    // The underline row is spread like the line, so one index serves both. Either may be the
    // shorter, hence the two bounds in the loop. Every second position is a character: p = 4 is
    // the third one, told as 4 / 2 + 1 = 3.
    const std::string& underline = game.board.UnderlnCaption;
    QStringList placed;
    for (std::size_t p = 0; p < line.Display.size() && p < underline.size(); p += 2)
        if (underline[p] == '_')
            placed << QStringLiteral("%1 at %2").arg(QLatin1Char(line.Display[p])).arg(p / 2 + 1);
    return placed.join(QStringLiteral(", "));
}

// A fixed character by its name; any other character as itself.
QString FixedName(char c) {
    // Blanks and punctuation get words because a screen reader may pass over the bare characters
    // in silence.
    switch (c) {
    case ' ': return QStringLiteral("space");
    case '-': return QStringLiteral("hyphen");
    case ';': return QStringLiteral("semicolon");
    // The cast keeps Latin-1 codes above 127 right where char is signed; without it they would
    // turn negative and give another character.
    default: return QString(QChar(static_cast<unsigned char>(c)));
    }
}

// "5 letters, all hidden", "5 letters: l, 3 hidden, e", or for a Scrambled line
// "5 letters, scrambled: r a g l e".
QString LineContent(const Game& game, int n) {
    // The index is not checked here: callers pass a line number from 1 that lies within the
    // puzzle.
    const PuzzleLine& line = game.Lines[n];
    if (Whole(line)) return Word(line);
    const std::string answer = Unspread(line.Answer);
    // Counted from the answer, so the number is the same however much of the line is hidden or out
    // of order.
    QString text = Letters(LetterCount(answer));
    const std::string display = Unspread(line.Display);
    if (game.State().GameType == kScrambled) {
        text += QStringLiteral(", scrambled: ") + SpokenCharacters(display);
        // The underline row belongs to the current line; set against another line it would name
        // places that mean nothing there.
        if (n == game.CurrentLine) {
            const QString placed = PlacedLetters(game, line);
            if (!placed.isEmpty()) text += QStringLiteral("; in place: ") + placed;
        }
        return text;
    }
    // HiddenPattern brings its own separator, ", " or ": ", so none is added here.
    return text + HiddenPattern(display);
}

// The first test keeps a puzzle without lines from counting as solved, since 0 >= 0 holds.
bool IsSolved(const Game& game) { return game.LineCount >= 1 && game.CurrentLine >= game.LineCount; }

QString Solved(const Game& game) {
    return QStringLiteral("Puzzle solved, %1. Control+Page Down goes to the next puzzle.").arg(Score(game.PuzzleScore));
}

// What follows a finished line: the next line, or the end of the puzzle.
QString WhatNext(const Game& game) {
    // Called after the game has moved on, so CurrentLine is already the next line and not the one
    // just finished.
    if (game.CurrentLine >= game.LineCount) return Solved(game);
    const PuzzleLine& next = game.Lines[game.CurrentLine];
    return QStringLiteral("Next line: %1, %2").arg(Relation(next), LineContent(game, game.CurrentLine));
}

// A line finished by a guess or a reveal; the end of the puzzle tells the score itself.
QString Finished(const QString& how, const PuzzleLine& line, const Game& game) {
    // In the middle of a puzzle this gives, for example, "Right! cat, score 40. Next line:
    // synonym, 5 letters, all hidden".
    QString text = how + Word(line);
    if (game.CurrentLine < game.LineCount) text += QStringLiteral(", ") + Score(game.PuzzleScore);
    return text + QStringLiteral(". ") + WhatNext(game);
}

// Compares every slot, also those past the puzzle's last line, so two puzzles of equal length
// still differ by their words.
bool SameLines(const PuzzleLines& a, const PuzzleLines& b) {
    for (int n = 0; n < kLineSlots; ++n)
        if (a[n].Relation != b[n].Relation || a[n].Answer != b[n].Answer || a[n].Display != b[n].Display) return false;
    return true;
}

}  // namespace

// The spaces between make a screen reader say the characters one at a time: "c_t" becomes "c blank
// t".
QString SpokenCharacters(std::string_view plain) {
    QStringList spoken;
    for (const char c : plain) spoken << (c == '_' ? QStringLiteral("blank") : FixedName(c));
    return spoken.join(QLatin1Char(' '));
}

// Gathers neighbouring hidden letters into one count: "l___e" gives ": l, 3 hidden, e" and "__-__"
// gives ": 2 hidden, hyphen, 2 hidden".
QString HiddenPattern(std::string_view plain) {
    QStringList parts;
    int hidden = 0;
    bool shown = false;
    // Called before each visible character, often with no hidden letters waiting; the test keeps
    // "0 hidden" out of the text.
    auto endRun = [&] {
        if (hidden > 0) parts << QStringLiteral("%1 hidden").arg(hidden);
        hidden = 0;
    };
    for (const char c : plain) {
        if (c == '_') {
            ++hidden;
            continue;
        }
        endRun();
        parts << FixedName(c);
        if (!IsFixedCharacter(c)) shown = true;
    }
    // Closes a run that reaches the end of the word; without it "l___" would lose its "3 hidden".
    endRun();
    // The short form needs a word with neither a shown letter nor a fixed character, as the place
    // of a hyphen or blank is worth telling even when each letter is hidden. Empty text ends here
    // too.
    if (!shown && !std::any_of(plain.begin(), plain.end(), IsFixedCharacter)) return QStringLiteral(", all hidden");
    return QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

// Gives an empty string for a number outside the puzzle; the kMaxLines test also keeps the index
// within the line table should LineCount be larger.
QString LineName(const Game& game, int n) {
    if (n < 1 || n > game.LineCount || n > kMaxLines) return {};
    QString name = QStringLiteral("Line %1 of %2").arg(n).arg(game.LineCount);
    if (n == game.CurrentLine && Playing(game)) name += QStringLiteral(", current line");
    // The first line has no line above to be related to.
    if (n >= 2) name += QStringLiteral(", %1 of the line above").arg(Relation(game.Lines[n]));
    // a hidden line's content begins with its letter count, which the list of lines goes on with
    return name + (Whole(game.Lines[n]) ? QStringLiteral(": ") : QStringLiteral(", ")) + LineContent(game, n);
}

namespace {

// The puzzle's head and the lines wanted: all of them, or only the first, the current and the last.
QString Reading(const Game& game, bool everyLine) {
    const SharedState& state = game.State();
    const QString puzzle = QStringLiteral("Puzzle %1 of %2").arg(state.CurrentPuzzle + 1).arg(state.PuzzleCount);
    // Lines past kMaxLines would come back from LineName as empty parts, so the count stops there.
    const int count = std::min<int>(game.LineCount, kMaxLines);
    if (count < 1) return puzzle + QStringLiteral(": no lines to play.");
    QStringList parts;
    parts << QStringLiteral("%1, %2 lines, %3").arg(puzzle).arg(count).arg(Score(game.PuzzleScore));
    // One condition for all the cases, so a line that is both the current and the first or last
    // wanted is told once, and the order stays top to bottom.
    for (int n = 1; n <= count; ++n)
        if (everyLine || n == 1 || n == count || (n == game.CurrentLine && Playing(game))) parts << LineName(game, n);
    return parts.join(QStringLiteral(". ")) + QLatin1Char('.');
}

}  // namespace

QString PuzzleSummary(const Game& game) { return Reading(game, false); }

QString EveryLine(const Game& game) { return Reading(game, true); }

QString WhereAmI(const Game& game) {
    if (game.LineCount < 1) return Reading(game, false);
    if (!Playing(game)) return Solved(game);
    // Playing has made sure that n is at least 2, so n - 1 below is a real line.
    const int n = game.CurrentLine;
    // The line above the current one is always solved: its word is what the relation is to.
    const PuzzleLine& above = game.Lines[n - 1];
    // Should the line above not be whole, its word is kept back rather than given away.
    const QString to = Whole(above) ? Word(above) : QStringLiteral("the line above");
    // Each arg call fills the lowest markers left, the call with three strings taking %3 to %5 at
    // once; the calls must keep the order of the markers.
    return QStringLiteral("Line %1 of %2, %3 of %4, %5. Score %6.")
        .arg(n)
        .arg(game.LineCount)
        .arg(Relation(game.Lines[n]), to, LineContent(game, n))
        .arg(game.PuzzleScore);
}

// Neighbouring letters are drawn together to keep the speech short: with a, b, c, d, f, g and k
// left it says "a to d, f, g, k".
QString UnusedLetters(const Game& game) {
    if (IsSolved(game)) return Solved(game);
    if (!Playing(game)) return {};
    QStringList runs;
    const auto& shown = game.board.LetterVisible;
    // The loop has no step of its own: each path through the body must move k on. Index 0 is the
    // letter a.
    for (int k = 0; k < kLetterCount;) {
        if (!shown[k]) {
            ++k;
            continue;
        }
        // Ends on the last visible letter of the run, so a run from k = 0 to end = 3 is four
        // letters, and a difference of 2 is already three.
        int end = k;
        while (end + 1 < kLetterCount && shown[end + 1]) ++end;
        const QChar first(static_cast<char16_t>('a' + k));
        const QChar last(static_cast<char16_t>('a' + end));
        // a run of three or more is told by its ends
        if (end - k >= 2)
            runs << QStringLiteral("%1 to %2").arg(first, last);
        else if (end > k)
            runs << first << last;
        else
            runs << first;
        k = end + 1;
    }
    if (runs.isEmpty()) return QStringLiteral("Every letter is used.");
    return QStringLiteral("Not yet used: %1.").arg(runs.join(QStringLiteral(", ")));
}

QString FameEntryAnnouncement(const SharedState& state, long long score) {
    // Scores are compared as text, which works while the table holds them as plain decimals;
    // ParseScoreLine brings those from the file into that form. A score that is not in the table
    // gives an empty string.
    const std::string wanted = std::to_string(score);
    for (int row = 0; row < kTopScoreRows; ++row) {
        const TopScoreRow& entry = state.TopScoreTable[row];
        if (entry.Score != wanted) continue;
        // an equal score goes above the rows that hold it: the first row with it is the new one
        const QString name = FromLatin1(Trim(entry.Name));
        return name.isEmpty() ? QStringLiteral("Hall of Fame entry: place %1, %2.").arg(row + 1).arg(score)
                              : QStringLiteral("Hall of Fame entry: place %1, %2, %3.").arg(row + 1).arg(name).arg(score);
    }
    return {};
}

// To be taken before the action is carried out, as the game changes its lines in place.
GameBefore Remember(const Game& game) {
    GameBefore before;
    before.CurrentLine = game.CurrentLine;
    before.LineCount = game.LineCount;
    before.PuzzleScore = game.PuzzleScore;
    before.CurrentPuzzle = game.State().CurrentPuzzle;
    if (game.CurrentLine >= 1 && game.CurrentLine <= kMaxLines) before.CurrentDisplay = game.Lines[game.CurrentLine].Display;
    // A wrong guess is told from this copy and not from the box as it stands after the action.
    before.Guess = game.board.GuessText;
    before.Lines = game.Lines;
    return before;
}

// Takes the state from Remember and the game after the action, and judges by what changed between
// them. Say ignores the empty string given when there is nothing to tell.
QString Announcement(PlayerAction action, char letter, const GameBefore& before, const Game& game) {
    // Judged from the state before: the action itself may have finished the puzzle, and its last
    // word must still be announced.
    const bool wasPlaying = before.CurrentLine >= 2 && before.CurrentLine < before.LineCount;
    const bool wasSolved = before.LineCount >= 1 && before.CurrentLine >= before.LineCount;
    static const QString kAlreadySolved = QStringLiteral("The puzzle is solved already.");
    const bool samePuzzle = before.CurrentPuzzle == game.State().CurrentPuzzle && before.LineCount == game.LineCount;
    // Within one puzzle, a changed current line is the sign that the line was finished.
    const bool advanced = samePuzzle && game.CurrentLine != before.CurrentLine;
    // The line the player was on, looked up by its old number but with its content as it is now;
    // the current line may already be the next one.
    const PuzzleLine* played =
        before.CurrentLine >= 1 && before.CurrentLine <= kMaxLines ? &game.Lines[before.CurrentLine] : nullptr;

    switch (action) {
    case PlayerAction::Letter: {
        if (!wasPlaying || !samePuzzle || played == nullptr) return {};
        const std::string answer = Unspread(played->Answer);
        // An exact comparison, so the letter must come in the same case as the answer. For
        // "letter", t gives 2.
        const int count = static_cast<int>(std::count(answer.begin(), answer.end(), letter));
        const QString shown = QString(QChar(static_cast<unsigned char>(letter)));
        QString text;
        if (count == 0)
            text = QStringLiteral("%1: not in the word").arg(shown);
        else if (game.State().GameType == kHidden)
            text = QStringLiteral("%1: %2 found").arg(shown).arg(count);
        else
            text = QStringLiteral("%1: %2 in place").arg(shown).arg(count);
        if (advanced) return text + QStringLiteral(". ") + Finished(QStringLiteral("Right! "), *played, game);
        // The line is still open: the score and what the line now shows follow the result of the
        // letter.
        return text + QStringLiteral(", ") + Score(game.PuzzleScore) + QStringLiteral(". ") +
               LineContent(game, before.CurrentLine);
    }
    case PlayerAction::Guess:
        if (wasSolved) return kAlreadySolved;
        if (!wasPlaying || !samePuzzle || played == nullptr) return {};
        if (advanced) return Finished(QStringLiteral("Right! "), *played, game);
        // The line did not advance, so a changed score is what shows that the guess was checked
        // and found wrong.
        if (game.PuzzleScore != before.PuzzleScore)
            return QStringLiteral("Wrong guess: %1, %2").arg(FromLatin1(Trim(before.Guess)), Score(game.PuzzleScore));
        // the game checks nothing for an empty box
        if (Trim(before.Guess).empty()) return QStringLiteral("No guess to check.");
        return {};
    case PlayerAction::Reveal:
        if (wasSolved) return kAlreadySolved;
        if (!wasPlaying || !samePuzzle || played == nullptr) return {};
        return Finished(QStringLiteral("Revealed: "), *played, game);
    case PlayerAction::Move:
        // A move that led nowhere stays silent. Starting the same puzzle over keeps its number but
        // can change the score or the lines, so those are compared too.
        if (samePuzzle && game.CurrentLine == before.CurrentLine && game.PuzzleScore == before.PuzzleScore &&
            SameLines(before.Lines, game.Lines))
            return {};
        return PuzzleSummary(game);
    }
    return {};
}

// --- The announcer ----------------------------------------------------------------------------

AnnouncementBar::AnnouncementBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AnnouncementBar"));
    // The bar exists for screen readers alone; it must not catch clicks or take a place in the Tab
    // order.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
}

// Puts itself inside a new AnnouncementBar, which becomes the child of the given parent; Qt's
// parent ownership then deletes the bar with the parent and the announcer with the bar.
Announcer::Announcer(QWidget* parent) : QWidget(new AnnouncementBar(parent)) {
    setObjectName(QStringLiteral("Announcer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // A screen reader passes over objects of no size; one pixel that draws nothing is not seen.
    setGeometry(0, 0, 1, 1);
    // Hidden until it first has something to say: shown with its window, an empty notification
    // is spoken all the same, and a screen reader then tells the whole window in its place.
    hide();
}

void Announcer::Say(const QString& text) {
    if (text.isEmpty()) return;
    const QString old = text_;
    // Stored before any event goes out, because a screen reader answers an event by asking for the
    // name or text, which AnnouncerAccessible takes from here.
    text_ = text;
    QAccessibleTextUpdateEvent change(this, 0, old, text_);
    if (isHidden()) {
        QAccessible::updateAccessibility(&change);
        show();  // which tells that it is shown, with the text already in place
        emit Announced(text_);
        return;
    }
    // Shown afresh, so that a repeated text is told again too.
    QAccessibleEvent hide(this, QAccessible::ObjectHide);
    // These events only report a hiding and a showing; the widget itself stays visible. The text
    // and name changes go between them, so the object reappears with its new content.
    QAccessible::updateAccessibility(&hide);
    QAccessible::updateAccessibility(&change);
    QAccessibleEvent name(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    QAccessibleEvent show(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&show);
    emit Announced(text_);
}

namespace {

// Offers the announcement both as the object's name and as readable text, since screen readers
// differ in which of the two they ask for.
class AnnouncerAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AnnouncerAccessible(Announcer* announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Qt finds the text interface through this call. The cast matters: with two base classes
        // the text part lies at another address than the object, and a void pointer cannot correct
        // that later.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return Said();
        return QAccessibleWidget::text(t);
    }

    // The text interface: read-only, no caret, no selection.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString said = Said();
        // The start is bounded first because it is the lower limit for the end. A negative end
        // means the rest: for "Right!", 2 and -1 give "ght!", and 4 and 99 give "t!".
        start = std::clamp<int>(start, 0, static_cast<int>(said.size()));
        end = end < 0 ? static_cast<int>(said.size()) : std::clamp<int>(end, start, static_cast<int>(said.size()));
        return said.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Said().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // Reports the whole text as one run without attributes.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    // Read from the widget at each call, so the interface holds no copy that could grow old. The
    // cast relies on GameInterfaces making this class for an Announcer.
    QString Said() const { return static_cast<const Announcer*>(object())->Text(); }
};


// The puzzle selector counts as the player does: puzzle 1 is the scroll bar's 0.
class PuzzleSelectorAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit PuzzleSelectorAccessible(QScrollBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        switch (t) {
        // A bar running from 0 to 9 and standing at 0 reads "Puzzle 1 of 10".
        case QAccessible::Name: return QStringLiteral("Puzzle %1 of %2").arg(Bar()->value() + 1).arg(Bar()->maximum() + 1);
        case QAccessible::Value: return QString::number(Bar()->value() + 1);
        case QAccessible::Description:
            return QStringLiteral("Puzzle selector. ") + FromLatin1(KeyLines(KeyPlace::Selector, " "));
        default: return QAccessibleWidget::text(t);
        }
    }
    QVariant currentValue() const override { return Bar()->value() + 1; }
    // Takes the player's count back to the bar's: puzzle 3 sets 2. All the values here must shift
    // by the same one, or a screen reader would set another puzzle than it reads out.
    void setCurrentValue(const QVariant& value) override { Bar()->setValue(value.toInt() - 1); }
    QVariant maximumValue() const override { return Bar()->maximum() + 1; }
    QVariant minimumValue() const override { return Bar()->minimum() + 1; }
    QVariant minimumStepSize() const override { return 1; }

private:
    QScrollBar* Bar() const { return static_cast<QScrollBar*>(object()); }
};

// Qt calls this with the name of an object's class and, if that yields nothing, with those of its
// base classes. The names are compared as full text with their namespace, so renaming or moving a
// class means changing its string here too.
QAccessibleInterface* GameInterfaces(const QString& className, QObject* object) {
    if (className == QLatin1String("quorix::screens::frmQuorix"))
        return new ReadingOrderAccessible<frmQuorix>(static_cast<frmQuorix*>(object), QAccessible::Window);
    if (className == QLatin1String("quorix::screens::Announcer"))
        return new AnnouncerAccessible(static_cast<Announcer*>(object));
    if (className == QLatin1String("quorix::screens::AnnouncementBar"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
    // The row only holds its buttons together: a screen reader passes over it to the button.
    if (className == QLatin1String("quorix::screens::LetterRow"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Client);
    if (className == QLatin1String("quorix::screens::frmQuorixIntro"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    // Asked for while it is still being built, before it has its name: the window is its parent.
    if (className == QLatin1String("QScrollBar") && qobject_cast<frmQuorix*>(object->parent()) != nullptr)
        return new PuzzleSelectorAccessible(static_cast<QScrollBar*>(object));
    // Null leaves the object to Qt's own accessible classes.
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
    // The static's initializer runs once, so calling this again does not register the factory
    // twice. Qt keeps an interface it has made for an object, so the call belongs before the first
    // one is asked for.
    static const bool installed = [] {
        QAccessible::installFactory(GameInterfaces);
        return true;
    }();
    (void)installed;
}

}  // namespace quorix::screens
