/*
 * Checks what a screen reader gets from the game's windows: the tree of accessible objects with
 * their names and roles, and the sentences that are announced. The main fixture opens the game
 * window on a small pack and collects the announcements in a list; reading that list empties it,
 * so tests drain it before an action whose speech they compare. Modal windows are handled by an
 * answering object that is set up before the click that opens them. Further tests take the
 * dialogs, the Hall of Fame, the intro and Help one at a time, and the relation marks are checked
 * by comparing pictures of the board pixel by pixel.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QFile>
#include <QListWidget>
#include <functional>
#include <memory>

#include "Accessibility.h"
#include "PackFile.h"
#include "ScreenKit.h"
#include "ScreenTestKit.h"
#include "Session.h"
#include "Settings.h"
#include "TopScores.h"
#include "frmFame.h"
#include "frmQuorix.h"
#include "frmQuorixHelp.h"
#include "frmQuorixIntro.h"

// Failures show the texts, not their bytes.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace quorix::screens {
namespace {

using testing::FakeDialogs;
using testing::ModalAnswer;
using testing::ProgramFolder;
using testing::RecordingNotifier;

// Each string is a puzzle: two digits for the number of lines, then the lines, each ended by a
// comma. The letter before a word tells its relation to the word above, S for synonym and A for
// antonym, so "Atiny" under "Slarge" is read out as an antonym.
const std::vector<std::string> kPack = {
    "04Sbig,Slarge,Atiny,Ssmall,",
    "03Shot,Acold,Schilly,",
    "03Sdessert,Sice-cream pie,Spudding,",
};

// Line 3 is left out: a move tells the first, the current and the last line.
const QString kFirstPuzzle =
    "Puzzle 1 of 3, 4 lines, score 200. Line 1 of 4: big. Line 2 of 4, current line, synonym of the line above, "
    "5 letters, all hidden. Line 4 of 4, synonym of the line above: small.";

// Holds everything one game window needs. Opening is a step of its own and not part of SetUp, so
// that a test can choose the options or swap the pack first.
class ScreenReaderTest : public ::testing::Test {
protected:
    void SetUp() override { folder.WritePack("PuzzlePack01.dat", kPack); }

    // The order matters: the settings are stored before StartGame reads them, the scores are
    // raised after it has loaded the table, and the window is built on the finished state.
    void Open(const std::string& options = "hn") {
        state.SettingsSection = std::string(kSettingsSection);
        StoreSetting(store, state.SettingsSection, kKeyOptions, options);
        StoreSetting(store, state.SettingsSection, kKeyPuzzlePack, "PuzzlePack01.dat");
        StartGame(state, FileLayout::Portable(folder.Path()), store, notifier);
        // No score of these tests enters the Hall of Fame unless a test clears the table.
        for (TopScoreRow& row : state.TopScoreTable) row.Score = "9999";
        window = std::make_unique<frmQuorix>(state, FileLayout::Portable(folder.Path()), dialogs, random);
        // Connected before the window is shown and activated; otherwise the summary spoken at the
        // opening would be missed.
        QObject::connect(window->announcer(), &Announcer::Announced, [this](const QString& text) { said << text; });
        window->show();
        // Sent by hand, so the opening does not depend on a window system granting the focus.
        // sendEvent returns only when the event has been handled, so the opening summary is in the
        // list when Open ends.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(window.get(), &activate);
    }

    // The announcements since the last call. The announcer's accessible text is the last of them.
    QStringList Said() {
        QStringList since;
        // The swap hands over the list and leaves an empty one behind. A bare call of Said() is
        // therefore also the way to drop earlier speech.
        since.swap(said);
        if (!since.isEmpty()) {
            QAccessibleInterface* announcer = QAccessible::queryAccessibleInterface(window->announcer());
            // The announcer is asked in the two ways an assistive tool may ask, by name and
            // through the text interface, and both must give the latest sentence. With nothing new
            // said there is nothing to compare it with.
            EXPECT_EQ(announcer->role(), QAccessible::Notification);
            EXPECT_EQ(announcer->text(QAccessible::Name), since.last());
            EXPECT_EQ(announcer->textInterface()->text(0, -1), since.last());
        }
        return since;
    }

    QAccessibleInterface* Tree() const { return QAccessible::queryAccessibleInterface(window.get()); }
    QString Name(QWidget* widget) const { return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name); }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Empties the box and the game's own guess text, so that an earlier guess cannot mix with the
    // new one, and then enters the text key by key as a player would.
    void Type(const QString& text) {
        window->txtGuess->clear();
        window->game().SetGuessText("");
        QTest::keyClicks(window->txtGuess, text);
    }
    QStringList LineNames() const {
        QStringList names;
        // Goes through every line slot of the window and keeps the ones the tree holds. For a slot
        // that is not in use indexOfChild gives -1, so a puzzle of four lines yields four names.
        for (int n = 1; n <= kMaxLines; ++n)
            if (Tree()->indexOfChild(QAccessible::queryAccessibleInterface(window->Word(n))) >= 0)
                names << Name(window->Word(n));
        return names;
    }

    QStringList said;
    ProgramFolder folder;
    SharedState state;
    MemorySettingsStore store;
    RecordingNotifier notifier;
    FakeDialogs dialogs;
    // A fixed source of random numbers gives the same scrambles on every run.
    FixedRandomSource random{7};
    // Declared last and so destroyed first: the window was built on the state, dialogs and random
    // source above, and its announcements go to the list above.
    std::unique_ptr<frmQuorix> window;
};

// Compares the direct children of the window in order, as a list from the top (head) and one from
// the bottom (tail), then looks inside the letter row and the status bar.
TEST_F(ScreenReaderTest, TreeReadsTheWindowTopToBottomWithoutDecorations) {
    Open();
    QAccessibleInterface* tree = Tree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->role(), QAccessible::Window);
    EXPECT_EQ(tree->text(QAccessible::Name), "Quorix");

    std::vector<std::pair<QAccessible::Role, QString>> children;
    QList<QObject*> objects;
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface* child = tree->child(i);
        ASSERT_NE(child, nullptr);
        // The way down and the way back must agree, since a screen reader moves from a parent to a
        // child and from a child to its parent and neighbours.
        EXPECT_EQ(tree->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), tree);
        children.emplace_back(child->role(), child->text(QAccessible::Name));
        // Kept for the check further down that no decoration is among the children.
        objects << child->object();
    }
    const std::vector<std::pair<QAccessible::Role, QString>> head = {
        {QAccessible::StaticText, "Puzzle # 1"},
        {QAccessible::Slider, "Puzzle 1 of 3"},
        {QAccessible::StaticText, "Score: 200"},
        {QAccessible::StaticText, "Line 1 of 4: big"},
        {QAccessible::StaticText,
         "Line 2 of 4, current line, synonym of the line above, 5 letters, all hidden"},
        {QAccessible::StaticText, "Line 3 of 4, antonym of the line above, 4 letters, all hidden"},
        {QAccessible::StaticText, "Line 4 of 4, synonym of the line above: small"},
        {QAccessible::StaticText, "Guess a letter..."},
        {QAccessible::Client, ""},  // the letter row
    };
    const std::vector<std::pair<QAccessible::Role, QString>> tail = {
        {QAccessible::StaticText, "Puzzle solved!  Double-click on the playing field above to go to the next puzzle."},
        {QAccessible::EditableText, "Your Guess"},
        {QAccessible::Button, "Check Guess"},
        {QAccessible::Button, "Reveal Word"},
        {QAccessible::Button, "Game Options"},
        {QAccessible::Button, "Top Scores"},
        {QAccessible::Button, "Help"},
        {QAccessible::Button, "Quit"},
        {QAccessible::StatusBar, ""},
    };
    // Stops the test on a wrong number of children, because the loops below reach into the list by
    // position: the tail starts at index head.size().
    ASSERT_EQ(children.size(), head.size() + tail.size());
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(children[i], head[i]) << i;
    for (std::size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(children[head.size() + i], tail[i]) << i;
    // The row holds the 26 letter buttons, a to z.
    QAccessibleInterface* row = tree->child(static_cast<int>(head.size()) - 1);
    ASSERT_EQ(row->childCount(), kLetterCount);
    for (int k = 0; k < kLetterCount; ++k) {
        QAccessibleInterface* letter = row->child(k);
        EXPECT_EQ(letter->parent(), row);
        EXPECT_EQ(row->indexOfChild(letter), k);
        EXPECT_EQ(letter->role(), QAccessible::Button);
        EXPECT_EQ(letter->text(QAccessible::Name), QStringLiteral("Letter ") + QChar('a' + k));
    }
    for (const char* decoration : {"Label1", "Label2", "Label3", "Label4", "lblPtr", "lblUnderln", "Overlay",
                                   "Picture1", "Backdrop", "word5", "word6", "word7", "word8"}) {
        SCOPED_TRACE(decoration);
        QObject* control = window->findChild<QObject*>(QLatin1String(decoration));
        // The control must exist in the window. Without this check a misspelt name would count as
        // a decoration that is rightly left out.
        ASSERT_NE(control, nullptr);
        EXPECT_FALSE(objects.contains(control));
    }
    // The solved message stands in the tree only as hidden until the puzzle is solved.
    EXPECT_TRUE(tree->child(static_cast<int>(head.size()))->state().invisible);
    // A notification outside a status bar is spoken with its role before every announcement.
    QAccessibleInterface* bar = tree->child(tree->childCount() - 1);
    ASSERT_EQ(bar->childCount(), 1);
    EXPECT_EQ(bar->child(0)->object(), window->announcer());
    EXPECT_EQ(bar->child(0)->role(), QAccessible::Notification);
    EXPECT_EQ(bar->child(0)->parent()->object(), bar->object());
}

// Follows one puzzle from its first letters to its solution and then looks at a phrase, reading
// the names of the lines after each step.
TEST_F(ScreenReaderTest, LinesTellTheirLettersAndOnlyTheCurrentOneSaysSo) {
    Open();
    // With l and e known, "large" stands as l___e, which is told as "l, 3 hidden, e".
    Click(window->LetterButton('l'));
    Click(window->LetterButton('e'));
    EXPECT_EQ(Name(window->Word(2)),
              "Line 2 of 4, current line, synonym of the line above, 5 letters: l, 3 hidden, e");
    Type("large");
    Click(window->cmdCheck);
    EXPECT_EQ(LineNames(), QStringList({
                               "Line 1 of 4: big",
                               "Line 2 of 4, synonym of the line above: large",
                               "Line 3 of 4, current line, antonym of the line above, 4 letters, all hidden",
                               "Line 4 of 4, synonym of the line above: small",
                           }));
    Click(window->cmdReveal);
    EXPECT_EQ(LineNames().filter("current line").size(), 0);  // solved: no line is played

    // A phrase: its fixed characters are told as such; the unused slot leaves the tree.
    window->hscrPuzz->setValue(2);
    // The selector counts from 0, so the value 2 is the third puzzle. "ice-cream pie" has 13
    // characters but 11 letters, 3 + 5 + 3; the hyphen and the space are told in their places and
    // not counted.
    EXPECT_EQ(LineNames(), QStringList({
                               "Line 1 of 3: dessert",
                               "Line 2 of 3, current line, synonym of the line above, 11 letters: 3 hidden, "
                               "hyphen, 5 hidden, space, 3 hidden",
                               "Line 3 of 3, synonym of the line above: pudding",
                           }));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window->hscrPuzz)->text(QAccessible::Name), "Puzzle 3 of 3");
}

TEST_F(ScreenReaderTest, ScrambledLinesTellTheirLettersAndWhichStandInPlace) {
    Open("sn");
    // The expected names are built from what the game shows, so the test does not depend on which
    // scramble the random source leads to.
    const std::string display = Unspread(window->game().Lines[2].Display);
    const QString scrambled = QStringLiteral("Line 2 of 4, current line, synonym of the line above, 5 letters, scrambled: ");
    EXPECT_EQ(Name(window->Word(2)), scrambled + SpokenCharacters(display));
    Click(window->LetterButton('l'));
    const std::string after = Unspread(window->game().Lines[2].Display);
    // "large" begins with l, so choosing l moves it to index 0, which the name tells as place 1.
    EXPECT_EQ(after[0], 'l');
    // "in place: l e" told the letters but not their places
    EXPECT_EQ(Name(window->Word(2)), scrambled + SpokenCharacters(after) + "; in place: l at 1");
    EXPECT_TRUE(Said().last().startsWith("l: 1 in place, score "));
    Click(window->LetterButton('e'));
    // The e is the fifth letter of "large". Letters in place are listed with their places, in the
    // order of the word.
    EXPECT_TRUE(Name(window->Word(2)).endsWith("; in place: l at 1, e at 5"));
}

// Plays one session in which every step starts from where the one before it ended, so the steps
// cannot be reordered. The scores show it: 200 at the start, 218 after the a, 206 after the z, and
// 156 after the wrong guess, which costs 50.
TEST_F(ScreenReaderTest, EveryActionIsAnnounced) {
    Open();
    // Checks the opening summary and empties the list, so that the first step starts with no
    // speech waiting.
    EXPECT_EQ(Said(), QStringList({kFirstPuzzle}));
    struct Step {
        const char* name;
        std::function<void()> act;
        QStringList said;
    };
    const std::vector<Step> steps = {
        {"a letter in the word", [&] { Click(window->LetterButton('a')); },
         {"a: 1 found, score 218. 5 letters: 1 hidden, a, 3 hidden"}},
        {"a letter not in it", [&] { Click(window->LetterButton('z')); },
         {"z: not in the word, score 206. 5 letters: 1 hidden, a, 3 hidden"}},
        {"an empty guess", [&] { Click(window->cmdCheck); }, {"No guess to check."}},
        {"a wrong guess",
         [&] {
             Type("lorge");
             Click(window->cmdCheck);
         },
         {"Wrong guess: lorge, score 156"}},
        {"a right guess",
         [&] {
             Type("large");
             Click(window->cmdCheck);
         },
         {"Right! large, score 236. Next line: antonym, 4 letters, all hidden"}},
        {"the letter that finishes a line",
         [&] {
             for (char c : {'t', 'i', 'n'}) Click(window->LetterButton(c));
             // Throws away what the first three letters of "tiny" caused to be said; only the
             // letter that finishes the line is compared.
             Said();
             Click(window->LetterButton('y'));
         },
         {"y: 1 found. Right! tiny. Puzzle solved, score 312. Control+Page Down goes to the next puzzle."}},
        {"nothing to reveal once solved", [&] { Click(window->cmdReveal); }, {"The puzzle is solved already."}},
        {"nothing to guess once solved",
         [&] {
             Type("tiny");
             Click(window->cmdCheck);
         },
         {"The puzzle is solved already."}},
        {"the next puzzle from the keyboard",
         [&] { QTest::keyClick(window.get(), Qt::Key_PageDown, Qt::ControlModifier); },
         {"Puzzle 2 of 3, 3 lines, score 200. Line 1 of 3: hot. Line 2 of 3, current line, antonym of the line "
          "above, 4 letters, all hidden. Line 3 of 3, synonym of the line above: chilly."}},
        {"a reveal that solves",
         [&] { Click(window->cmdReveal); },
         {"Revealed: cold. Puzzle solved, score 116. Control+Page Down goes to the next puzzle."}},
        {"the previous puzzle from the keyboard",
         [&] { QTest::keyClick(window.get(), Qt::Key_PageUp, Qt::ControlModifier); },
         {kFirstPuzzle}},
        {"no puzzle before the first: only the message box",
         [&] { QTest::keyClick(window.get(), Qt::Key_PageUp, Qt::ControlModifier); }, {}},
    };
    QApplication::setActiveWindow(window.get());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // The whole list is compared, so an extra announcement fails a step just as a missing one
        // does.
        EXPECT_EQ(Said(), step.said);
    }
    // Looked at after the whole session, so it also shows that none of the other steps opened a
    // message box.
    EXPECT_EQ(dialogs.messages, std::vector<QString>({"You are already at the first puzzle."}));
}

TEST_F(ScreenReaderTest, AGameTypeChangedInOptionsOnAnUntouchedPuzzleIsAnnounced) {
    // Fault guarded: the same line and the same score read as "nothing changed", so switching an
    // untouched puzzle to Scrambled left the player hearing nothing of the shuffled letters.
    Open();
    const QStringList hidden = Said();
    // Set up before the click, because the options window is opened and closed while the click is
    // still being handled.
    ModalAnswer options([&](QWidget* modal) {
        QTest::mouseClick(testing::Control<QRadioButton>(modal, "optScramble"), Qt::LeftButton);
        Click(testing::Control<QPushButton>(modal, "cmdReturn"));
    });
    Click(window->cmdOpts);
    // Shows that the window did open and was answered. Otherwise the checks that follow would say
    // nothing about it.
    EXPECT_EQ(options.answered, 1);
    ASSERT_EQ(state.GameType, kScrambled);
    const QStringList said = Said();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith("Puzzle 1 of 3")) << said[0].toStdString();
    // the shuffled letters of the current line are what changed
    EXPECT_NE(QStringList{said[0]}, hidden);

    // Okay with nothing changed sets nothing up and says nothing
    ModalAnswer unchanged([&](QWidget* modal) { Click(testing::Control<QPushButton>(modal, "cmdReturn")); });
    Click(window->cmdOpts);
    // The second visit differs from the first only in that no option is touched, so the silence
    // comes from the game type having stayed the same.
    EXPECT_EQ(Said(), QStringList());
}

TEST_F(ScreenReaderTest, HallOfFameEntryIsAnnouncedBeforeItsWindowOpens) {
    Open();
    // Open has set every row to 9999 to keep results out. With 100 in every row, the 216 reached
    // here goes in at place 1.
    for (TopScoreRow& row : state.TopScoreTable) row.Score = "100";
    Type("large");
    Click(window->cmdCheck);
    Said();
    // Waiting for the name question, which the game asks while the reveal below is being handled.
    dialogs.inputAnswers.push_back(QString("Ann"));
    QStringList saidBeforeFame;
    ModalAnswer fame([&](QWidget* modal) {
        // Read while the window is open, so the list holds just what was said up to then. Read
        // after the click, it could not show whether the entry was told before or after the
        // opening.
        saidBeforeFame = Said();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    Click(window->cmdReveal);
    EXPECT_EQ(fame.answered, 1);
    EXPECT_EQ(saidBeforeFame, QStringList({"Revealed: tiny. Puzzle solved, score 216. Control+Page Down goes to "
                                           "the next puzzle.",
                                           "Hall of Fame entry: place 1, Ann, 216."}));
    // Top Scores opened by the player tells no entry.
    ModalAnswer again([&](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    Click(window->cmdFame);
    EXPECT_EQ(Said(), QStringList());
}

TEST_F(ScreenReaderTest, SelectorIsReachedByTabMovedByArrowsAndCountsFromOne) {
    Open();
    // Qt gives the keyboard focus to a widget of the active window only; without this,
    // focusWidget() could be null.
    QApplication::setActiveWindow(window.get());
    window->txtGuess->setFocus();
    QTest::keyClick(window->txtGuess, Qt::Key_Backtab);
    // Shift+Tab from the guess box must lead to the selector, or the keys below would go to
    // another control.
    ASSERT_EQ(QApplication::focusWidget(), window->hscrPuzz);
    QAccessibleInterface* selector = QAccessible::queryAccessibleInterface(window->hscrPuzz);
    EXPECT_EQ(selector->text(QAccessible::Name), "Puzzle 1 of 3");
    ASSERT_NE(selector->valueInterface(), nullptr);
    // The selector itself runs from 0 to 2 for three puzzles, but through the accessible interface
    // it runs from 1 to 3, matching the name "Puzzle 1 of 3".
    EXPECT_EQ(selector->valueInterface()->currentValue().toInt(), 1);
    EXPECT_EQ(selector->valueInterface()->minimumValue().toInt(), 1);
    EXPECT_EQ(selector->valueInterface()->maximumValue().toInt(), 3);
    Said();

    // The set-up sent the focus to the guess box, so that each further move needed Shift+Tab first.
    const std::vector<std::pair<Qt::Key, int>> moves = {{Qt::Key_Right, 2}, {Qt::Key_Right, 3}, {Qt::Key_Left, 2},
                                                        {Qt::Key_Home, 1}, {Qt::Key_End, 3}};
    for (const auto& [key, puzzle] : moves) {
        SCOPED_TRACE(puzzle);
        // Sent to whichever widget has the focus, not to the selector by name, so a move that took
        // the focus away would make the next key miss.
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(window->lblPuzzNum->text(), QStringLiteral("Puzzle # %1").arg(puzzle));
        EXPECT_EQ(QApplication::focusWidget(), window->hscrPuzz);
        const QStringList said = Said();
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].startsWith(QStringLiteral("Puzzle %1 of 3, ").arg(puzzle)));
    }
    // Its name follows once the focus comes back, not while the move's announcement says it.
    window->txtGuess->setFocus();
    EXPECT_EQ(selector->text(QAccessible::Name), "Puzzle 3 of 3");

    // Sets the value as an assistive tool would, counted from one: 2 arrives in the selector as 1.
    selector->valueInterface()->setCurrentValue(2);
    EXPECT_EQ(window->lblPuzzNum->text(), "Puzzle # 2");
    EXPECT_EQ(window->hscrPuzz->value(), 1);
    // Moved from elsewhere, the selector leaves the focus to the set-up: the guess box.
    EXPECT_EQ(QApplication::focusWidget(), window->txtGuess);
}

// A run of underscores becomes its length, and any other character is told by itself or by its
// name. A text of underscores alone is "all hidden" with no number, but one space in it is enough
// to bring the runs back: "__ _" is "2 hidden, space, 1 hidden".
TEST(HiddenPatternTest, RunsOfHiddenLettersAreToldByTheirLength) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"_____", ", all hidden"},
        {"_", ", all hidden"},
        {"l___e", ": l, 3 hidden, e"},
        {"la___", ": l, a, 3 hidden"},
        {"_a___", ": 1 hidden, a, 3 hidden"},
        {"large", ": l, a, r, g, e"},
        {"___-_____ ___", ": 3 hidden, hyphen, 5 hidden, space, 3 hidden"},
        {"a;b", ": a, semicolon, b"},
        {"__ _", ": 2 hidden, space, 1 hidden"},
    };
    for (const auto& [display, spoken] : cases) {
        SCOPED_TRACE(display);
        EXPECT_EQ(HiddenPattern(display), spoken);
    }
}

class LongPuzzleTest : public ScreenReaderTest {
protected:
    // Takes the place of the base fixture's SetUp. The pack has the same file name, so Open finds
    // it without a change.
    void SetUp() override {
        folder.WritePack("PuzzlePack01.dat", {"08Sout of date,Sold-fashioned,Sbehind the times,Aup to date,"
                                              "Smodern,Snew-fangled,Anever-ending,Sperpetual,",
                                              "03Shot,Acold,Schilly,"});
    }
};

TEST_F(LongPuzzleTest, MoveTellsTheFirstCurrentAndLastLineAndTheRestOnRequest) {
    Open();
    const QString summary =
        "Puzzle 1 of 2, 8 lines, score 200. Line 1 of 8: out of date. Line 2 of 8, current line, synonym of the "
        "line above, 12 letters: 3 hidden, hyphen, 9 hidden. Line 8 of 8, synonym of the line above: perpetual.";
    EXPECT_EQ(Said(), QStringList({summary}));
    // Every line on request, each letter count exact; the fixed characters stand in their places.
    QApplication::setActiveWindow(window.get());
    // Shift+F2 gives all lines, pressed here while the guess box has the focus.
    QTest::keyClick(window->txtGuess, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(Said(), QStringList({
                          "Puzzle 1 of 2, 8 lines, score 200. Line 1 of 8: out of date. Line 2 of 8, current line, "
                          "synonym of the line above, 12 letters: 3 hidden, hyphen, 9 hidden. Line 3 of 8, synonym of "
                          "the line above, 14 letters: 6 hidden, space, 3 hidden, space, 5 hidden. Line 4 of 8, "
                          "antonym of the line above, 8 letters: 2 hidden, space, 2 hidden, space, 4 hidden. Line 5 "
                          "of 8, synonym of the line above, 6 letters, all hidden. Line 6 of 8, synonym of the line "
                          "above, 10 letters: 3 hidden, hyphen, 7 hidden. Line 7 of 8, antonym of the line above, 11 "
                          "letters: 5 hidden, hyphen, 6 hidden. Line 8 of 8, synonym of the line above: perpetual.",
                      }));
    // The key must ask for the summary without putting anything into the box it was pressed in.
    EXPECT_EQ(window->txtGuess->text(), "");
}

// The summary spoken on every move read every line letter by letter: 121 words for the longest
// puzzle of the second shipped pack.
TEST_F(ScreenReaderTest, EveryShippedPuzzleIsSummedUpInAFewWords) {
    // The limit for one summary. Words are counted as pieces between blanks, so a number counts as
    // a word too.
    constexpr int kMostWords = 50;
    for (const char* pack : {"PuzzlePack01.dat", "PuzzlePack02.dat", "PuzzlePack03.dat"}) {
        for (const char* options : {"hn", "hy", "sn"}) {
            SCOPED_TRACE(std::string(pack) + " " + options);
            // The window goes first, because it was built on the state that the next line
            // replaces.
            window.reset();
            state = SharedState{};
            // QFile::copy does not overwrite, so the old pack has to be removed. The shipped pack
            // is then copied under the name that Open stores in the settings, whichever pack it
            // is.
            ASSERT_TRUE(QFile::remove(folder.File("PuzzlePack01.dat")));
            ASSERT_TRUE(QFile::copy(QStringLiteral(QUORIX_BIN_DIR "/") + pack, folder.File("PuzzlePack01.dat")));
            Open(options);
            // Makes sure that a real pack was read; with no puzzles the loop below would pass
            // without checking a thing.
            ASSERT_GT(state.PuzzleCount, 50);
            for (int puzzle = 0; puzzle < state.PuzzleCount; ++puzzle) {
                window->hscrPuzz->setValue(puzzle);
                const QStringList said = Said();
                // Setting the selector to 0 changes nothing, as it opens there. For the first
                // puzzle the list therefore holds the speech of the opening, and the rule of one
                // announcement per move starts with the second.
                if (puzzle > 0) {
                    ASSERT_EQ(said.size(), 1) << puzzle;
                }
                const auto words = said.last().split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
                EXPECT_LE(words, kMostWords) << said.last().toStdString();
            }
        }
    }
}

// Unlike the summary, the answer names the word above instead of saying "the line above", so it
// can be understood alone: "synonym of big", and on the next line "antonym of large".
TEST_F(ScreenReaderTest, RepeatKeyTellsTheCurrentLineItsLettersAndTheScoreFromAnyControl) {
    Open();
    QApplication::setActiveWindow(window.get());
    Said();
    struct Step {
        const char* name;
        std::function<void()> before;
        // The control that has the focus when the key is pressed: the guess box, the selector, a
        // letter button or a command button.
        QWidget* focus;
        QString said;
    };
    const std::vector<Step> steps = {
        {"at the start", [] {}, window->txtGuess,
         "Line 2 of 4, synonym of big, 5 letters, all hidden. Score 200."},
        {"after a letter, from the selector", [&] { Click(window->LetterButton('a')); }, window->hscrPuzz,
         "Line 2 of 4, synonym of big, 5 letters: 1 hidden, a, 3 hidden. Score 218."},
        {"from the letter row", [] {}, window->LetterButton('b'),
         "Line 2 of 4, synonym of big, 5 letters: 1 hidden, a, 3 hidden. Score 218."},
        {"on the next line, from a button",
         [&] {
             Type("large");
             Click(window->cmdCheck);
             Click(window->LetterButton('t'));
         },
         window->cmdReveal, "Line 3 of 4, antonym of large, 4 letters: t, 3 hidden. Score 317."},
        {"solved", [&] { Click(window->cmdReveal); }, window->txtGuess,
         "Puzzle solved, score 254. Control+Page Down goes to the next puzzle."},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.before();
        Said();
        // Remembered because the key must leave a half-typed guess as it is, whichever control it
        // is pressed on.
        const QString guess = window->txtGuess->text();
        step.focus->setFocus();
        QTest::keyClick(step.focus, Qt::Key_F2);
        EXPECT_EQ(Said(), QStringList({step.said}));
        EXPECT_EQ(window->txtGuess->text(), guess);
        // Asked again, it is told again.
        QTest::keyClick(step.focus, Qt::Key_F2);
        EXPECT_EQ(Said(), QStringList({step.said}));
    }
}

// Nothing told which letters were left: a blind player had to walk the row to find out.
TEST_F(ScreenReaderTest, F3TellsTheLettersNotYetUsed) {
    Open();
    QApplication::setActiveWindow(window.get());
    // The letters add up from step to step, so the second row leaves b and e to z. Three or more
    // neighbours are told as a range and two are told singly, which is why the last row has "e, f"
    // but "o to w".
    const std::vector<std::pair<std::string, QString>> steps = {
        {"", "Not yet used: a to z."},
        {"acd", "Not yet used: b, e to z."},
        {"xz", "Not yet used: b, e to w, y."},
        {"bghjkmn", "Not yet used: e, f, i, l, o to w, y."},
    };
    for (const auto& [letters, said] : steps) {
        SCOPED_TRACE(letters);
        // The first step has no letters, so nothing is clicked and the whole alphabet is left.
        for (const char c : letters) Click(window->LetterButton(c));
        Said();
        QTest::keyClick(window->txtGuess, Qt::Key_F3);
        EXPECT_EQ(Said(), QStringList({said}));
    }
    // Two lines are open in this puzzle, so two reveals solve it. The key then gives the solved
    // message instead of the letters.
    Click(window->cmdReveal);
    Click(window->cmdReveal);
    Said();
    QTest::keyClick(window->txtGuess, Qt::Key_F3);
    EXPECT_TRUE(Said().value(0).startsWith("Puzzle solved, score "));
}

// A used letter's hidden button, pressed by an assistive tool, scored the letter a second time.
TEST_F(ScreenReaderTest, HiddenLetterButtonPressesNothing) {
    Open();
    Click(window->LetterButton('a'));
    const long long score = window->game().PuzzleScore;
    Said();
    // Calls the button directly, without a mouse event, which is how a press from an assistive
    // tool arrives. Neither the score nor the speech may change.
    window->LetterButton('a')->click();
    EXPECT_EQ(window->game().PuzzleScore, score);
    EXPECT_EQ(Said(), QStringList());
}

// The name dialog's prompt and a notice's text were heard twice: once as the dialog's
// description and once as the label that shows them.
TEST(ScreenReaderDialogs, MessageAndNameDialogsCarryTheirTextOnce) {
    // The real dialogs, not the fake ones of the fixture, since the texts of actual Qt windows are
    // examined.
    QtDialogs dialogs;
    // Collects the text of the labels a player can see. Hidden and empty labels are passed over,
    // as a dialog may hold them for its own layout.
    auto shownTexts = [](QWidget* modal) {
        QStringList texts;
        for (const QLabel* label : modal->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
        return texts;
    };
    QString description;
    QStringList labels;
    // The texts are copied while the dialog is open and compared after it has closed, when its
    // widgets may be gone.
    ModalAnswer box([&](QWidget* modal) {
        description = QAccessible::queryAccessibleInterface(modal)->text(QAccessible::Description);
        labels = shownTexts(modal);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    dialogs.Message(nullptr, "You have completed the last puzzle.\rSee the website.");
    EXPECT_EQ(description, "");
    // The message uses a bare CR between its lines and the label shows a line feed instead.
    EXPECT_EQ(labels, QStringList({"You have completed the last puzzle.\nSee the website."}));

    QString fieldName;
    ModalAnswer input([&](QWidget* modal) {
        description = QAccessible::queryAccessibleInterface(modal)->text(QAccessible::Description);
        fieldName = QAccessible::queryAccessibleInterface(modal->findChild<QLineEdit*>())->text(QAccessible::Name);
        // Closes the dialog without a name; only its texts matter here.
        static_cast<QDialog*>(modal)->reject();
    });
    dialogs.Input(nullptr, "Hall of Fame", "Congratulations!\rPlease enter your name.");
    EXPECT_EQ(description, "");
    // The field's label, read as the field takes the focus.
    EXPECT_EQ(fieldName, "Congratulations!\nPlease enter your name.");
}

// The Hall of Fame was read column by column (ranks, then names, then scores), then once more by
// rows from the window's description.
TEST(ScreenReaderDialogs, HallOfFameIsReadOnceRowByRow) {
    SharedState state;
    // Row r gets the name "Player r" and the score 900 - r, so each row can be told from the
    // others: r = 5 is place 6 with 895.
    for (int r = 0; r < kTopScoreRows; ++r) state.TopScoreTable[r] = {RankLabel(r), "Player " + std::to_string(r), std::to_string(900 - r)};
    // In a Qt label a doubled ampersand shows as a single one, and the spoken row must have the
    // single one as well.
    state.TopScoreTable[0].Name = "Ann && Bob";
    frmFame fame(state);
    fame.show();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fame);
    QStringList expected{"1. Ann & Bob, 900."};
    for (int r = 1; r < kTopScoreRows; ++r) expected << QStringLiteral("%1. Player %2, %3.").arg(r + 1).arg(r).arg(900 - r);
    // After the ten rows come the two buttons and then the status bar, whose name is empty.
    expected << "Clear Scores" << "Return" << "";
    QStringList names;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        names << child->text(QAccessible::Name);
        EXPECT_EQ(child->parent()->object(), &fame);
        EXPECT_EQ(window->indexOfChild(child), i);
        if (i < kTopScoreRows) {
            EXPECT_EQ(child->role(), QAccessible::StaticText);
            // each row lies over the row it tells, so that review by position finds it there
            const QRect row = child->rect();
            // One label shows all ten names, so row i starts i line heights below its top. The
            // point tested lies 2 pixels inside that line and has to fall within the rectangle the
            // row reports.
            EXPECT_TRUE(row.contains(fame.lblNames->mapToGlobal(QPoint(2, i * QFontMetrics(fame.lblNames->font()).lineSpacing() + 2))));
        }
    }
    EXPECT_EQ(names, expected);

    // Nothing of the table is in the tree twice, description or name.
    std::function<int(QAccessibleInterface*, const QString&)> count = [&](QAccessibleInterface* node, const QString& text) {
        // Adds up the matches in the name and description of a node and of everything below it.
        // The lambda is held in a std::function so that it can call itself by name.
        int found = node->text(QAccessible::Name).count(text) + node->text(QAccessible::Description).count(text);
        for (int i = 0; i < node->childCount(); ++i) found += count(node->child(i), text);
        return found;
    };
    EXPECT_EQ(count(window, "Player 5"), 1);
    EXPECT_EQ(count(window, "895"), 1);

    state.TopScoreTable[2].Name = "Newcomer";
    // The rows must follow the table: after the refresh the same window interface gives the new
    // name, with the unchanged score of 900 - 2.
    fame.ShowScores();
    EXPECT_EQ(window->child(2)->text(QAccessible::Name), "3. Newcomer, 898.");
}

// Nine "Get Your Name Here, 0." rows were read out one by one, and after Clear Scores ten, twice.
TEST(ScreenReaderDialogs, TheFreeRowsAtTheEndOfTheHallOfFameAreToldAsOne) {
    // The number of places taken from the top, and the rows that should be read for it. Only the
    // free places at the end are joined into one row.
    struct Case {
        int taken;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {1, {"1. Ann, 900.", "Places 2 to 10 are free."}},
        {0, {"Places 1 to 10 are free."}},
        {9, {"1. Ann, 900.", "2. Ann, 899.", "3. Ann, 898.", "4. Ann, 897.", "5. Ann, 896.", "6. Ann, 895.",
             "7. Ann, 894.", "8. Ann, 893.", "9. Ann, 892.", "Place 10 is free."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taken);
        SharedState state;
        // Starts from a table of ten free rows, over which the loop below writes the taken ones.
        ClearTopScores(state);
        for (int r = 0; r < c.taken; ++r) state.TopScoreTable[r] = {RankLabel(r), "Ann", std::to_string(900 - r)};
        // a free-looking row above a taken one is a row like any other
        if (c.taken == 9) state.TopScoreTable[4] = {RankLabel(4), std::string(kFreeRowName), "0"};
        QStringList rows = c.rows;
        // With nine places taken the fifth is made to look free. It is still read as a row,
        // because taken places follow it, and only place 10 is left for the closing sentence.
        if (c.taken == 9) rows[4] = "5. Get Your Name Here, 0.";
        frmFame fame(state);
        fame.show();
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fame);
        QStringList names;
        // Leaves out the last three children, the two buttons and the status bar; what comes
        // before them is the table.
        for (int i = 0; i < window->childCount() - 3; ++i) names << window->child(i)->text(QAccessible::Name);
        EXPECT_EQ(names, rows);
        EXPECT_EQ(window->child(window->childCount() - 3)->text(QAccessible::Name), "Clear Scores");
    }
}

// A window's empty announcer, shown with its window, made the screen reader tell the whole window
// once more in its place.
TEST(ScreenReaderDialogs, AnAnnouncerStaysHiddenUntilItFirstSpeaks) {
    SharedState state;
    frmFame fame(state);
    fame.show();
    QAccessibleInterface* announcer = QAccessible::queryAccessibleInterface(fame.announcer());
    EXPECT_TRUE(announcer->state().invisible);
    // Only the announcer is hidden; the status bar that holds it is shown from the start.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(fame.announcer()->Bar())->state().invisible);
    fame.announcer()->Say("Scores cleared.");
    // The first call of Say makes the announcer visible, with the text already in its name.
    EXPECT_FALSE(announcer->state().invisible);
    EXPECT_EQ(announcer->text(QAccessible::Name), "Scores cleared.");
}

// The intro window stood in the tree as a filler and said only its title; its page was never read.
TEST(ScreenReaderIntro, ReadsItsPageWhenFirstActiveAndWhenMoreTurnsIt) {
    SharedState state;
    frmQuorixIntro intro(state);
    QStringList said;
    // Connected before the window is shown, so that speech that came too early would be caught by
    // the check for an empty list.
    QObject::connect(intro.announcer(), &Announcer::Announced, [&](const QString& text) { said << text; });
    intro.show();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&intro)->role(), QAccessible::Window);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(intro.announcer()->Bar())->role(), QAccessible::StatusBar);
    EXPECT_EQ(said, QStringList());  // not before the window is active: its activation would cut it short

    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&intro, &activate);
    // Activated twice on purpose: the list must hold one entry, so coming back to the window does
    // not read the page again.
    QApplication::sendEvent(&intro, &activate);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith("Welcome to the Quorix Word Puzzle Game! Try and guess")) << said[0].toStdString();
    EXPECT_TRUE(said[0].endsWith("other words. Each puzzle is a vertical list of words, with only the top & bottom "
                                 "words showing. You need to guess all the words in-between. Each word will be a "
                                 "synonym (green) or antonym (red) of the word immediately above it. See the "
                                 "instructions for complete details on how to play."))
        << said[0].toStdString();

    said.clear();
    QTest::mouseClick(intro.cmdMore, Qt::LeftButton);
    EXPECT_EQ(said, QStringList({"If you would like additional puzzle packs for this game, or if you simply enjoy "
                                 "puzzles, we invite you to visit the BRINDLEWICK WEBSITE & PUZZLE PAGE via "
                                 "https://puzzles.brindlewick.example/ Where every word has a twin and an opposite."}));
    // Instructions turns the page as well, but the player is in Help by then.
    said.clear();
    QTest::mouseClick(intro.cmdHelp, Qt::LeftButton);
    // The page did turn, so the silence checked next is not simply a click that had no effect.
    EXPECT_EQ(state.IntroPage, 3);
    EXPECT_EQ(said, QStringList());
}

// Choosing a Help topic read only its title, never its text.
TEST(ScreenReaderHelp, TheChosenTopicReadsItsTextWithItsTitle) {
    frmQuorixHelp help;
    help.show();
    QApplication::setActiveWindow(&help);
    help.lbxTopics->setFocus();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(help.lbxTopics);
    const std::vector<std::pair<int, QString>> topics = {
        {1, "Each puzzle in the game is a vertical list of words, with only the top & bottom words showing."},
        {14, "Guessing a word wrong costs 50 points.\nIf you guess correctly, you receive points"},
        {17, "The game currently comes with two puzzle packs"},
    };
    // The topics are in rising order, because the list is walked with the Down key only until the
    // wanted row is reached.
    for (const auto& [topic, begins] : topics) {
        SCOPED_TRACE(topic);
        while (help.lbxTopics->currentRow() < topic) QTest::keyClick(help.lbxTopics, Qt::Key_Down);
        // The entry that has the focus inside the list, which is what a screen reader reads as the
        // selection moves.
        QAccessibleInterface* entry = list->focusChild();
        ASSERT_NE(entry, nullptr);
        // The row number in the list is also the index in the table of topics, so the title can be
        // looked up with it.
        EXPECT_EQ(entry->text(QAccessible::Name), QString::fromLatin1(HelpTopics()[topic].Title));
        const QString description = entry->text(QAccessible::Description);
        EXPECT_TRUE(description.startsWith(begins)) << description.toStdString();
        // The same text as the panel shows, without the marks that keep a web address on one line.
        EXPECT_EQ(description, help.tbxText->text().remove(QChar(0x2060)));
    }
}

// --- Relation marks -----------------------------------------------------------------------------

class RelationMarksTest : public ScreenReaderTest {
protected:
    // Builds the whole game anew for each picture, so that two pictures can differ only through
    // the marks.
    QImage Board(bool marks) {
        window.reset();
        state = SharedState{};
        // Put back to its starting point, so that whatever the game draws from it is the same for
        // each picture.
        random = FixedRandomSource{7};
        Open();
        state.RelationMarks = marks;
        // The window was opened before the setting was changed, so the board has to be drawn again
        // for the marks to show.
        window->CopyBoard();
        // One fixed pixel format for all pictures, so that comparing them compares colours and
        // nothing else.
        return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Where the marked board differs from the plain one, in the rows of `area`, relative to it.
    static QList<QPoint> Changes(const QImage& plain, const QImage& marked, const QRect& area) {
        QList<QPoint> changes;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (plain.pixel(x, y) != marked.pixel(x, y)) changes << QPoint(x, y) - area.topLeft();
        return changes;
    }
};

TEST_F(RelationMarksTest, MarksTellTheRelationByShapeInsideTheBoardCoveringNoLetter) {
    const QImage plain = Board(false);
    const QImage unchanged = Board(false);
    // Two plain boards must be equal to the pixel. Only then can each difference from the marked
    // one be put down to the marks.
    ASSERT_EQ(plain, unchanged);
    const QImage marked = Board(true);

    // Everything the marks add lies inside the board's frame and off every line's letters.
    const QRect board = window->Label4->geometry().adjusted(2, 2, -2, -2);
    QList<QRect> letters;
    for (int n = 1; n <= 4; ++n) {
        QLabel* word = window->Word(n);
        const QFontMetrics metrics(word->font());
        const int width = metrics.horizontalAdvance(word->text());
        // The words are centred, so the text starts at half of the space left over: in a label 200
        // wide, a word 80 wide starts 60 from the left.
        letters << QRect(word->x() + (word->width() - width) / 2, word->y(), width, metrics.height());
    }
    const QList<QPoint> all = Changes(plain, marked, plain.rect());
    // Without any change the loop below would have nothing to check and would pass.
    ASSERT_FALSE(all.isEmpty());
    for (const QPoint& p : all) {
        ASSERT_TRUE(board.contains(p)) << p.x() << "," << p.y();
        for (const QRect& word : letters) ASSERT_FALSE(word.contains(p)) << p.x() << "," << p.y();
    }

    // Each line after the first has a mark at its left end; the bar has one at its right end.
    auto leftEnd = [&](int n) {
        // Looks at the left half of the row only, which keeps whatever lies at the right end out
        // of the comparison.
        const QRect row = window->Word(n)->geometry();
        return Changes(plain, marked, QRect(row.left(), row.top(), row.width() / 2, row.height()));
    };
    EXPECT_TRUE(leftEnd(1).isEmpty());
    const QList<QPoint> synonym = leftEnd(2);
    const QList<QPoint> antonym = leftEnd(3);
    EXPECT_FALSE(synonym.isEmpty());
    EXPECT_FALSE(antonym.isEmpty());
    // Shape, not colour: the two synonyms have the same mark, the antonym another.
    EXPECT_EQ(leftEnd(4), synonym);
    // Positions are compared and not colours, so the two marks must cover different pixels and not
    // just be tinted differently.
    EXPECT_NE(antonym, synonym);
    const QRect bar = window->lblPtr->geometry();
    EXPECT_FALSE(Changes(plain, marked, QRect(bar.center().x(), bar.top(), bar.width() / 2, bar.height())).isEmpty());
}

TEST(RelationMarksSetting, OffUnlessThePlayerTurnsThemOn) {
    EXPECT_FALSE(SharedState{}.RelationMarks);
    const std::vector<std::pair<const char*, bool>> cases = {
        {"", false}, {"true", true}, {"True", true}, {"1", true}, {"yes", true}, {"on", true},
        {"false", false}, {"0", false}, {"maybe", false},
    };
    for (const auto& [text, on] : cases) {
        SCOPED_TRACE(text);
        ProgramFolder folder;
        MemorySettingsStore store;
        // A new state for each text, because a load leaves marks that are already on as they are;
        // one "true" would otherwise carry over to the cases after it.
        SharedState state;
        state.SettingsSection = std::string(kSettingsSection);
        // The empty text means that the key is not stored at all, which is the case of a player
        // who has not touched the setting.
        if (*text) StoreSetting(store, state.SettingsSection, kKeyRelationMarks, text);
        LoadSettings(state, FileLayout::Portable(folder.Path()), store);
        EXPECT_EQ(state.RelationMarks, on);
    }
    // The command line turns them on whatever the setting says.
    ProgramFolder folder;
    MemorySettingsStore store;
    SharedState state;
    state.SettingsSection = std::string(kSettingsSection);
    StoreSetting(store, state.SettingsSection, kKeyRelationMarks, "false");
    // Set before the load, as the command line does. The stored "false" must not turn the marks
    // off again.
    state.RelationMarks = true;
    LoadSettings(state, FileLayout::Portable(folder.Path()), store);
    EXPECT_TRUE(state.RelationMarks);
}

}  // namespace
}  // namespace quorix::screens

