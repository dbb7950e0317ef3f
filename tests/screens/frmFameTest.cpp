/*
 * Drives a real frmFame over a ten-row score table and checks what it shows, asks, announces and
 * stores. The fixture fills the table before building the window, and both work on the same
 * SharedState, so a test can edit a row and look at the labels, or press a button and look at the
 * rows. Labels follow a stored change only after ShowScores or a window activation. A ModalAnswer
 * must exist before the key or click that opens the question, because that call does not return
 * until the box is closed.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QMessageBox>
#include <QTest>
#include <functional>

#include "Accessibility.h"
#include "ControlPlaces.h"
#include "ScreenTestKit.h"
#include "ScreenKit.h"
#include "TopScores.h"
#include "frmFame.h"

namespace quorix::screens {
namespace {

using testing::ModalAnswer;

// The first 25 characters are the letters A to y, so a cut at 25 drops exactly the tail "-30ch".
const std::string kLongName = "Abcdefghijklmnopqrstuvwxy-30ch";  // 30 characters

class FameTest : public ::testing::Test {
protected:
    FameTest() {
        for (int i = 0; i < kTopScoreRows; ++i) {
            // Scores fall by 50 a row, from 900 in row 0 to 450 in row 9. Rows from 4 on keep
            // these plain values, which is why later tests look for "Player 4" to see whether the
            // table survived.
            state.TopScoreTable[i] = {RankLabel(i), "Player " + std::to_string(i), std::to_string(900 - 50 * i)};
        }
        // Rows 0 to 3 each carry one awkward value: a name over the length limit, markup, a
        // doubled ampersand and a negative score.
        state.TopScoreTable[0].Name = kLongName;
        state.TopScoreTable[1].Name = "<b>Ann</b>";
        state.TopScoreTable[2].Name = "Tom && Jerry";
        state.TopScoreTable[3].Score = "-15";
        window = std::make_unique<frmFame>(state);
        window->show();
    }

    // Turns a column label back into rows, so that index i is table row i. Ten rows split into
    // eleven parts, the last one empty, and that part is dropped.
    static QStringList Lines(const QLabel* label) {
        QStringList lines = label->text().split('\n');
        // Every line ends with its break, the last one too.
        EXPECT_EQ(lines.size(), kTopScoreRows + 1);
        EXPECT_TRUE(lines.last().isEmpty());
        lines.removeLast();
        return lines;
    }

    // Declared before the window, so it is destroyed after it and the window never outlives the
    // table it was built on.
    SharedState state;
    std::unique_ptr<frmFame> window;
};

// A wide name ran on under the score column.
TEST_F(FameTest, AWideNameIsCutWhereTheScoresBeginAndKeptWholeElsewhere) {
    // Twenty-five characters escape the length cut, and W is a wide letter, so only clipping at
    // the score column can keep this name out of it.
    const QString wide(25, QLatin1Char('W'));
    state.TopScoreTable[4].Name = ToLatin1(wide);
    state.TopScoreTable[4].Score = "5";
    // Editing the table does not touch the labels, so they are rewritten by hand before the
    // picture is taken.
    window->ShowScores();
    const QImage shot = window->grab().toImage();
    const int lineHeight = QFontMetrics(window->lblNames->font()).lineSpacing();
    const int rowTop = window->lblNames->y() + 4 * lineHeight;
    auto inkBetween = [&](int left, int right) {
        int ink = 0;
        for (int y = rowTop; y < rowTop + lineHeight; ++y)
            for (int x = left; x < right; ++x) ink += shot.pixelColor(x, y).lightness() < 128 ? 1 : 0;
        return ink;
    };
    // The name label is 177 pixels wide from x 64 and so ends at 241, while the scores begin at
    // 216. The half column checked below is 28 pixels, enough to cover that 25-pixel overlap.
    const int scoresLeft = window->lblScores->x();
    // Proves the row was found and painted; without it, the zero expected below would also pass on
    // a blank strip.
    EXPECT_GT(inkBetween(window->lblNames->x(), scoresLeft), 0);
    // The score "5" stands at the right edge of its column; everything left of it stays white.
    EXPECT_EQ(inkBetween(scoresLeft, scoresLeft + window->lblScores->width() / 2), 0);

    // Clipping is a matter of painting only: the label's text, its accessible name and the tooltip
    // still give all 25 letters.
    EXPECT_EQ(Lines(window->lblNames)[4], wide);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(window->lblNames);
    ASSERT_NE(spoken, nullptr);
    EXPECT_TRUE(spoken->text(QAccessible::Name).contains(wide));

    // Halfway down row 4 in the label's own coordinates, so that the tooltip has to pick the row
    // from the height of the pointer.
    const QPoint row4(10, 4 * lineHeight + lineHeight / 2);
    QHelpEvent help(QEvent::ToolTip, row4, window->lblNames->mapToGlobal(row4));
    QApplication::sendEvent(window->lblNames, &help);
    EXPECT_EQ(QToolTip::text(), wide);
    // The tooltip is shared by the whole application, so it is put away before another test can
    // read it.
    QToolTip::hideText();
}

TEST_F(FameTest, ShowScoresWritesTheRowsAsStoredButCutsLongNames) {
    ASSERT_EQ(kLongName.size(), 30u);
    const QStringList ranks = Lines(window->lblNum);
    const QStringList names = Lines(window->lblNames);
    const QStringList scores = Lines(window->lblScores);
    // The stored rank " 1." shows without its blank.
    EXPECT_EQ(ranks[0], "1.");
    EXPECT_EQ(ranks[9], "10.");
    EXPECT_EQ(names[0], FromLatin1(kLongName.substr(0, 25)));
    // The cut applies to the shown text alone; the stored name keeps its 30 characters.
    EXPECT_EQ(state.TopScoreTable[0].Name, kLongName);
    // Markup in a name shows as typed; a doubled ampersand shows as one, as in every label.
    EXPECT_EQ(names[1], "<b>Ann</b>");
    EXPECT_EQ(names[2], "Tom & Jerry");
    for (const QLabel* column : {window->lblNum, window->lblNames, window->lblScores})
        EXPECT_EQ(column->textFormat(), Qt::PlainText) << column->objectName().toStdString();
    EXPECT_EQ(scores[0], "900");
    EXPECT_EQ(scores[3], "-15");
    EXPECT_TRUE(window->lblScores->alignment() & Qt::AlignRight);
}

TEST_F(FameTest, ClearScoresYesFreesEveryRowAndKeepsTheRanks) {
    ModalAnswer yes([](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click(); });
    QTest::mouseClick(window->cmdClearHF, Qt::LeftButton);
    ASSERT_EQ(yes.answered, 1);
    QApplication::setActiveWindow(window.get());
    EXPECT_EQ(window->announcer()->Text(), "All ten scores cleared.");
    for (int i = 0; i < kTopScoreRows; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(state.TopScoreTable[i].Rank, RankLabel(i));
        EXPECT_EQ(state.TopScoreTable[i].Name, "Get Your Name Here");
        EXPECT_EQ(state.TopScoreTable[i].Score, "0");
    }
    EXPECT_EQ(Lines(window->lblNames), QStringList(kTopScoreRows, "Get Your Name Here"));
    EXPECT_EQ(Lines(window->lblScores), QStringList(kTopScoreRows, "0"));
    EXPECT_EQ(Lines(window->lblNum)[4], "5.");
    EXPECT_TRUE(window->isVisible());
}

// One Space on Clear Scores, where the window opened, wiped all ten rows without a word.
TEST_F(FameTest, ClearScoresAsksFirstAndEveryAnswerButYesKeepsTheTable) {
    const std::vector<std::pair<const char*, std::function<void(QMessageBox*)>>> answers = {
        {"Return, the default", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }},
        {"Esc", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }},
        {"No", [](QMessageBox* box) { box->button(QMessageBox::No)->click(); }},
    };
    QApplication::setActiveWindow(window.get());
    for (const auto& [how, answer] : answers) {
        SCOPED_TRACE(how);
        QString question;
        // The init-capture copies the answer under its own name, since C++17 lambdas cannot
        // capture a structured binding directly.
        ModalAnswer asked([&, answer = answer](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // A failed assertion here leaves only the lambda; ModalAnswer then reports the box as
            // still open and closes it, so the test cannot hang.
            ASSERT_NE(box, nullptr);
            question = box->text();
            EXPECT_EQ(box->windowTitle(), "Quorix");
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
            EXPECT_NE(box->button(QMessageBox::Yes), nullptr);
            answer(box);
        });
        window->cmdClearHF->setFocus();
        QTest::keyClick(window->cmdClearHF, Qt::Key_Space);
        ASSERT_EQ(asked.answered, 1);
        EXPECT_EQ(question, "Clear all ten scores?");
        QApplication::setActiveWindow(window.get());
        EXPECT_EQ(window->announcer()->Text(), "Nothing cleared.");
        EXPECT_EQ(state.TopScoreTable[4].Name, "Player 4");
        EXPECT_EQ(Lines(window->lblNames)[4], "Player 4");
        EXPECT_TRUE(window->isVisible());
    }
}

// The window opened on Clear Scores, where one Space emptied the table.
TEST_F(FameTest, OpensOnReturnAndReturnPressesTheFocusedButton) {
    // Qt reports a focus widget only while one of the application's windows is active.
    QApplication::setActiveWindow(window.get());
    EXPECT_EQ(QApplication::focusWidget(), window->cmdReturn);
    QTest::keyClick(window->cmdReturn, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window->cmdClearHF);
    // Return inside the box lands on its default, No, so the count shows that Clear Scores was
    // pressed while the table stays whole.
    ModalAnswer no([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    QTest::keyClick(window->cmdClearHF, Qt::Key_Return);
    EXPECT_EQ(no.answered, 1);
    EXPECT_EQ(state.TopScoreTable[4].Name, "Player 4");
    EXPECT_TRUE(window->isVisible());

    window->cmdReturn->setFocus();
    QTest::keyClick(window->cmdReturn, Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FameTest, ActivationShowsTheTableAsItIsNow) {
    state.TopScoreTable[5].Name = "Newcomer";
    // Sent by hand, so the refresh is tested without depending on the platform to deliver an
    // activation.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window.get(), &activate);
    EXPECT_EQ(Lines(window->lblNames)[5], "Newcomer");
}

TEST_F(FameTest, EscAndReturnCloseTheWindow) {
    QTest::keyClick(window->cmdClearHF, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(state.TopScoreTable[4].Name, "Player 4");

    // The first window is already closed, so the button is tried on a second one over the same
    // table.
    frmFame again(state);
    again.show();
    QTest::mouseClick(again.cmdReturn, Qt::LeftButton);
    EXPECT_FALSE(again.isVisible());
}

TEST_F(FameTest, AccessKeysPressTheButtons) {
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(testing::AccessKeyPresses(window.get(), Qt::Key_C, window->cmdClearHF));
    EXPECT_TRUE(testing::AccessKeyPresses(window.get(), Qt::Key_R, window->cmdReturn));
}

TEST_F(FameTest, ControlsStandInTheirPlacesFrontToBack) {
    EXPECT_EQ(window->windowTitle(), "Top-Ten Scores in the Hall of Fame...");
    EXPECT_TRUE(window->Picture1->isHidden());
    // Places are in twips, 15 to the pixel. Order matters as well: lblScores stands before
    // lblNames, which it overlaps, and Label2 comes last because its area encloses the three
    // columns.
    testing::ExpectControlPlaces(window.get(), {
                                                   {"Picture1", 1920, 2000, 1560, 585},
                                                   {"cmdReturn", 2400, 3050, 1575, 495},
                                                   {"cmdClearHF", 600, 3050, 1575, 495},
                                                   {"lblScores", 3240, 360, 855, 2415},
                                                   {"lblNames", 960, 360, 2655, 2415},
                                                   {"lblNum", 480, 360, 495, 2415},
                                                   {"Label2", 240, 240, 4095, 2655},
                                               });
    // The buttons the player uses lie wholly inside the client area.
    for (const QPushButton* button : {window->cmdReturn, window->cmdClearHF})
        EXPECT_TRUE(window->rect().contains(button->geometry())) << button->objectName().toStdString();
}

}  // namespace
}  // namespace quorix::screens
