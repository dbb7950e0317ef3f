// The player's progress on the screens: the Progress window, the keys that reach it and the
// puzzle of the day, the note on a puzzle solved before, and the puzzle in hand kept over Quit.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "ControlPlaces.h"
#include "DailyPuzzle.h"
#include "ScreenFlow.h"
#include "ScreenTestKit.h"
#include "Settings.h"
#include "frmProgress.h"
#include "frmQuorix.h"
#include "frmQuorixIntro.h"

namespace quorix::screens {
namespace {

using testing::Control;
using testing::FakeDialogs;
using testing::ModalAnswer;
using testing::ProgramFolder;

void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
// A window closed with deleteLater lives on until an event loop delivers the posted event. The
// tests do not go back to a loop between steps, so this delivers it at once; the null receiver
// stands for all objects.
void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Values picked to reach each wording: a pack with solves and one without, whose line then carries
// no mean, and streaks of 1 and 7 for "day" and "days". Puzzle 3 counts from zero and is shown as
// "Puzzle # 4".
ProgressView AView() {
    ProgressView view;
    view.Packs = {{"PuzzlePack01.dat", 60, 12, 231}, {"PuzzlePack Extra with a very long name indeed, longer than any line.dat", 5, 0, 0}};
    view.DayStreaks = {1, 7};
    view.PuzzleOfTheDay = DailyPick{"PuzzlePack02.dat", 3};
    view.PuzzleOfTheDaySolved = false;
    return view;
}

TEST(ProgressWindowTest, EachLineIsOneRowReadOnceInOrder) {
    ProgressView view = AView();
    EXPECT_EQ(ProgressLines(view), (QStringList{"PuzzlePack01.dat: 12 of 60 solved, mean best 231",
                                                "PuzzlePack Extra with a very long name indeed, longer than any line.dat: 0 of 5 solved",
                                                "Streak: 1 day in a row, longest 7 days",
                                                "Puzzle of the day: Puzzle # 4 of PuzzlePack02.dat, not solved yet"}));
    view.PuzzleOfTheDaySolved = true;
    // A reason in NotKept goes ahead of the other lines, so the window below is built with the
    // warning as its first row.
    view.NotKept = "No progress is kept in this game: the progress file could not be read.";
    const QStringList lines = ProgressLines(view);
    EXPECT_EQ(lines.first(), view.NotKept);
    EXPECT_TRUE(lines.last().endsWith(", solved")) << lines.last().toStdString();

    frmProgress window(view);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Progress");
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    // The two beyond the lines are the buttons, checked after the loop. The white panel must not
    // count as a child, or a screen reader would stop on it. Fatal, because the loop reaches for
    // each child by its index.
    ASSERT_EQ(dialog->childCount(), lines.size() + 2);
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* row = dialog->child(i);
        EXPECT_EQ(row->text(QAccessible::Name), lines[i]);
        EXPECT_TRUE(window.Rows()[i]->isVisible());
        // rows stay inside the window and off each other
        EXPECT_TRUE(window.rect().contains(window.Rows()[i]->geometry()));
        // Only neighbours are compared, so row 0 has nothing to be checked against.
        if (i > 0) EXPECT_FALSE(window.Rows()[i]->geometry().intersects(window.Rows()[i - 1]->geometry()));
        // and no line is cut: a long pack name widens the window
        EXPECT_GE(window.Rows()[i]->width(), window.Rows()[i]->fontMetrics().horizontalAdvance(lines[i]));
    }
    // Qt gives Alt keys to the buttons of the active window only, so the window is activated
    // before the key is sent.
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(testing::AccessKeyPresses(&window, Qt::Key_D, window.cmdDaily));
    EXPECT_EQ(dialog->child(lines.size())->object(), window.cmdDaily);
    EXPECT_EQ(dialog->child(lines.size() + 1)->object(), window.cmdReturn);
    // the white panel holds every row: nothing is read that is not seen
    EXPECT_TRUE(window.Label2->geometry().contains(window.Rows().last()->geometry()));
}

// Each way out is told apart by the code that exec returns. exec blocks, so the act runs from
// ModalAnswer while the window is open.
TEST(ProgressWindowTest, EscapeAndReturnCloseItAndItsButtonAsksForTheDaysPuzzle) {
    const struct {
        const char* name;
        std::function<void(frmProgress*)> act;
        int result;
    } cases[] = {
        {"Escape", [](frmProgress* w) { QTest::keyClick(w, Qt::Key_Escape); }, QDialog::Rejected},
        {"Return", [](frmProgress* w) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); (void)w; },
         QDialog::Accepted},
        {"the button", [](frmProgress* w) { Click(w->cmdDaily); }, frmProgress::kGoToPuzzleOfTheDay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmProgress window(AView());
        ModalAnswer answer([&](QWidget* modal) {
            // A widget has the application's focus only in the active window, so this comes before
            // the focus check.
            QApplication::setActiveWindow(modal);
            EXPECT_EQ(QApplication::focusWidget(), window.cmdReturn);
            c.act(static_cast<frmProgress*>(modal));
        });
        EXPECT_EQ(window.exec(), c.result);
        EXPECT_EQ(answer.answered, 1);
    }
    ProgressView none = AView();
    // With no puzzle of the day there is nowhere to go, and the button must show it by being
    // disabled.
    none.PuzzleOfTheDay.reset();
    frmProgress window(none);
    EXPECT_FALSE(window.cmdDaily->isEnabled());
}

// Two packs as the shipped ones are named, so that the puzzle of the day is drawn from them.
const std::vector<std::string> kPack1 = {"04Sbig,Slarge,Atiny,Ssmall,", "03Shot,Acold,Schilly,",
                                         "03Sup,Adown,Slow,"};
// These four puzzles, and the three of the first pack, are counted again by hand in DayOfPuzzleIn,
// in the selector's maximum and in the expected "1 of 4 solved". A puzzle added here changes all
// of them.
const std::vector<std::string> kPack2 = {"03Sfast,Aslow,Ssluggish,", "03Swet,Adry,Sarid,", "03Sold,Anew,Sfresh,",
                                         "03Sgood,Abad,Spoor,"};

// One run of the program goes from StartAndPlay to Quit. The folder, the settings store and the
// recorded dialogs outlive the flow, so a second run in the same test finds what the first one
// left behind.
class ProgressFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.WritePack("PuzzlePack01.dat", kPack1);
        folder.WritePack("PuzzlePack02.dat", kPack2);
        StoreSetting(store, "Quorix", kKeyOptions, "hn");
        // a Hall of Fame no solve here enters, so that no name is asked for
        QFile scores(folder.File("TopScores.ini"));
        ASSERT_TRUE(scores.open(QIODevice::WriteOnly));
        for (int row = 0; row < kTopScoreRows; ++row) scores.write("9999~Ann\r\n");
    }
    // Starts a run as a new process would: the shared state is emptied, so whatever comes back was
    // read from the folder or the store. An earlier flow has to be reset first, since the new one
    // is built before the pointer lets go of the old.
    void StartAndPlay() {
        state = SharedState{};
        flow = std::make_unique<ScreenFlow>(state, FileLayout::Portable(folder.Path()), store, dialogs, random);
        // The lambda reads the member at each call instead of copying it, so the date is the
        // test's and not the clock's.
        flow->SetToday([this] { return today; });
        flow->Start();
        ASSERT_NE(flow->Intro(), nullptr);
        Click(flow->Intro()->cmdPlay);
        DeleteClosedWindows();
        ASSERT_NE(flow->GameWindow(), nullptr);
        QApplication::setActiveWindow(Game());
    }
    // Closed windows are deleted while the flow still exists, and only then the flow itself.
    void Quit() {
        Click(Game()->cmdExit);
        DeleteClosedWindows();
        flow.reset();
    }
    frmQuorix* Game() const { return flow->GameWindow(); }
    // The field is cleared first, so that text left from an earlier guess does not join the new
    // one.
    void Guess(const QString& text) {
        Game()->txtGuess->clear();
        QTest::keyClicks(Game()->txtGuess, text);
        Click(Game()->cmdCheck);
    }
    // Sends the key to the focused widget and not to the window, so a line edit that handles the
    // key itself gets its chance, as it would at a keyboard. Ctrl is the default:
    // Key(Qt::Key_PageDown) means Ctrl+PageDown.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        if (QApplication::activeWindow() != Game()) QApplication::setActiveWindow(Game());
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // Loads the file into a keeper of its own, so the tests see what has been written and not what
    // the running flow holds in memory.
    ProgressKeeper SavedProgress() const {
        ProgressKeeper keeper(FileLayout::Portable(folder.Path()).ProgressPath());
        keeper.Load();
        return keeper;
    }
    // A day whose puzzle is in the second pack, away from the first puzzle.
    Day DayOfPuzzleIn(const std::string& pack, int puzzle) const {
        // Must agree with the sizes of kPack1 and kPack2, or the day found here would have another
        // puzzle in the game.
        const std::vector<PackSize> sizes = {{"PuzzlePack01.dat", 3}, {"PuzzlePack02.dat", 4}};
        // The search has no end of its own: the puzzle must exist, counted from zero. Asking for
        // puzzle 4 of the second pack, which has 0 to 3, would loop without end.
        for (Day day = DayOf(2027, 1, 1);; ++day)
            if (PuzzleOfTheDay(day, sizes) == DailyPick{pack, puzzle}) return day;
    }

    ProgramFolder folder;
    SharedState state;
    MemorySettingsStore store;
    FakeDialogs dialogs;
    FixedRandomSource random{3};
    // Declared after the state, store, dialogs and random source it is built with, so it is
    // destroyed before them.
    std::unique_ptr<ScreenFlow> flow;
    Day today = DayOf(2027, 1, 1);
};

TEST_F(ProgressFlowTest, QuitKeepsThePuzzleInHandAndPlayGameBringsItBack) {
    // Fault guarded: Quit threw away a puzzle half done, and the next start set it up at 200.
    StartAndPlay();
    // The puzzle's words contain a but no z, so both a letter that fits and one that does not have
    // to be brought back.
    Click(Game()->LetterButton('a'));
    Click(Game()->LetterButton('z'));
    Guess("wrong");
    const QString score = Game()->lblScore->text();
    const QString line2 = Game()->Word(2)->text();
    // A new puzzle shows 200 too, so the comparison after the restart would prove nothing if the
    // score had not moved.
    ASSERT_NE(score, "Score:  200");
    // the desktop ending the game keeps it as Quit does
    flow->EndSession();
    DeleteClosedWindows();
    ASSERT_TRUE(flow->HasFinished());
    flow.reset();

    StartAndPlay();
    EXPECT_EQ(Game()->lblScore->text(), score);
    EXPECT_EQ(Game()->Word(2)->text(), line2);
    // Letters already used are hidden in the row; b was not touched and must still be there.
    EXPECT_FALSE(Game()->LetterButton('a')->isVisible());
    EXPECT_FALSE(Game()->LetterButton('z')->isVisible());
    EXPECT_TRUE(Game()->LetterButton('b')->isVisible());
    // moving on still sets a puzzle up afresh
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Game()->lblScore->text(), "Score:  200");
    Quit();

    // a pack whose record changed starts its puzzle afresh
    StartAndPlay();
    // The last run ended on puzzle 2, so this steps back to puzzle 1, the one whose record is
    // about to change.
    Key(Qt::Key_PageUp);
    Click(Game()->LetterButton('a'));
    Quit();
    std::vector<std::string> changed = kPack1;
    // Only the last word differs. Pack name, puzzle number and line count stay the same, so the
    // change shows in the words alone.
    changed[0] = "04Sbig,Slarge,Atiny,Sweeny,";
    folder.WritePack("PuzzlePack01.dat", changed);
    StartAndPlay();
    EXPECT_EQ(Game()->lblScore->text(), "Score:  200");
    EXPECT_TRUE(Game()->LetterButton('a')->isVisible());
    // Starting afresh is silent: no message in any of the runs above.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().toStdString();
}

// The order matters: the note must be missing on the first visit and right after the solve, and
// appear only when the player leaves the puzzle and returns.
TEST_F(ProgressFlowTest, ASolveIsSavedAtOnceAndToldWhenThePlayerComesBack) {
    StartAndPlay();
    EXPECT_FALSE(Game()->lblBest->isVisible());
    Key(Qt::Key_PageDown);  // puzzle 2: three lines, one guess solves it
    Guess("cold");
    ASSERT_TRUE(Game()->lblSolved->isVisible());
    // Taken before moving on, because moving sets up another puzzle with its own score.
    const long long best = Game()->game().PuzzleScore;
    // Read with the game still running, so the solve was written when it happened and not at Quit.
    const ProgressKeeper saved = SavedProgress();
    // Index 1 is the puzzle shown as 2. Fatal, since the next lines dereference the result.
    ASSERT_NE(saved.Solved("PuzzlePack01.dat", 1), nullptr);
    EXPECT_EQ(saved.Solved("PuzzlePack01.dat", 1)->Best, best);
    EXPECT_EQ(saved.Solved("PuzzlePack01.dat", 1)->FirstSolved, today);
    EXPECT_FALSE(Game()->lblBest->isVisible());  // solved now, not before

    Key(Qt::Key_PageUp);
    EXPECT_FALSE(Game()->lblBest->isVisible());
    Key(Qt::Key_PageDown);
    const QString note = QStringLiteral("Solved before, best %1").arg(best);
    EXPECT_TRUE(Game()->lblBest->isVisible());
    EXPECT_EQ(Game()->lblBest->text(), note);
    const QString said = Game()->announcer()->Text();
    // The note is spoken once, after the puzzle's number, and not again as a message of its own.
    EXPECT_EQ(said.count(note), 1) << said.toStdString();
    EXPECT_TRUE(said.startsWith("Puzzle 2")) << said.toStdString();
    // the note stands on free ground: no control of the window's own layout under it
    for (QWidget* control : Game()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Controls without an object name are passed over, so one added to the window is checked
        // here only if it is named.
        if (control == Game()->lblBest || !control->isVisible() || control->objectName().isEmpty() ||
            control->objectName() == "Overlay" || control->objectName() == "Backdrop")
            continue;
        EXPECT_FALSE(control->geometry().intersects(Game()->lblBest->geometry())) << control->objectName().toStdString();
    }
    EXPECT_TRUE(Game()->rect().contains(Game()->lblBest->geometry()));
}

TEST_F(ProgressFlowTest, CtrlDGoesToTheDaysPuzzleInItsPackAndSolvingItCountsForTheDay) {
    // Index 2 is shown as "Puzzle # 3" and holds the word "new" guessed below. The day is set
    // before the start, which opens on the first pack.
    today = DayOfPuzzleIn("PuzzlePack02.dat", 2);
    StartAndPlay();
    ASSERT_EQ(QApplication::focusWidget(), Game()->txtGuess);  // where a line edit takes Ctrl+D itself
    Key(Qt::Key_D);
    EXPECT_EQ(state.PackName, "PuzzlePack02.dat");
    EXPECT_EQ(state.CurrentPuzzle, 2);
    EXPECT_EQ(Game()->lblPuzzNum->text(), "Puzzle # 3");
    // The selector counts from zero, so 3 means the four puzzles of the second pack; the first
    // pack would give 2.
    EXPECT_EQ(Game()->hscrPuzz->maximum(), 3);
    Guess("new");
    ASSERT_TRUE(Game()->lblSolved->isVisible());
    const ProgressKeeper saved = SavedProgress();
    ASSERT_EQ(saved.Book().Days.count(today), 1u);
    // An entry for the day is not enough; its value must be true as well.
    EXPECT_TRUE(saved.Book().Days.at(today));

    // again on the day's puzzle: the solved board stays
    Key(Qt::Key_D);
    EXPECT_TRUE(Game()->lblSolved->isVisible());
    EXPECT_EQ(Game()->announcer()->Text(), "This is the puzzle of the day.");

    // the window says so, and its button goes there from another pack
    Key(Qt::Key_PageUp);
    QStringList rows;
    ModalAnswer answer([&](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), "frmProgress");
        // The texts are copied while the window is open, as its labels are not there to ask
        // afterwards.
        for (QLabel* row : static_cast<frmProgress*>(modal)->Rows()) rows << row->text();
        Click(static_cast<frmProgress*>(modal)->cmdDaily);
    });
    Key(Qt::Key_P);
    EXPECT_EQ(answer.answered, 1);
    // With a single solve the pack's mean is that solve's own best, so the expected number is
    // taken from the saved file.
    EXPECT_TRUE(rows.contains("PuzzlePack02.dat: 1 of 4 solved, mean best " +
                              QString::number(SavedProgress().Solved("PuzzlePack02.dat", 2)->Best)))
        << rows.join('|').toStdString();
    EXPECT_TRUE(rows.contains("Streak: 1 day in a row, longest 1 day")) << rows.join('|').toStdString();
    EXPECT_TRUE(rows.contains("Puzzle of the day: Puzzle # 3 of PuzzlePack02.dat, solved"));
    EXPECT_EQ(state.CurrentPuzzle, 2);
    EXPECT_EQ(Game()->focusWidget(), Game()->txtGuess);
}

TEST_F(ProgressFlowTest, ADamagedProgressFileIsToldOnceLeftAsItIsAndTheGamePlaysOn) {
    const QByteArray damaged = "; Quorix progress 1\n[Solved]\nthis is not a solve\n";
    {
        QFile file(folder.File("Progress.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    StartAndPlay();
    // Fatal, because the checks below index the first message.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].startsWith("Your progress could not be read from\r")) << dialogs.messages[0].toStdString();
    EXPECT_TRUE(dialogs.messages[0].contains("line 3")) << dialogs.messages[0].toStdString();
    Key(Qt::Key_PageDown);
    // A solve is when progress is otherwise written, so it puts the damaged file to the test.
    Guess("cold");
    EXPECT_TRUE(Game()->lblSolved->isVisible());
    QStringList rows;
    ModalAnswer answer([&](QWidget* modal) {
        for (QLabel* row : static_cast<frmProgress*>(modal)->Rows()) rows << row->text();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    Key(Qt::Key_P);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_TRUE(rows.first().startsWith("No progress is kept")) << rows.first().toStdString();
    Quit();
    // Still one message after the solve, the Progress window and Quit.
    EXPECT_EQ(dialogs.messages.size(), 1u);
    // Compared byte for byte after Quit, when each occasion for saving has passed.
    EXPECT_EQ(folder.Read("Progress.ini"), damaged);
}

}  // namespace
}  // namespace quorix::screens
