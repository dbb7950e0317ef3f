/*
 * Drives the Quorix introduction window through real mouse clicks and key presses, then checks
 * what it shows and what it writes back to the shared state. The fixture builds and shows a new
 * window for each test from deliberately outdated state, so every test starts on page 1. Page
 * moves come from clicking cmdMore or cmdHelp or from calling NextIntroPage directly, and they are
 * read back through state.IntroPage and the lblquit label. Play, quit and instructions are
 * observed as signals, since the window announces these requests instead of carrying them out.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ControlPlaces.h"
#include "ScreenKit.h"
#include "frmQuorixIntro.h"

namespace quorix::screens {
namespace {

using testing::ControlPlace;

// Reads the WindowText role, the palette entry a QLabel draws its text with.
QColor TextColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

class IntroTest : public ::testing::Test {
protected:
    IntroTest() {
        // Both values differ from what loading must leave behind, so a window that failed to set
        // them would be caught.
        state.SettingsSection = "stale";
        state.IntroPage = 2;
        intro = std::make_unique<frmQuorixIntro>(state);
        intro->show();
    }

    // Declared before the window so that it is destroyed after it: the window goes on changing
    // this state when its pages turn.
    SharedState state;
    std::unique_ptr<frmQuorixIntro> intro;
};

TEST_F(IntroTest, LoadSetsTheSectionAndShowsPageOneWhateverCameBefore) {
    EXPECT_EQ(state.SettingsSection, "Quorix");
    EXPECT_EQ(state.IntroPage, 1);
    EXPECT_EQ(TextColour(intro->lblquit), QColor(0, 0, 64));
    EXPECT_EQ(intro->windowTitle(), "Quorix");
    // The two literals are joined at compile time, so QUORIX_VERSION has to expand to a string
    // literal.
    EXPECT_EQ(intro->lblCopyR->text(), "Version " QUORIX_VERSION);
    // The three title pieces spell the name.
    EXPECT_EQ(intro->Label12->text() + intro->Label4->text() + intro->Label3->text(), "Quorix");
    // The pictures stay hidden, yet their pixmaps must be loaded at the sizes checked below.
    EXPECT_TRUE(intro->picbrdbck->isHidden());
    EXPECT_TRUE(intro->Picture1->isHidden());
    EXPECT_EQ(intro->picbrdbck->pixmap().size(), QSize(90, 87));
    EXPECT_EQ(intro->Picture1->pixmap().size(), QSize(100, 35));
}

TEST_F(IntroTest, MoreCyclesThePagesWithTheirColoursAndAmpersands) {
    struct Step {
        int page;
        QColor colour;
        QString begins;
        QString holds;
    };
    // Starting from page 1, the clicks lead to 2, 3, 1 and 2: the third step proves the wrap and
    // the fourth that the cycle goes on after it.
    const std::vector<Step> steps = {
        {2, QColor(0, 32, 0), " If you would like additional puzzle packs for this game, \n",
         "\n\nBRINDLEWICK WEBSITE & PUZZLE PAGE\nvia https://puzzles.brindlewick.example/\n\n"},
        {3, QColor(32, 0, 0), "Do you write", "\n\nhttps://scrivelle.brindlewick.example/"},
        {1, QColor(0, 0, 64), "Welcome to the Quorix Word Puzzle Game!\n",
         // The second line is one line joined from two texts, the second starting with its blank.
         "\nTry and guess, uncover or unscramble words that are synonyms or antonyms of other words. Each "
         "puzzle is a vertical list of words, with only the top & bottom words showing.  You need to"},
        {2, QColor(0, 32, 0), " If you would like", "WEBSITE & PUZZLE"},
    };
    for (const Step& step : steps) {
        QTest::mouseClick(intro->cmdMore, Qt::LeftButton);
        SCOPED_TRACE(step.page);
        EXPECT_EQ(state.IntroPage, step.page);
        EXPECT_EQ(TextColour(intro->lblquit), step.colour);
        const QString text = intro->lblquit->text();
        EXPECT_TRUE(text.startsWith(step.begins)) << text.toStdString();
        EXPECT_TRUE(text.contains(step.holds)) << text.toStdString();
        // The texts hold single ampersands, as in "WEBSITE & PUZZLE"; a doubled one, the escaped
        // form, must not remain in the label.
        EXPECT_FALSE(text.contains("&&"));
    }
}

TEST_F(IntroTest, PageThreeHasEightLinesWithTheSeventhEmpty) {
    intro->NextIntroPage();
    intro->NextIntroPage();
    // split keeps empty parts, so the blank seventh line counts towards the eight and is found at
    // index 6.
    const QStringList lines = intro->lblquit->text().split('\n');
    // An assertion that ends the test, because the indexing below needs all eight entries.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines[6].isEmpty());
    for (int i : {0, 1, 2, 3, 4, 5, 7}) EXPECT_FALSE(lines[i].isEmpty()) << i;
}

TEST_F(IntroTest, EveryPageFitsItsLabel) {
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        // Compares the height the text needs when wrapped at the label's width with the height the
        // label has. The page is turned afterwards, so pages 1, 2 and 3 are measured in turn.
        EXPECT_LE(intro->lblquit->heightForWidth(intro->lblquit->width()), intro->lblquit->height());
        intro->NextIntroPage();
    }
}

TEST_F(IntroTest, InstructionsAsksForHelpAndMovesThePageOn) {
    QSignalSpy help(intro.get(), &frmQuorixIntro::InstructionsRequested);
    // One click does two things: it emits the request and turns the page, here from 1 to 2 and
    // then to 3.
    QTest::mouseClick(intro->cmdHelp, Qt::LeftButton);
    EXPECT_EQ(help.count(), 1);
    EXPECT_EQ(state.IntroPage, 2);
    QTest::mouseClick(intro->cmdHelp, Qt::LeftButton);
    EXPECT_EQ(help.count(), 2);
    EXPECT_EQ(state.IntroPage, 3);
}

TEST_F(IntroTest, PlayAndQuitOnlyAnnounceThemselves) {
    QSignalSpy play(intro.get(), &frmQuorixIntro::PlayGameRequested);
    QSignalSpy quit(intro.get(), &frmQuorixIntro::QuitRequested);
    QTest::mouseClick(intro->cmdPlay, Qt::LeftButton);
    QTest::mouseClick(intro->cmdQuit, Qt::LeftButton);
    EXPECT_EQ(play.count(), 1);
    EXPECT_EQ(quit.count(), 1);
    // Unlike cmdHelp, these two buttons leave the page where it was.
    EXPECT_EQ(state.IntroPage, 1);
}

TEST_F(IntroTest, AccessKeysPressTheButtonsAndReturnTheFocusedOne) {
    // Keyboard focus and access keys depend on the window being the active one.
    QApplication::setActiveWindow(intro.get());
    EXPECT_TRUE(testing::AccessKeyPresses(intro.get(), Qt::Key_P, intro->cmdPlay));
    EXPECT_TRUE(testing::AccessKeyPresses(intro.get(), Qt::Key_I, intro->cmdHelp));
    EXPECT_TRUE(testing::AccessKeyPresses(intro.get(), Qt::Key_M, intro->cmdMore));
    EXPECT_TRUE(testing::AccessKeyPresses(intro.get(), Qt::Key_Q, intro->cmdQuit));
    // Created after the access key checks, so that presses of cmdPlay made there are not counted.
    QSignalSpy play(intro.get(), &frmQuorixIntro::PlayGameRequested);
    intro->cmdPlay->setFocus();
    // Escape must neither press the focused button nor leave it held down; Return then brings the
    // count from 0 to 1.
    QTest::keyClick(intro->cmdPlay, Qt::Key_Escape);
    EXPECT_EQ(play.count(), 0);
    EXPECT_FALSE(intro->cmdPlay->isDown());
    QTest::keyClick(intro->cmdPlay, Qt::Key_Return);
    EXPECT_EQ(play.count(), 1);
}

TEST_F(IntroTest, ControlsStandInTheirPlacesFrontToBack) {
    EXPECT_EQ(intro->size(), QSize(Px(8460 - kFrameAllowanceWidthTwips), Px(5550 - kFrameAllowanceHeightTwips)));
    // Rows give name, left, top, width and height in twips, front to back. The order matters where
    // controls overlap: Label1 spans 930 to 7545 across and 1800 to 5175 down, so it has to lie
    // behind the four buttons at 4560.
    testing::ExpectControlPlaces(intro.get(), {
                                                  {"picbrdbck", 240, 2400, 1410, 1365},
                                                  {"cmdMore", 4360, 4560, 1300, 400},
                                                  {"Picture1", 240, 3840, 615, 615},
                                                  {"cmdQuit", 5880, 4560, 1300, 400},
                                                  {"cmdHelp", 2840, 4560, 1300, 400},
                                                  {"cmdPlay", 1320, 4560, 1300, 400},
                                                  {"lblCopyR", 1320, 1875, 5775, 375},
                                                  {"lblquit", 1440, 2280, 5655, 1935},
                                                  {"Label4", 4080, 600, 615, 495, testing::kPlacedByItsText},
                                                  {"Label3", 4560, 600, 1935, 495, testing::kPlacedByItsText},
                                                  {"label100", 1290, 2160, 5895, 2175},
                                                  {"Label1", 930, 1800, 6615, 3375},
                                                  {"Label12", 2040, 600, 1935, 495, testing::kPlacedByItsText},
                                                  {"Label11", 1523, 480, 5415, 735},
                                                  {"Label10", 1403, 360, 5655, 975},
                                                  {"Label6", 0, 0, 8460, 5545},
                                              });
}

}  // namespace
}  // namespace quorix::screens
