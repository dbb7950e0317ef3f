/*
 * Opens the help window and checks that the topic list and the text panel stay in step, whether
 * the row changes by mouse, arrow key or a new activation. The fixture shows one ownerless window
 * per test; a test picks a topic by row and reads the panel's label back. Other tests measure
 * layout: where the text breaks, whether it fits its panel, and how the controls are placed and
 * stacked. Rows are positions in the title table, so a topic inserted in the middle shifts the
 * numbers used throughout.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>

#include "ControlPlaces.h"
#include "ScreenKit.h"
#include "ScreenTestKit.h"
#include "frmQuorixHelp.h"

namespace quorix::screens {
namespace {

// The leading blanks are part of the entries: one for a main topic, five for a topic below it.
// Rows count from 0, so " Scoring" is row 11, "     Word guesses" row 14 and " Loading Puzzle
// Packs" row 18.
const QStringList kTitles = {
    " Welcome",          " The basic idea",          " Two Game Versions",       " The Word List",
    "     Hidden Letters", "     Scrambled Letters", " Game Commands",           "     Guess Word",
    "     Reveal Word",  "     Game Options",        "     Letters a-z",         " Scoring",
    "     Exposing letters", "     Rearranging letters", "     Word guesses", "     Showing the word",
    " Hints for Success", " More Puzzles Packs",     " Loading Puzzle Packs",
    // after the others: the keys, from the game's table of keys
    " Keys and screen readers", "     Game window keys", "     Screen reader keys", "     In Your Guess",
    "     In the letter row", "     On the puzzle selector",
};

class HelpTest : public ::testing::Test {
protected:
    // The window is shown here because clicks are aimed at the list's laid-out rows.
    HelpTest() {
        window = std::make_unique<frmQuorixHelp>();
        window->show();
    }

    QStringList Entries() const {
        QStringList entries;
        for (int i = 0; i < window->lbxTopics->count(); ++i) entries << window->lbxTopics->item(i)->text();
        return entries;
    }
    void ClickTopic(int row) {
        QListWidget* list = window->lbxTopics;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // Sends the activation directly, so it does not depend on a window manager and has been
    // handled when this returns. sendEvent does not take ownership, so the event can live on the
    // stack.
    void Activate() {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(window.get(), &activate);
    }
    // The label's stored string, with its new lines and any invisible characters, and not the
    // lines as they are wrapped on screen.
    QString Text() const { return window->tbxText->text(); }

    std::unique_ptr<frmQuorixHelp> window;
};

TEST_F(HelpTest, OpensOnTheNineteenTopicsWithWelcomeSelected) {
    EXPECT_EQ(window->windowTitle(), "Help");
    EXPECT_EQ(Entries(), kTitles);
    // Being selected and being current are checked separately, since a list can have one without
    // the other.
    ASSERT_EQ(window->lbxTopics->selectedItems().size(), 1);
    EXPECT_EQ(window->lbxTopics->currentRow(), 0);
    EXPECT_TRUE(Text().startsWith("Welcome to the Quorix Game! Try and guess"));
    EXPECT_TRUE(Text().endsWith("so much fun! \n\nTo learn more about the game simply click on the various "
                                "topics listed on the left."));
    EXPECT_EQ(window->tbxText->textFormat(), Qt::PlainText);
    // The heading is spread over three labels, read here in their order from left to right.
    EXPECT_EQ(window->Label12->text() + window->Label4->text() + window->Label3->text(), "Quorix");
}

TEST_F(HelpTest, ClickingATopicShowsItsText) {
    ClickTopic(11);
    EXPECT_EQ(Text(), "Your score appears at the top-left of the screen. For each puzzle you start out with 200 points.");
    ClickTopic(14);
    // The second sentence begins on a new line.
    EXPECT_TRUE(Text().startsWith("Guessing a word wrong costs 50 points.\nIf you guess correctly,")) << Text().toStdString();
    // The arrow keys move the selection and its text with it.
    QTest::keyClick(window->lbxTopics, Qt::Key_Down);
    // Down moves from row 14 to row 15, and the panel must follow though no click took place.
    EXPECT_TRUE(Text().startsWith("If you use the 'Reveal Word' command")) << Text().toStdString();
}

// The text must reach the label with single ampersands and with lines joined where a sentence runs
// on. Row 18 is one paragraph, so it may hold no new line at all.
TEST_F(HelpTest, AmpersandsAndJoinedLinesShowAsMeant) {
    ClickTopic(1);
    EXPECT_TRUE(Text().contains("only the top & bottom words showing.  You need")) << Text().toStdString();
    ClickTopic(17);
    EXPECT_TRUE(Text().contains("members of the Brindlewick Website & Puzzle Page. https://")) << Text().toStdString();
    EXPECT_TRUE(Text().contains("125 puzzles.\n\nAdditional"));
    ClickTopic(18);
    EXPECT_TRUE(Text().contains("where the Quorix game is.  You can then select")) << Text().toStdString();
    EXPECT_FALSE(Text().contains('\n'));
}

// The line breaker split the web address of topic 17 after "https://".
TEST_F(HelpTest, TheWebAddressStaysOnOneLineWhileTheTextWraps) {
    ClickTopic(17);
    const QString address = QStringLiteral("https://puzzles.brindlewick.example/");
    // The label's own plain-text layout: its font, its width, a line break at each new line.
    QString shown = Text();
    // QTextLayout lays out a single paragraph and breaks at a line separator, not at '\n'. One
    // character replaces one, so the positions used below still fit the string.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, window->tbxText->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // createLine() returns an invalid line once the text is used up, which ends the loop. The
    // width must be set before textLength() is read, because setting it is what fills the line.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(window->tbxText->contentsRect().width());
        lines << shown.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    ASSERT_GE(lines.size(), 3);
    // Each line is searched by itself, so an address split over two lines is found in neither and
    // this stays false.
    bool whole = false;
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        QString visible = lines[i];
        // U+2060 is the word joiner, which has no width and forbids a break. It is taken out so
        // that the line can be compared with the address as plainly spelled.
        visible.remove(QChar(0x2060));
        whole = whole || visible.contains(address);
        // every break falls at a blank or a new line
        if (i + 1 < lines.size())
            EXPECT_TRUE(lines[i].endsWith(QLatin1Char(' ')) || lines[i].endsWith(QChar::LineSeparator));
    }
    EXPECT_TRUE(whole);
}

// Help was a dialog: with or without an owner it stood outside the task bar.
TEST(HelpWindow, HasItsOwnTaskBarEntryFromEitherWindow) {
    QWidget owner;
    for (QWidget* parent : {static_cast<QWidget*>(nullptr), &owner}) {
        SCOPED_TRACE(parent ? "opened from a window" : "on its own");
        frmQuorixHelp help(parent);
        // Compared for equality because Qt::Dialog contains the bit of Qt::Window: testing the
        // flag alone would pass for a dialog too.
        EXPECT_EQ(help.windowType(), Qt::Window);
        const Qt::WindowFlags flags = help.windowFlags();
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        // The mask covers both buttons, so this holds only when neither hint is set.
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    }
}

TEST_F(HelpTest, EveryTopicFitsItsPanel) {
    for (int i = 0; i < kHelpTopicCount; ++i) {
        SCOPED_TRACE(i);
        // Selecting by row instead of clicking reaches topics that would have to be scrolled into
        // view first.
        window->lbxTopics->setCurrentRow(i);
        // heightForWidth() is the height that the wrapped text needs at the label's width.
        // Anything above the label's own height would be cut off.
        EXPECT_LE(window->tbxText->heightForWidth(window->tbxText->width()), window->tbxText->height());
    }
}

TEST_F(HelpTest, ReactivationRefillsWithoutDuplicatesAndGoesBackToTheFirstTopic) {
    // Read before the first activation. The different colour expected at the end shows that the
    // event was handled.
    EXPECT_EQ(window->Label6->palette().color(QPalette::Window), QColor(255, 224, 192));
    ClickTopic(11);
    Activate();
    // A second activation must clear the list before filling it again, or the titles would appear
    // more than once.
    Activate();
    EXPECT_EQ(Entries(), kTitles);
    EXPECT_EQ(window->lbxTopics->currentRow(), 0);
    EXPECT_TRUE(Text().startsWith("Welcome to the Quorix Game!"));
    EXPECT_EQ(window->Label6->palette().color(QPalette::Window), QColor(255, 240, 225));
}

// Escape did nothing and said nothing: every desktop's dialogs close on it. Return has an access key.
TEST_F(HelpTest, EscapeReturnAndTheCloseBoxCloseIt) {
    // Return in the list must not reach cmdExit, which closes the window when it has the focus
    // itself.
    QTest::keyClick(window->lbxTopics, Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(window->lbxTopics, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());

    window->show();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(testing::AccessKeyPresses(window.get(), Qt::Key_R, window->cmdExit));
    QTest::mouseClick(window->cmdExit, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());

    // Return on the focused Return button closes it too.
    window->show();
    window->cmdExit->setFocus();
    QTest::keyClick(window->cmdExit, Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());

    // Opened from the intro window it has no owner, and Escape closes it as Return does, not
    // only hides it.
    frmQuorixHelp again;
    bool closed = false;
    // The spy's parent is the window, which deletes it. It lets the event through, so the close
    // goes on as usual.
    again.installEventFilter(new testing::CloseSpy(&again, &closed));
    again.show();
    QTest::keyClick(again.lbxTopics, Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
    EXPECT_TRUE(closed);
}

TEST_F(HelpTest, ControlsStandInTheirPlacesFrontToBack) {
    // The ampersand marks R as the access key.
    EXPECT_EQ(window->cmdExit->text(), "&Return");
    EXPECT_EQ(window->Label5->text(), "Version 1.3");
    // Picture1 overlaps Label5 and stands in front of it, so it has to stay hidden.
    EXPECT_TRUE(window->Picture1->isHidden());
    // Stacking keeps the text readable: tbxText lies wholly inside Label2 and must stand in front
    // of it, just as the three heading labels stand before Label6, and Label6 before Label1.
    testing::ExpectControlPlaces(window.get(), {
                                                   {"Picture1", 6120, 1320, 1560, 585},
                                                   {"cmdExit", 3120, 4080, 4335, 375},
                                                   {"lbxTopics", 360, 360, 2295, 4050},
                                                   {"Label5", 3120, 1320, 4335, 255},
                                                   {"Label12", 3600, 600, 1575, 495, testing::kPlacedByItsText},
                                                   {"Label3", 5520, 600, 1935, 495, testing::kPlacedByItsText},
                                                   {"Label4", 5160, 600, 615, 495, testing::kPlacedByItsText},
                                                   {"tbxText", 3240, 2160, 4095, 1695},
                                                   {"Label2", 3120, 2040, 4335, 1935},
                                                   {"Label6", 3260, 500, 4055, 615},
                                                   {"Label1", 3120, 360, 4335, 920},
                                               });
}

}  // namespace
}  // namespace quorix::screens
