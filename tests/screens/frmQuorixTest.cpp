#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>
#include <memory>

#include "ControlPlaces.h"
#include "PackFile.h"
#include "ScreenKit.h"
#include "ScreenTestKit.h"
#include "Session.h"
#include "Settings.h"
#include "TopScores.h"
#include "LetterRow.h"
#include "frmQuorix.h"

namespace quorix::screens {
namespace {

using testing::Control;
using testing::FakeDialogs;
using testing::ModalAnswer;
using testing::ProgramFolder;
using testing::RecordingNotifier;

// A puzzle is a two-digit line count followed by that many entries, each a relation letter, a word
// and a comma. "04Sbig,Slarge,Atiny,Ssmall," gives four lines, where large is a synonym of big,
// tiny an antonym of large and small a synonym of tiny. In the hidden game the first and last
// lines are shown from the start, so the player has only the lines between to find.
const std::vector<std::string> kFirstPack = {
    "04Sbig,Slarge,Atiny,Ssmall,",
    "03Shot,Acold,Schilly,",
    "03Sup,Adown,Slow,",
};
// One puzzle fewer than the first pack and a different first word, so a change of pack shows both
// in the top line and in the selector's maximum.
const std::vector<std::string> kSecondPack = {
    "03Sday,Anight,Sevening,",
    "03Sfast,Aslow,Stardy,",
};

// Owns what the window works on. The window is made in Open and not in SetUp, so a test can first
// change a pack file or hook the dialogs.
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.WritePack("PuzzlePack01.dat", kFirstPack);
        folder.WritePack("PuzzlePack02.dat", kSecondPack);
    }

    // The steps of Play Game after the intro window: settings, scores, pack, then the window.
    void Open(const std::string& options = "hn", const std::string& pack = "PuzzlePack01.dat") {
        // The section name comes first because both StoreSetting calls below file their values
        // under it. StartGame in turn runs after them, so that it finds the options and the pack
        // name in the store.
        state.SettingsSection = std::string(kSettingsSection);
        StoreSetting(store, state.SettingsSection, kKeyOptions, options);
        StoreSetting(store, state.SettingsSection, kKeyPuzzlePack, pack);
        StartGame(state, FileLayout::Portable(folder.Path()), store, notifier);
        window = std::make_unique<frmQuorix>(state, FileLayout::Portable(folder.Path()), dialogs, random);
        window->show();
    }

    QString Word(int n) const { return window->Word(n)->text(); }
    QString Score() const { return window->lblScore->text(); }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // What the platform sends for a double-click: a click, then the second press as a double-click.
    void DoubleClick(Qt::MouseButton button, QPoint at = QPoint(100, 100)) {
        QTest::mouseClick(window->Overlay, button, {}, at);
        QTest::mouseDClick(window->Overlay, button, {}, at);
    }
    // Setting text from code makes QLineEdit emit textChanged but not textEdited, so the game's
    // own copy of the guess is emptied by hand as well. Box and game then start level, and the
    // keys go in as a player's typing would.
    void Type(const QString& text) {
        window->txtGuess->clear();
        window->game().SetGuessText("");
        QTest::keyClicks(window->txtGuess, text);
    }
    // Counts the buttons not hidden within the window. isVisibleTo asks relative to the window, so
    // the count does not depend on the window itself being on screen.
    int VisibleLetters() const {
        int visible = 0;
        for (QPushButton* button : window->cmdLetters) visible += button->isVisibleTo(window.get()) ? 1 : 0;
        return visible;
    }

    ProgramFolder folder;
    SharedState state;
    MemorySettingsStore store;
    RecordingNotifier notifier;
    FakeDialogs dialogs;
    // A fixed source keeps every run of a test the same.
    FixedRandomSource random{7};
    // Declared last and therefore destroyed first, while the state and the dialogs it was built on
    // still exist.
    std::unique_ptr<frmQuorix> window;
};

TEST_F(GameWindowTest, FirstActivationShowsTheFirstPuzzleOfThePack) {
    Open();
    EXPECT_EQ(window->lblPuzzNum->text(), "Puzzle # 1");
    EXPECT_EQ(Word(1), "b i g ");
    EXPECT_EQ(Word(2), "_ _ _ _ _ ");
    EXPECT_EQ(Word(3), "_ _ _ _ ");
    EXPECT_EQ(Word(4), "s m a l l ");
    EXPECT_EQ(Word(5), "");
    EXPECT_EQ(window->Word(3)->palette().color(QPalette::WindowText), QColor(185, 0, 0));
    EXPECT_EQ(window->Word(2)->palette().color(QPalette::WindowText), QColor(0, 64, 0));
    // The bar stands behind line 2 in its relation's colour; the underline row 80 twips lower.
    EXPECT_EQ(window->lblPtr->y(), Px(1380));
    EXPECT_EQ(window->lblPtr->palette().color(QPalette::Window), QColor(210, 255, 210));
    EXPECT_EQ(window->lblUnderln->y(), Px(1460));
    EXPECT_EQ(Score(), "Score:  200");
    EXPECT_EQ(window->lblLttrs->text(), "Guess a letter...");
    EXPECT_EQ(VisibleLetters(), 26);
    EXPECT_FALSE(window->lblSolved->isVisibleTo(window.get()));
    // The selector counts from 0 and the caption from 1: three puzzles give the positions 0 to 2,
    // and position 0 reads "Puzzle # 1".
    EXPECT_EQ(window->hscrPuzz->maximum(), 2);
    EXPECT_EQ(window->hscrPuzz->value(), 0);
    EXPECT_EQ(window->focusWidget(), window->txtGuess);
    // The first set-up clears this flag. Later activations, such as a return from a dialog, must
    // not start the puzzle over.
    EXPECT_FALSE(state.FirstActivation);
    // Overlay now lies over everything, so that every click on the field reaches it.
    EXPECT_EQ(window->children().last(), window->Overlay);
}

TEST_F(GameWindowTest, LettersUncoverOrCostAndLeaveTheRow) {
    Open();
    // Box and game each hold the guess, so both are filled by hand. Without text in the box, the
    // check that a letter press empties it would prove nothing.
    window->txtGuess->setText("abc");
    window->game().SetGuessText("abc");
    Click(window->LetterButton('l'));
    EXPECT_EQ(Word(2), "l _ _ _ _ ");
    EXPECT_FALSE(window->LetterButton('l')->isVisibleTo(window.get()));
    EXPECT_GT(window->game().PuzzleScore, 200);
    // The test fixes no amount for a letter. It asks that the score rose and that the label shows
    // the caption the game itself holds.
    EXPECT_EQ(Score(), FromLatin1(window->game().board.ScoreCaption));
    EXPECT_EQ(window->txtGuess->text(), "");  // every letter press empties the guess box
    EXPECT_EQ(window->focusWidget(), window->txtGuess);

    const long long before = window->game().PuzzleScore;
    Click(window->LetterButton('z'));
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_LT(window->game().PuzzleScore, before);
    EXPECT_EQ(Word(2), "l _ _ _ _ ");
    EXPECT_EQ(VisibleLetters(), 24);
}

TEST_F(GameWindowTest, WrongGuessCostsAndRightGuessMovesOn) {
    Open();
    Type("wrong");
    EXPECT_EQ(window->game().board.GuessText, "wrong");  // the typing reached the game
    Click(window->cmdCheck);
    // A wrong guess costs 50 points: 200 - 50 = 150 here, and 100 after the second one.
    EXPECT_EQ(Score(), "Score:  150");
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(window->txtGuess->text(), "wrong");
    EXPECT_EQ(window->focusWidget(), window->txtGuess);

    // A second guess ran on from the end of the wrong one ("wrongbad"), another 50 points.
    EXPECT_EQ(window->txtGuess->selectedText(), "wrong");
    // The rejected guess stays in the box but selected, so these keys replace it. The game must
    // follow to "bad" too, since it is the game's copy that gets checked.
    QTest::keyClicks(window->txtGuess, "bad");
    EXPECT_EQ(window->txtGuess->text(), "bad");
    EXPECT_EQ(window->game().board.GuessText, "bad");
    QTest::keyClick(window->txtGuess, Qt::Key_Return);
    EXPECT_EQ(Score(), "Score:  100");
    EXPECT_EQ(window->txtGuess->selectedText(), "bad");
    // Return held down checks once, not once for every repeat.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(window->txtGuess, &repeat);
    EXPECT_EQ(Score(), "Score:  100");

    // Blanks around the guess and its case do not count, so this matches "large". The first key
    // typed also replaces the selected "bad".
    QTest::keyClicks(window->txtGuess, "  LARGE ");
    QTest::keyClick(window->txtGuess, Qt::Key_Return);
    EXPECT_EQ(Word(2), "l a r g e ");
    EXPECT_EQ(window->txtGuess->text(), "");
    EXPECT_EQ(window->lblPtr->y(), Px(1740));
    EXPECT_EQ(window->lblPtr->palette().color(QPalette::Window), QColor(255, 210, 210));
    EXPECT_GT(window->game().PuzzleScore, 100);
}

// Return pressed no button at all: only Space did, and only Alt with a letter reached them.
TEST_F(GameWindowTest, ReturnPressesTheFocusedButtonAndNoOther) {
    Open();
    for (TopScoreRow& row : state.TopScoreTable) row.Score = "9999";  // the solved puzzle asks no name
    QApplication::setActiveWindow(window.get());
    // The selector has the focus here and is no button, so Return must leave puzzle, line and
    // score alone.
    window->hscrPuzz->setFocus();
    QTest::keyClick(window->hscrPuzz, Qt::Key_Return);
    EXPECT_EQ(window->lblPuzzNum->text(), "Puzzle # 1");
    EXPECT_EQ(Word(2), "_ _ _ _ _ ");
    EXPECT_EQ(Score(), "Score:  200");

    window->cmdReveal->setFocus();
    QTest::keyClick(window->cmdReveal, Qt::Key_Return);
    EXPECT_EQ(Word(2), "l a r g e ");
    // Qt reports the keypad's key as Key_Enter and the main one as Key_Return, so a handler has to
    // accept both.
    QTest::keyClick(window->cmdReveal, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Word(3), "t i n y ");
}

// Starts each test with the window open and active and the cursor in the guess box.
// QApplication::focusWidget is null while no window of the program is active, so Focus depends on
// the activation in SetUp.
class LetterRowTest : public GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        Open();
        QApplication::setActiveWindow(window.get());
        window->txtGuess->setFocus();
    }
    QWidget* Focus() const { return QApplication::focusWidget(); }
    // Keys go where the focus is, as the keyboard sends them.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(Focus(), key, modifiers); }
    // Asks for the focus again before each key, because a letter can hide the button that had it
    // and move the focus on.
    void Letters(const char* letters) {
        for (const char* c = letters; *c != 0; ++c) QTest::keyClick(Focus(), *c);
    }
};

// Each letter took a walk of Tabs along the row and a Space, and the focus went back to the
// guess box after every one.
TEST_F(LetterRowTest, InTheRowALetterKeyPressesItsButtonAndTheFocusStays) {
    Press(Qt::Key_Tab);
    ASSERT_EQ(Focus(), window->LetterButton('a'));

    Letters("l");
    EXPECT_EQ(Word(2), "l _ _ _ _ ");
    EXPECT_FALSE(window->LetterButton('l')->isVisibleTo(window.get()));
    EXPECT_EQ(Focus(), window->LetterButton('a'));
    // the key pressed the button and typed nothing into the guess box
    EXPECT_EQ(window->txtGuess->text(), "");

    // The focused letter itself: the focus steps to the next shown one before its button goes.
    Letters("a");
    // a was the focused button. Had it been hidden before the focus moved, Qt would have picked
    // the next focus widget itself, possibly outside the row.
    EXPECT_EQ(Word(2), "l a _ _ _ ");
    EXPECT_EQ(Focus(), window->LetterButton('b'));

    // Used letters, capitals and letters not in the word.
    const long long score = window->game().PuzzleScore;
    Letters("A");
    // a was used just before, so its key only announces that and costs nothing. The capital counts
    // as the small letter, as the announced text shows.
    EXPECT_EQ(window->game().PuzzleScore, score);
    EXPECT_EQ(window->announcer()->Text(), "a: already used");
    Letters("Z");
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_LT(window->game().PuzzleScore, score);

    // Completing the line keeps the focus in the row for the next line, all letters back.
    Letters("rge");
    EXPECT_EQ(Word(2), "l a r g e ");
    EXPECT_EQ(window->game().CurrentLine, 3);
    EXPECT_EQ(VisibleLetters(), 26);
    EXPECT_EQ(Focus(), window->LetterButton('b'));

    // Space and Return press the focused button.
    Press(Qt::Key_Return);
    // b is not in "tiny", yet its button goes like a hit's would, and the focus steps on to c.
    EXPECT_FALSE(window->LetterButton('b')->isVisibleTo(window.get()));
    EXPECT_EQ(Focus(), window->LetterButton('c'));
    Press(Qt::Key_Space);
    EXPECT_FALSE(window->LetterButton('c')->isVisibleTo(window.get()));
    EXPECT_EQ(Focus(), window->LetterButton('d'));
}

// The row counts as one stop for Tab; inside it the arrows, Home and End move the focus. Walking
// must press nothing: at the end only c, which was clicked, is missing from the 26.
TEST_F(LetterRowTest, TheRowIsOneTabStopWalkedByArrowsAndLeftByEsc) {
    Click(window->LetterButton('c'));  // a click leaves the focus in the guess box
    EXPECT_EQ(Focus(), window->txtGuess);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focus(), window->LetterButton('a'));
    // Each pair is a key and the letter that has the focus after it, starting from a. Right from b
    // skips the hidden c and lands on d, and Left from d goes back to b. The ends do not wrap:
    // Right stays on z and Left stays on a. Down does not move the focus from a either.
    const std::vector<std::pair<Qt::Key, char>> moves = {
        {Qt::Key_Right, 'b'}, {Qt::Key_Right, 'd'},  // c is used
        {Qt::Key_Left, 'b'},  {Qt::Key_End, 'z'},   {Qt::Key_Right, 'z'}, {Qt::Key_Home, 'a'},
        {Qt::Key_Left, 'a'},  {Qt::Key_Down, 'a'},  {Qt::Key_End, 'z'},
    };
    for (const auto& [key, letter] : moves) {
        SCOPED_TRACE(letter);
        Press(key);
        EXPECT_EQ(Focus(), window->LetterButton(letter));
    }
    // Tab leaves the row at once and comes back to where it was.
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focus(), window->cmdCheck);
    Press(Qt::Key_Backtab);
    // Backtab from the command buttons enters the row at z, where the focus last was, and not at
    // a.
    EXPECT_EQ(Focus(), window->LetterButton('z'));
    Press(Qt::Key_Backtab);
    EXPECT_EQ(Focus(), window->txtGuess);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Escape);
    EXPECT_EQ(Focus(), window->txtGuess);
    EXPECT_EQ(Score(), FromLatin1(window->game().board.ScoreCaption));
    EXPECT_EQ(VisibleLetters(), 25);
}

// A held key repeats: the repeat of the letter that finished a line pressed it again in the next.
TEST_F(LetterRowTest, AHeldLetterKeyPressesOnce) {
    Press(Qt::Key_Tab);
    Letters("larg");
    Letters("e");
    ASSERT_EQ(window->game().CurrentLine, 3);
    const long long score = window->game().PuzzleScore;
    for (int repeat = 0; repeat < 3; ++repeat) {
        QKeyEvent held(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"), true);
        QApplication::sendEvent(Focus(), &held);
    }
    EXPECT_TRUE(window->LetterButton('e')->isVisibleTo(window.get()));
    EXPECT_EQ(window->game().PuzzleScore, score);
}

// Ctrl or Alt with a letter that is no access key pressed that letter's button in the row.
TEST_F(LetterRowTest, ALetterWithCtrlOrAltPressesNoLetter) {
    Press(Qt::Key_Tab);
    ASSERT_EQ(Focus(), window->LetterButton('a'));
    for (const Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
        SCOPED_TRACE(static_cast<int>(modifier));
        // the text a keyboard sends with Alt; tests send it with every modifier
        QKeyEvent key(QEvent::KeyPress, Qt::Key_L, modifier, QStringLiteral("l"));
        QApplication::sendEvent(Focus(), &key);
        EXPECT_TRUE(window->LetterButton('l')->isVisibleTo(window.get()));
        EXPECT_EQ(Word(2), "_ _ _ _ _ ");
    }
    EXPECT_EQ(Score(), "Score:  200");
}

// The row's Tab stop stayed on a letter used with the mouse: hidden, it took no focus, and Tab
// passed the whole row by.
TEST_F(LetterRowTest, TabFindsTheRowWhenItsStopWasUsed) {
    Click(window->LetterButton('a'));
    ASSERT_EQ(Focus(), window->txtGuess);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focus(), window->LetterButton('b'));
}

// The row's 13-word hint stood on every letter button, and a screen reader read it on every
// arrow: it stands only where the focus enters the row.
TEST_F(LetterRowTest, TheHintIsToldOnEnteringTheRowOnly) {
    const auto described = [this] {
        QString letters;
        for (QPushButton* button : window->cmdLetters)
            if (!button->accessibleDescription().isEmpty()) letters += button->text();
        return letters;
    };
    EXPECT_EQ(window->LetterButton('a')->accessibleDescription(), LetterRow::Hint());
    EXPECT_EQ(described(), "a");
    Press(Qt::Key_Tab);
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    EXPECT_EQ(Focus(), window->LetterButton('c'));
    EXPECT_EQ(described(), "");
    Press(Qt::Key_Left);
    EXPECT_EQ(described(), "");
    Press(Qt::Key_Escape);
    EXPECT_EQ(described(), "b");
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focus(), window->LetterButton('b'));
    EXPECT_EQ(window->LetterButton('b')->accessibleDescription(), LetterRow::Hint());
}

// Tab into the row on a new line landed where the last line had left it, on any letter.
TEST_F(LetterRowTest, ANewLineIsEnteredOnItsFirstUnusedLetter) {
    Press(Qt::Key_Tab);
    Press(Qt::Key_End);
    Press(Qt::Key_Escape);
    QTest::keyClicks(window->txtGuess, "large");
    QTest::keyClick(window->txtGuess, Qt::Key_Return);
    ASSERT_EQ(window->game().CurrentLine, 3);
    ASSERT_EQ(Focus(), window->txtGuess);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focus(), window->LetterButton('a'));

    // and a new puzzle
    Press(Qt::Key_End);
    Press(Qt::Key_Escape);
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focus(), window->LetterButton('a'));
}

// At an end of the row or of the selector a key moved nothing and said nothing.
TEST_F(LetterRowTest, TheEndsOfTheRowAndOfTheSelectorSaySo) {
    Click(window->LetterButton('a'));
    Click(window->LetterButton('z'));
    Press(Qt::Key_Tab);
    const std::vector<std::pair<Qt::Key, QString>> moves = {
        {Qt::Key_Left, "Start of the row."}, {Qt::Key_Home, "Start of the row."},
        {Qt::Key_End, ""},                   {Qt::Key_Right, "End of the row."},
        {Qt::Key_End, "End of the row."},
    };
    for (const auto& [key, said] : moves) {
        SCOPED_TRACE(said.toStdString());
        window->announcer()->Say(QStringLiteral("-"));
        Press(key);
        EXPECT_EQ(window->announcer()->Text(), said.isEmpty() ? QStringLiteral("-") : said);
    }
    EXPECT_EQ(Focus(), window->LetterButton('y'));

    window->hscrPuzz->setFocus();
    const std::vector<std::tuple<Qt::Key, QString, int>> selector = {
        {Qt::Key_Left, "First puzzle.", 0}, {Qt::Key_Home, "First puzzle.", 0}, {Qt::Key_End, "", 2},
        {Qt::Key_Right, "Last puzzle.", 2}, {Qt::Key_PageDown, "Last puzzle.", 2},
    };
    for (const auto& [key, said, value] : selector) {
        SCOPED_TRACE(said.toStdString());
        window->announcer()->Say(QStringLiteral("-"));
        Press(key);
        if (!said.isEmpty()) EXPECT_EQ(window->announcer()->Text(), said);
        EXPECT_EQ(window->hscrPuzz->value(), value);
    }
}

// G, W, S, O, H and Q are also letters of the row. As access keys they must reach the command
// buttons even while a letter button has the focus, and leave the row full.
TEST_F(LetterRowTest, TheAccessKeysAndThePuzzleKeysStillWorkFromTheRow) {
    Press(Qt::Key_Tab);
    for (const auto& [key, button] : std::vector<std::pair<Qt::Key, QPushButton*>>{
             {Qt::Key_G, window->cmdCheck}, {Qt::Key_W, window->cmdReveal}, {Qt::Key_S, window->cmdFame},
             {Qt::Key_O, window->cmdOpts}, {Qt::Key_H, window->cmdHelp}, {Qt::Key_Q, window->cmdExit}}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_TRUE(testing::AccessKeyPresses(window.get(), key, button));
    }
    EXPECT_EQ(VisibleLetters(), 26);
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(window->lblPuzzNum->text(), "Puzzle # 2");
}

// The reverse of the row's behaviour: while the guess box has the focus, letter keys are text and
// must not press buttons, uncover letters or change the score.
TEST_F(LetterRowTest, TypingCopyingAndPastingInTheGuessPressNoLetter) {
    Letters("lar");
    EXPECT_EQ(window->txtGuess->text(), "lar");
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    // End drops the selection and puts the cursor after "lar". Without it the paste would replace
    // the selected text with itself and the box would still read "lar".
    Press(Qt::Key_End);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->txtGuess->text(), "larlar");
    EXPECT_EQ(window->game().board.GuessText, "larlar");
    Press(Qt::Key_Backspace);
    EXPECT_EQ(window->txtGuess->text(), "larla");
    EXPECT_EQ(VisibleLetters(), 26);
    EXPECT_EQ(Word(2), "_ _ _ _ _ ");
    EXPECT_EQ(Score(), "Score:  200");
}

TEST_F(GameWindowTest, SolvingQualifiesForTheHallOfFame) {
    Open();
    Type("large");
    Click(window->cmdCheck);

    // Name and answer are both prepared before the click, because the click on cmdReveal runs both
    // dialogs and returns only when they are closed.
    dialogs.inputAnswers.push_back(QString("Ann"));
    QString shownNames;
    ModalAnswer fame([&](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), "frmFame");
        // The finished puzzle is on the window before any dialog comes up.
        EXPECT_EQ(Word(3), "t i n y ");
        EXPECT_EQ(VisibleLetters(), 0);
        EXPECT_TRUE(window->lblSolved->isVisibleTo(window.get()));
        // Read while the table is open, because the modal's labels may be gone once the click
        // returns.
        shownNames = Control<QLabel>(modal, "lblNames")->text();
        Click(Control<QPushButton>(modal, "cmdReturn"));
    });
    Click(window->cmdReveal);

    ASSERT_EQ(dialogs.inputTitles.size(), 1u);
    EXPECT_EQ(dialogs.inputTitles[0], "Hall of Fame");
    EXPECT_EQ(dialogs.inputPrompts[0],
              "Congratulations! You just made the Hall of Fame.\rPlease enter your name below (25 characters max).");
    EXPECT_EQ(fame.answered, 1);
    EXPECT_TRUE(shownNames.startsWith("Ann\n"));
    EXPECT_EQ(state.TopScoreTable[0].Name, "Ann");
    EXPECT_EQ(state.TopScoreTable[0].Score, std::to_string(window->game().PuzzleScore));

    // The solved state: the letter row and its prompt make way for the solved message.
    EXPECT_TRUE(window->lblSolved->isVisibleTo(window.get()));
    EXPECT_EQ(window->lblSolved->text(),
              "Puzzle solved!  Double-click on the playing field above to go to the next puzzle.");
    EXPECT_FALSE(window->lblLttrs->isVisibleTo(window.get()));
    EXPECT_EQ(VisibleLetters(), 0);
    EXPECT_EQ(window->lblPtr->y(), Px(2100));

    // Buttons in the solved state change nothing.
    const QString score = Score();
    Click(window->cmdReveal);
    Type("small");
    Click(window->cmdCheck);
    EXPECT_EQ(Score(), score);
}

// On the field a left double-click goes forward and a right one goes back. At either end the
// puzzle stays and a message appears instead.
TEST_F(GameWindowTest, DoubleClicksOnTheFieldMoveThroughThePack) {
    Open();
    DoubleClick(Qt::RightButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "You are already at the first puzzle.");
    EXPECT_EQ(window->lblPuzzNum->text(), "Puzzle # 1");

    // Brings the score down to 150, so the 200 seen after the skip must come from a new start and
    // not from a score carried over.
    Type("wrong");
    Click(window->cmdCheck);
    DoubleClick(Qt::LeftButton, QPoint(100, 200));
    EXPECT_EQ(window->lblPuzzNum->text(), "Puzzle # 2");
    EXPECT_EQ(Word(1), "h o t ");
    EXPECT_EQ(Score(), "Score:  200");  // skipping is free: the new puzzle starts afresh
    EXPECT_EQ(window->hscrPuzz->value(), 1);

    DoubleClick(Qt::LeftButton);
    // The first of these two goes from puzzle 2 to 3. The second finds no further puzzle, shows
    // the pack's closing message and leaves puzzle 3 in place.
    DoubleClick(Qt::LeftButton);
    EXPECT_EQ(window->lblPuzzNum->text(), "Puzzle # 3");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[1].startsWith("You have completed the first puzzle pack.\r"));

    DoubleClick(Qt::RightButton);
    EXPECT_EQ(window->lblPuzzNum->text(), "Puzzle # 2");
    // CurrentPuzzle counts from 0, so 1 stands for "Puzzle # 2".
    EXPECT_EQ(state.CurrentPuzzle, 1);
}

TEST_F(GameWindowTest, SelectorSetsUpThePuzzleItIsMovedTo) {
    Open();
    window->hscrPuzz->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(window->lblPuzzNum->text(), "Puzzle # 2");
    EXPECT_EQ(Word(2), "_ _ _ _ ");
    // A large step past the end stops at the last puzzle.
    window->hscrPuzz->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(window->lblPuzzNum->text(), "Puzzle # 3");
    EXPECT_EQ(Word(1), "u p ");
    EXPECT_EQ(state.CurrentPuzzle, 2);
    window->hscrPuzz->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(window->lblPuzzNum->text(), "Puzzle # 1");
}

// A stray turn of the mouse wheel over the selector moved three puzzles and dropped the one in play.
TEST_F(GameWindowTest, TheWheelOverTheSelectorChangesNothing) {
    Open();
    // Puts the puzzle into a state that a restart would lose; on an untouched puzzle a restart to
    // the same position would go unnoticed.
    Click(window->LetterButton('l'));
    const QString line = Word(2);
    const QString score = Score();
    // Qt counts 120 for one notch of a common wheel. These are one notch each way and then three
    // notches in a single event.
    for (const int notch : {-120, 120, -360}) {
        SCOPED_TRACE(notch);
        const QPoint at = window->hscrPuzz->rect().center();
        QWheelEvent wheel(at, window->hscrPuzz->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window->hscrPuzz, &wheel);
        EXPECT_EQ(window->hscrPuzz->value(), 0);
        EXPECT_EQ(window->lblPuzzNum->text(), "Puzzle # 1");
        EXPECT_EQ(Word(2), line);
        EXPECT_EQ(Score(), score);
    }
}

// The first set-up ran inside the show event: its notice came up before the window was on the desktop.
TEST_F(GameWindowTest, TheFirstNoticeComesUpOverTheShownWindow) {
    folder.WritePack("PuzzlePack01.dat", {"03Stop,Saaa,Sbottom,", "03Shot,Acold,Schilly,"});
    // Filled in while the notice is up. After Open returns the window is shown in any case, and
    // the order could no longer be told.
    bool windowShown = false;
    bool tiled = false;
    QString boardBehind;
    // Must be in place before Open, as the notice comes up during that call.
    dialogs.onMessage = [&](QWidget* parent) {
        ASSERT_EQ(parent, window.get());
        // windowHandle is null until the native window exists, so that is asked first.
        windowShown = window->windowHandle() != nullptr && window->windowHandle()->isVisible();
        boardBehind = window->lblPuzzNum->text();
        // A pixel near the corner that differs from the plain window colour shows that the tiles
        // were already drawn behind the notice.
        const QImage backdrop = window->findChild<Backdrop*>()->Picture().toImage();
        tiled = backdrop.pixelColor(5, 5) != kWindowBackground;
    };
    // Every order of "aaa" is the same word, so no scramble of it can differ from the answer.
    // Under these options the puzzle is reported as damaged.
    Open("sn");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "Puzzle # 1 of this puzzle pack is damaged and cannot be played.");
    EXPECT_TRUE(windowShown);
    EXPECT_EQ(boardBehind, "Puzzle # 1");
    EXPECT_TRUE(tiled);
    // Later activations tell nothing again.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window.get(), &activate);
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// The options window's outcome, through the game window: what is set up again and what is not.
TEST_F(GameWindowTest, OptionsSetUpAgainOnlyWhatChanged) {
    struct Case {
        const char* name;
        std::function<void(QWidget*)> answer;
        bool gameType;
        bool starters;
        const char* pack;
        bool setUpAgain;
        const char* topLine;
    };
    auto press = [](QWidget* modal, const char* button) { QTest::mouseClick(Control<QPushButton>(modal, button), Qt::LeftButton); };
    auto choose = [](QWidget* modal, const char* option) { QTest::mouseClick(Control<QRadioButton>(modal, option), Qt::LeftButton); };
    auto pick = [](QWidget* modal, const char* pack) {
        auto* list = Control<QListWidget>(modal, "lbxPacks");
        const QList<QListWidgetItem*> items = list->findItems(pack, Qt::MatchExactly);
        // Guards items[0] below. Inside a lambda a failed ASSERT leaves only the lambda, so the
        // test itself goes on.
        ASSERT_EQ(items.size(), 1);
        list->setCurrentItem(items[0]);
    };
    // Only a new pack goes back to its first puzzle, whose top line is "day". The other changes
    // set up puzzle 2 again, so "hot" stays on top whether or not the puzzle starts over.
    const std::vector<Case> cases = {
        {"Okay without a change", [&](QWidget* m) { press(m, "cmdReturn"); }, kHidden, false, "PuzzlePack01.dat",
         false, "h o t "},
        {"Cancel after changes",
         [&](QWidget* m) {
             choose(m, "optScramble");
             pick(m, "PuzzlePack02.dat");
             press(m, "cmdCancel");
         },
         kHidden, false, "PuzzlePack01.dat", false, "h o t "},
        {"the close box", [&](QWidget* m) { m->close(); }, kHidden, false, "PuzzlePack01.dat", false, "h o t "},
        {"a new game type",
         [&](QWidget* m) {
             choose(m, "optScramble");
             press(m, "cmdReturn");
         },
         kScrambled, false, "PuzzlePack01.dat", true, "h o t "},
        {"starter letters",
         [&](QWidget* m) {
             choose(m, "optHidden2");
             press(m, "cmdReturn");
         },
         kHidden, true, "PuzzlePack01.dat", true, "h o t "},
        {"a new pack",
         [&](QWidget* m) {
             pick(m, "PuzzlePack02.dat");
             press(m, "cmdReturn");
         },
         kHidden, false, "PuzzlePack02.dat", true, "d a y "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an untouched state and an empty store, so settings saved by the
        // one before cannot leak in.
        state = SharedState{};
        store.values.clear();
        Open();
        window->hscrPuzz->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // puzzle 2
        // Leaves traces on puzzle 2 that a new set-up would wipe out: 50 points lost and the c of
        // "cold" uncovered.
        Type("wrong");
        Click(window->cmdCheck);
        Click(window->LetterButton('c'));
        ASSERT_EQ(Word(2), "c _ _ _ ");

        ModalAnswer options([&](QWidget* modal) {
            EXPECT_EQ(modal->objectName(), "frmOptions");
            c.answer(modal);
        });
        Click(window->cmdOpts);
        EXPECT_EQ(options.answered, 1);
        EXPECT_EQ(state.GameType, c.gameType);
        EXPECT_EQ(state.ShowStarterLetters, c.starters);
        EXPECT_EQ(state.PackName, c.pack);
        EXPECT_EQ(Word(1), c.topLine);
        EXPECT_EQ(window->focusWidget(), window->txtGuess);
        if (c.setUpAgain) {
            EXPECT_EQ(Score(), "Score:  200");
            EXPECT_NE(Word(2), "c _ _ _ ");
            EXPECT_EQ(window->lblLttrs->text(), c.gameType == kHidden ? "Guess a letter..."
                                                                      : "Select letter to be positioned correctly...");
        } else {
            EXPECT_EQ(Word(2), "c _ _ _ ");
            EXPECT_EQ(Score(), FromLatin1(window->game().board.ScoreCaption));
            // The c earned less than the wrong guess cost, so a puzzle that was kept stands below
            // 200, while a new one stands at exactly 200.
            EXPECT_LT(window->game().PuzzleScore, 200);
        }
        if (std::string(c.pack) == "PuzzlePack02.dat") {
            EXPECT_EQ(window->lblPuzzNum->text(), "Puzzle # 1");
            EXPECT_EQ(window->hscrPuzz->maximum(), 1);
            EXPECT_EQ(window->hscrPuzz->value(), 0);
        }
        // The window goes before the next round replaces the state it was built on.
        window.reset();
    }
}

TEST_F(GameWindowTest, TopScoresAndBackKeepThePuzzleAndTheFocus) {
    Open();
    // Uncovers the a of "large", so that a fresh set-up on the way back would show in line and
    // score.
    Click(window->LetterButton('a'));
    const QString line = Word(2);
    const QString score = Score();
    ModalAnswer fame([&](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), "frmFame");
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    Click(window->cmdFame);
    EXPECT_EQ(fame.answered, 1);
    // Coming back activates the window again, which repaints and sets nothing up.
    QEvent activate(QEvent::WindowActivate);
    // Sent by hand, so the check does not depend on the platform activating the window when the
    // table closes.
    QApplication::sendEvent(window.get(), &activate);
    EXPECT_EQ(Word(2), line);
    EXPECT_EQ(Score(), score);
    EXPECT_EQ(window->focusWidget(), window->txtGuess);
}

// Help from the game window: its own task bar entry, and still modal over the game.
TEST_F(GameWindowTest, HelpOpensModallyAsAWindowOfItsOwn) {
    Open();
    ModalAnswer help([&](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), "frmQuorixHelp");
        // windowType returns only the type part of the window flags, so a help window made as
        // Qt::Dialog fails here whatever its other flags are.
        EXPECT_EQ(modal->windowType(), Qt::Window);
        EXPECT_TRUE(modal->isModal());
        Click(Control<QPushButton>(modal, "cmdExit"));
    });
    Click(window->cmdHelp);
    EXPECT_EQ(help.answered, 1);
    EXPECT_EQ(window->focusWidget(), window->txtGuess);
}

// Also run on a desktop that frames no window (bare-desktop.json), as an X server without a
// window manager does.
class BareDesktop : public GameWindowTest {};

// With no window manager the dialogs guessed a 40-pixel title bar and opened that much too high.
TEST_F(BareDesktop, DialogsOpenCentredOnTheGameWindow) {
    Open();
    window->move(130, 90);
    const QPoint centre = window->frameGeometry().center();
    QtDialogs real;
    const std::vector<std::pair<const char*, std::function<void()>>> openers = {
        {"frmOptions", [&] { Click(window->cmdOpts); }},
        {"frmFame", [&] { Click(window->cmdFame); }},
        {"frmQuorixHelp", [&] { Click(window->cmdHelp); }},
        {"frmProgress", [&] { window->OpenProgress(); }},
        {"the name dialog", [&] { real.Input(window.get(), "Hall of Fame", "Please enter your name"); }},
        {"a notice", [&] { real.Message(window.get(), "You are already at the first puzzle."); }},
    };
    for (const auto& [name, open] : openers) {
        SCOPED_TRACE(name);
        QPoint offset;
        ModalAnswer answer([&](QWidget* modal) {
            offset = modal->frameGeometry().center() - centre;
            modal->close();
        });
        open();
        EXPECT_EQ(answer.answered, 1);
        EXPECT_LE(std::abs(offset.x()), 1) << offset.x();
        EXPECT_LE(std::abs(offset.y()), 1) << offset.y();
    }
}

// A player who cannot tell the colours apart reads the relation from the tooltip and the
// accessible name, which skip the blanks of the spread form.
TEST_F(GameWindowTest, LinesSayTheirRelationBeyondColour) {
    Open();
    EXPECT_EQ(window->Word(2)->toolTip(), "Synonym of the line above");
    EXPECT_EQ(window->Word(3)->toolTip(), "Antonym of the line above");
    EXPECT_EQ(window->Word(5)->toolTip(), "");
    EXPECT_EQ(window->Word(3)->accessibleName(),
              "Line 3 of 4, antonym of the line above, 4 letters, all hidden");
    // A shown line is read out as its plain word, while a hidden one gives only its letter count
    // and so does not give the answer away.
    EXPECT_EQ(window->Word(4)->accessibleName(), "Line 4 of 4, synonym of the line above: small");
    // The first entry of a puzzle carries a relation letter in the pack too, but no line stands
    // above it, so none is mentioned.
    EXPECT_EQ(window->Word(1)->accessibleName(), "Line 1 of 4: big");
    EXPECT_EQ(window->lblScore->accessibleName(), "Score: 200");
    EXPECT_EQ(window->LetterButton('q')->accessibleName(), "Letter q");

    // The field lies over the lines, so it is the field that shows the tooltip of the line below it.
    const QRect line3 = window->Word(3)->geometry();
    // The line's rectangle is in the window's coordinates and the event needs the overlay's own,
    // so the point is converted first.
    const QPoint inOverlay = window->Overlay->mapFrom(window.get(), line3.center());
    QHelpEvent help(QEvent::ToolTip, inOverlay, window->Overlay->mapToGlobal(inOverlay));
    QApplication::sendEvent(window->Overlay, &help);
    EXPECT_EQ(QToolTip::text(), "Antonym of the line above");
    // The tooltip belongs to the whole application; hidden here, it does not stay up into the next
    // test.
    QToolTip::hideText();
}

TEST_F(GameWindowTest, AccessKeysPressTheCommandButtonsButNoLetter) {
    Open();
    QApplication::setActiveWindow(window.get());
    const std::vector<std::pair<Qt::Key, QPushButton*>> keys = {
        {Qt::Key_G, window->cmdCheck}, {Qt::Key_W, window->cmdReveal}, {Qt::Key_O, window->cmdOpts},
        {Qt::Key_S, window->cmdFame},  {Qt::Key_H, window->cmdHelp},   {Qt::Key_Q, window->cmdExit},
    };
    for (const auto& [key, button] : keys) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_TRUE(testing::AccessKeyPresses(window.get(), key, button));
    }
    // The letter buttons have no access key, so Alt with a letter stays free for the command
    // buttons.
    EXPECT_FALSE(testing::AccessKeyPresses(window.get(), Qt::Key_A, window->LetterButton('a')));
    EXPECT_FALSE(testing::AccessKeyPresses(window.get(), Qt::Key_B, window->LetterButton('b')));
}

TEST(GameWindowLayout, ControlsStandInTheirPlacesFrontToBack) {
    SharedState state;
    FakeDialogs dialogs;
    FixedRandomSource random;
    // Before its first activation the window is as laid out.
    frmQuorix window(state, FileLayout::Portable("/nonexistent/"), dialogs, random);
    std::vector<testing::ControlPlace> table = {
        {"Picture1", 6360, 3480, 1410, 1365},
        {"hscrPuzz", 2680, 320, 3375, 200},
        {"cmdExit", 6360, 3825, 1815, 400},
        {"cmdOpts", 6360, 2610, 1815, 400},
        {"cmdFame", 6360, 3015, 1815, 400},
        {"cmdHelp", 6360, 3420, 1815, 400},
        {"cmdReveal", 6360, 2205, 1815, 400},
        {"cmdCheck", 6360, 1800, 1815, 400},
    };
    static const std::array<std::string, kLetterCount> letterNames = [] {
        std::array<std::string, kLetterCount> names;
        for (int k = 0; k < kLetterCount; ++k) names[k] = std::string("cmd") + static_cast<char>('z' - k);
        return names;
    }();
    // The letter buttons do not overlap: their order among themselves is free, so only places count.
    std::vector<testing::ControlPlace> letters;
    for (int k = 0; k < kLetterCount; ++k) letters.push_back({letterNames[k].c_str(), 360 + 300 * (25 - k), 4680, 300, 480});
    const std::vector<testing::ControlPlace> labels = {
        {"txtGuess", 6360, 1200, 1800, 360},
        {"lblUnderln", 390, 5040, 5745, 375},
        {"Overlay", 360, 840, 5775, 3615},
        {"lblSolved", 400, 4680, 7815, 495},
        {"Label2", 2640, 263, 3495, 300},
        {"lblPuzzNum", 480, 240, 5655, 495},
        {"lblLttrs", 405, 4425, 5895, 375},
        {"Label3", 6360, 840, 1695, 375},
        {"lblScore", 6480, 315, 1605, 345},
        {"Label1", 6360, 240, 1800, 360},
        {"word1", 390, 1080, 5745, 360},
        {"word8", 390, 3600, 5745, 360},
        {"lblPtr", 390, 4080, 5745, 375},
        {"Label4", 360, 840, 5775, 3375},
    };
    testing::ExpectControlPlaces(&window, table);
    {
        SCOPED_TRACE("letters");
        for (const auto& letter : letters) {
            SCOPED_TRACE(letter.name);
            const auto* button = window.findChild<QWidget*>(letter.name);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->mapTo(&window, QPoint(0, 0)), QPoint(Px(letter.left), Px(letter.top)));
            EXPECT_EQ(button->size(), QSize(Px(letter.left + 300) - Px(letter.left), 32));
        }
        // The row of letter buttons is in front of the text box and behind the command buttons.
        EXPECT_LT(window.children().indexOf(window.letterRow), window.children().indexOf(window.cmdCheck));
        EXPECT_GT(window.children().indexOf(window.letterRow), window.children().indexOf(window.txtGuess));
    }
    testing::ExpectControlPlaces(&window, labels);
    for (int n = 1; n <= kMaxLines; ++n) {
        EXPECT_EQ(window.Word(n)->geometry(), QRect(Px(390), Px(1080 + 360 * (n - 1)), Px(390 + 5745) - Px(390), 24));
        EXPECT_LT(window.children().indexOf(window.Word(n)), window.children().indexOf(window.Label1));
        EXPECT_GT(window.children().indexOf(window.Word(n)), window.children().indexOf(window.lblPtr));
    }
    // The client stays narrower than 8460, where the last tile column starts.
    EXPECT_EQ(window.size(), QSize(Px(8490 - kFrameAllowanceWidthTwips), Px(5475 - kFrameAllowanceHeightTwips)));
    EXPECT_LT(window.width(), Px(8460));
    EXPECT_EQ(window.windowTitle(), "Quorix");
    EXPECT_EQ(window.cmdCheck->text(), "Check &Guess");
    EXPECT_EQ(window.LetterButton('k')->text(), "k");
}

}  // namespace
}  // namespace quorix::screens
