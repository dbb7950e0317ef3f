/*
 * Drives the real Game Options window with mouse and key events, then checks what it shows and
 * what it writes to the shared state. The fixture fills a temporary program folder with packs and
 * sets a starting SharedState. A test changes that state first and opens the window after, because
 * the window takes its initial choices from it. Clicks alter the widgets, and the state is
 * compared again once the window has closed through cmdReturn, cmdCancel, Escape or the close box.
 * The window works on the fixture's own state object, so the result is read there and not from the
 * window.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ControlPlaces.h"
#include "ScreenKit.h"
#include "ScreenTestKit.h"
#include "frmOptions.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quorix::screens {
namespace {

using testing::ProgramFolder;

// One record is enough, since the tests here look at pack names and not at what the packs hold.
const std::vector<std::string> kRecords = {"03Sbig,Slarge,Ahuge,"};

// GoogleTest builds a new fixture for each TEST_F, so files and state never pass from one test to
// the next. Cases looped inside one test do share them, which is why those loops set the state
// again for each case.
class OptionsTest : public ::testing::Test {
protected:
    // PuzzlePack02 is written before PuzzlePack01, so a list in name order cannot come from the
    // order of creation. The starting pack is the second entry, which keeps it apart from a window
    // that merely selects the first row.
    OptionsTest() {
        for (const char* name : {"PuzzlePack02.dat", "PuzzlePack01.dat", "PuzzlePackZoo.dat"})
            folder.WritePack(name, kRecords);
        // Not packs: another pattern, another ending, a folder.
        folder.WritePack("Other.dat", kRecords);
        folder.WritePack("PuzzlePack03.txt", kRecords);
        // This name fits the pack pattern and ending in full; being a folder is all that keeps it
        // out of the list.
        QDir().mkpath(folder.File("PuzzlePackFolder.dat"));
        state.GameType = kHidden;
        state.ShowStarterLetters = false;
        state.PackName = "PuzzlePack02.dat";
    }

    // Shows the window without running a modal loop, so control comes straight back and the test
    // can send it events. The caller owns the window, which lets result() and isVisible() be read
    // after it has closed.
    std::unique_ptr<frmOptions> Open() {
        auto window = std::make_unique<frmOptions>(state, FileLayout::Portable(folder.Path()));
        window->show();
        return window;
    }

    static QStringList Entries(const frmOptions& window) {
        QStringList entries;
        for (int i = 0; i < window.lbxPacks->count(); ++i) entries << window.lbxPacks->item(i)->text();
        return entries;
    }
    // Goes by the selection and not by the current row, because a QListWidget can have a current
    // row with nothing selected. No selection gives an empty string.
    static QString Selected(const frmOptions& window) {
        const QList<QListWidgetItem*> selected = window.lbxPacks->selectedItems();
        return selected.isEmpty() ? QString() : selected.first()->text();
    }
    // visualItemRect answers in viewport coordinates, so the click goes to the viewport and not to
    // the list itself. The window must be shown and the row in view, or the point would miss the
    // entry.
    static void ClickEntry(frmOptions& window, int row) {
        QListWidget* list = window.lbxPacks;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    // A test that opens a window keeps it in a local variable, so the window is destroyed before
    // this folder and the state it refers to.
    ProgramFolder folder;
    SharedState state;
};

// Two flags give four combinations for three radio buttons: the starter flag picks between
// optHidden and optHidden2, and has no say when the game is scrambled.
TEST_F(OptionsTest, LoadSelectsTheOptionOfTheStateAndItsPack) {
    struct Case {
        bool gameType, starters;
        const char* pack;
        const char* option;
    };
    const std::vector<Case> cases = {
        {kHidden, false, "PuzzlePack01.dat", "optHidden"},
        {kHidden, true, "PuzzlePack02.dat", "optHidden2"},
        {kScrambled, false, "PuzzlePackZoo.dat", "optScramble"},
        // A starter flag left over with Scrambled still means Scrambled.
        {kScrambled, true, "PuzzlePack01.dat", "optScramble"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        state.GameType = c.gameType;
        state.ShowStarterLetters = c.starters;
        state.PackName = c.pack;
        auto window = Open();
        EXPECT_EQ(Entries(*window), QStringList({"PuzzlePack01.dat", "PuzzlePack02.dat", "PuzzlePackZoo.dat"}));
        EXPECT_EQ(Selected(*window), c.pack);
        // Comparing isChecked() with the name match tests both directions: the expected button
        // must be on and the other two off.
        for (QRadioButton* option : {window->optHidden, window->optHidden2, window->optScramble})
            EXPECT_EQ(option->isChecked(), option->objectName() == c.option) << option->objectName().toStdString();
    }
}

// The reverse of loading: a button and a row go in, two flags and a file name come out. In the
// second case the state starts as scrambled without starters; clicking optHidden2 and row 2 must
// turn it into hidden, with starters, and PuzzlePackZoo.dat.
TEST_F(OptionsTest, OkaySetsTheGameTypeAndPackOfTheChoices) {
    struct Case {
        const char* option;
        int row;
        bool gameType, starters;
        const char* pack;
    };
    const std::vector<Case> cases = {
        {"optHidden", 0, kHidden, false, "PuzzlePack01.dat"},
        {"optHidden2", 2, kHidden, true, "PuzzlePackZoo.dat"},
        {"optScramble", 1, kScrambled, false, "PuzzlePack02.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Start from the opposite of every choice, so that each one must be written.
        state.GameType = c.gameType == kHidden ? kScrambled : kHidden;
        // For optScramble this starts as true, so the test also proves that choosing Scrambled
        // clears a starter flag left from before.
        state.ShowStarterLetters = !c.starters;
        state.PackName = "PuzzlePack01.dat";
        auto window = Open();
        // The button is found by its objectName, so the table can name it as text. The click comes
        // through the widget, as a player's would, and not through setChecked().
        QTest::mouseClick(testing::Control<QRadioButton>(window.get(), c.option), Qt::LeftButton);
        ClickEntry(*window, c.row);
        QTest::mouseClick(window->cmdReturn, Qt::LeftButton);
        EXPECT_EQ(window->result(), QDialog::Accepted);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(state.GameType, c.gameType);
        EXPECT_EQ(state.ShowStarterLetters, c.starters);
        EXPECT_EQ(state.PackName, c.pack);
    }
}

// Both ways out must reject the dialog and leave the state as it was, even though the widgets have
// been changed by then.
TEST_F(OptionsTest, CancelAndTheCloseBoxChangeNothing) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        state.GameType = kHidden;
        state.ShowStarterLetters = true;
        state.PackName = "PuzzlePack02.dat";
        auto window = Open();
        QTest::mouseClick(window->optScramble, Qt::LeftButton);
        ClickEntry(*window, 2);
        // Makes sure the click really moved the selection. Without this, a missed click would
        // leave PuzzlePack02.dat chosen and the final check would prove nothing.
        ASSERT_EQ(Selected(*window), "PuzzlePackZoo.dat");
        if (closeBox)
            window->close();
        else
            QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->result(), QDialog::Rejected);
        EXPECT_EQ(state.GameType, kHidden);
        EXPECT_TRUE(state.ShowStarterLetters);
        EXPECT_EQ(state.PackName, "PuzzlePack02.dat");
    }
}

TEST_F(OptionsTest, APackNameMatchingNoFileSelectsNothingAndOkayEmptiesIt) {
    // Letter case counts: this names no listed file.
    state.PackName = "puzzlepack01.dat";
    auto window = Open();
    EXPECT_EQ(window->lbxPacks->count(), 3);
    EXPECT_TRUE(window->lbxPacks->selectedItems().isEmpty());
    QTest::mouseClick(window->cmdReturn, Qt::LeftButton);
    // Okay writes the selected entry, and with none selected that is an empty name. The unmatched
    // name is not kept.
    EXPECT_EQ(state.PackName, "");
}

TEST_F(OptionsTest, AnEmptyFolderListsNothingAndOkayEmptiesThePackName) {
    // Declared before the window so that it outlives it. The fixture's own folder still holds
    // packs, but this window is never told of it.
    ProgramFolder empty;
    frmOptions window(state, FileLayout::Portable(empty.Path()));
    window.show();
    EXPECT_EQ(window.lbxPacks->count(), 0);
    QTest::mouseClick(window.cmdReturn, Qt::LeftButton);
    EXPECT_EQ(state.PackName, "");
}

// A pack that is read-only, hidden or unreadable must still appear, since listing depends on the
// name and not on being able to open the file.
TEST_F(OptionsTest, PackFilesAreListedWhateverTheirAttributes) {
    const QString readOnly = folder.File("PuzzlePackLocked.dat");
    const QString hidden = folder.File("PuzzlePackSecret.dat");
    folder.WritePack("PuzzlePackLocked.dat", kRecords);
    folder.WritePack("PuzzlePackSecret.dat", kRecords);
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner));
#ifdef _WIN32
    // The temporary string from toNativeSeparators lives until the end of this full expression, so
    // the pointer from utf16() stays valid during the call.
    ASSERT_TRUE(SetFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(hidden).utf16()),
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
#else
    // Here a hidden file is one whose name begins with a dot, which no pack name does; a file
    // nobody may read is as far out of sight as a pack file gets.
    ASSERT_TRUE(QFile::setPermissions(hidden, QFileDevice::Permissions()));
#endif
    // Choosing the hidden pack checks that it can be selected at load as well as listed.
    state.PackName = "PuzzlePackSecret.dat";
    auto window = Open();
    EXPECT_EQ(Entries(*window), QStringList({"PuzzlePack01.dat", "PuzzlePack02.dat", "PuzzlePackLocked.dat",
                                             "PuzzlePackSecret.dat", "PuzzlePackZoo.dat"}));
    EXPECT_EQ(Selected(*window), "PuzzlePackSecret.dat");
    // Gives the owner access again before the fixture removes the folder; Windows refuses to
    // delete a file that is still read-only.
    QFile::setPermissions(hidden, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner);
}

// Escape did nothing in Game Options: it closes the window as Cancel does, keeping every setting.
TEST_F(OptionsTest, ReturnPressesOnlyTheFocusedButtonAndEscapeCancels) {
    auto window = Open();
    // Qt gives keyboard focus to a widget in the active window, so without this the setFocus()
    // calls below would not take effect.
    QApplication::setActiveWindow(window.get());
    QTest::mouseClick(window->optScramble, Qt::LeftButton);
    // No default button: Return elsewhere presses nothing.
    for (QWidget* focus : std::initializer_list<QWidget*>{window->lbxPacks, window->optScramble}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Return);
    }
    EXPECT_TRUE(window->isVisible());
    // The Scrambled button is already checked at this point, but the state must not follow until
    // Okay is pressed.
    EXPECT_EQ(state.GameType, kHidden);
    EXPECT_TRUE(testing::AccessKeyPresses(window.get(), Qt::Key_O, window->cmdReturn));
    EXPECT_TRUE(testing::AccessKeyPresses(window.get(), Qt::Key_C, window->cmdCancel));

    // Return sent to the button itself does press it, and the Scrambled choice clicked earlier
    // reaches the state. The loop below relies on that: it expects kScrambled to survive.
    QTest::keyClick(window->cmdReturn, Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(state.GameType, kScrambled);

    // The same window object is shown again for each round. Every round picks optHidden and row 0
    // before Escape, so a leak would show as kHidden or PuzzlePack01.dat. cmdReturn is among the
    // focused widgets because a focused button must not keep Escape to itself.
    for (QWidget* focus : std::initializer_list<QWidget*>{window->lbxPacks, window->optHidden, window->cmdReturn}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        window->show();
        QTest::mouseClick(window->optHidden, Qt::LeftButton);
        ClickEntry(*window, 0);
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->result(), QDialog::Rejected);
        EXPECT_EQ(state.GameType, kScrambled);
        EXPECT_EQ(state.PackName, "PuzzlePack02.dat");
    }
}

// The pack list had no name of its own, and Tab into the game types always landed on the first.
TEST_F(OptionsTest, OpensInTheNamedPackListOnTheChosenPackAndTabFindsTheChosenType) {
    struct Case {
        bool gameType, starters;
        const char* pack;
        const char* option;
    };
    const std::vector<Case> cases = {
        {kHidden, false, "PuzzlePack01.dat", "optHidden"},
        {kHidden, true, "PuzzlePackZoo.dat", "optHidden2"},
        {kScrambled, false, "PuzzlePack02.dat", "optScramble"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        state.GameType = c.gameType;
        state.ShowStarterLetters = c.starters;
        state.PackName = c.pack;
        auto window = Open();
        QApplication::setActiveWindow(window.get());
        // An assertion and not an expectation, because the Tab keys sent below make sense only
        // when they start from the list.
        ASSERT_EQ(QApplication::focusWidget(), window->lbxPacks);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window->lbxPacks);
        EXPECT_EQ(list->text(QAccessible::Name), "Puzzle Pack");
        // The label must be tied to exactly one object, the list, so that assistive software can
        // pair the two.
        const auto labelled = QAccessible::queryAccessibleInterface(window->Label1)->relations(QAccessible::Labelled);
        ASSERT_EQ(labelled.size(), 1);
        EXPECT_EQ(labelled.first().first->object(), window->lbxPacks);
        // focusChild() gives the entry that holds the focus inside the list. It can be null when
        // there is no current entry, hence the check before it is used.
        QAccessibleInterface* focused = list->focusChild();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->text(QAccessible::Name), c.pack);
        // Current and selected are separate states of an entry, so the focused one is also checked
        // for being selected.
        EXPECT_TRUE(focused->state().selected);
        // A screen reader tells the focused list, not its current entry: the pack went unsaid.
        EXPECT_EQ(list->text(QAccessible::Description), QStringLiteral("Chosen: %1.").arg(c.pack));

        QTest::keyClick(window->lbxPacks, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.option);
        // The second Tab must leave the radio buttons altogether: the three count as one stop, and
        // the checked one is where Tab enters.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), window->cmdReturn);
    }

    // The arrows move the choice, and Tab then comes back to the new one.
    state.GameType = kHidden;
    state.ShowStarterLetters = false;
    auto window = Open();
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window->lbxPacks, Qt::Key_Tab);
    QTest::keyClick(window->optHidden, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), window->optHidden2);
    EXPECT_TRUE(window->optHidden2->isChecked());
    // Backtab returns to the list so that the next Tab enters the group afresh. It must land on
    // optHidden2, now checked, and not on optHidden where it first went in.
    QTest::keyClick(window->optHidden2, Qt::Key_Backtab);
    QTest::keyClick(window->lbxPacks, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->optHidden2);
}

// The tiles stopped a row short of the client, leaving a bare strip along the bottom.
TEST_F(OptionsTest, TheTilesCoverTheWholeClientAndNoControlIsCut) {
    auto window = Open();
    const auto* backdrop = window->findChild<Backdrop*>();
    ASSERT_NE(backdrop, nullptr);
    const QImage picture = backdrop->Picture().toImage();
    // The samples below reach to the picture's last row and column, so they speak for the whole
    // client only if both sizes agree.
    ASSERT_EQ(picture.size(), window->size());
    // A tile is 585 twips high, which is 39 pixels at 15 twips each. Three rows end at pixel 116,
    // and 117 is the first line of the fourth row.
    for (const int y : {0, 116, 117, picture.height() - 1}) {
        for (const int x : {0, picture.width() / 2, picture.width() - 1}) {
            SCOPED_TRACE(::testing::Message() << x << ", " << y);
            EXPECT_NE(picture.pixelColor(x, y), kWindowBackground);
        }
    }
    // Geometry is relative to the parent, so it can be compared with the window's rectangle for
    // direct children but not for deeper ones.
    for (const QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(window->rect().contains(control->geometry()));
    }
}

TEST_F(OptionsTest, ControlsStandInTheirPlacesFrontToBack) {
    auto window = Open();
    EXPECT_EQ(window->windowTitle(), "Game Options");
    EXPECT_EQ(window->optHidden->text(), "All letters hidden");
    EXPECT_EQ(window->optHidden2->text(), "Most letters hidden");
    EXPECT_EQ(window->optScramble->text(), "Scrambled Letters");
    EXPECT_EQ(window->Label1->text(), "Puzzle Pack");
    EXPECT_EQ(window->Label2->text(), "Type of Game");
    // Picture1 stands in front of optHidden2 and optScramble and overlaps both, so it would cover
    // part of them if it were shown.
    EXPECT_TRUE(window->Picture1->isHidden());
    // The numbers are left, top, width and height in twips: 975 by 495 is 65 by 33 pixels. The
    // order matters as well as the places. Label3 spans the area of all three radio buttons, so it
    // has to stand behind them.
    testing::ExpectControlPlaces(window.get(), {
                                                   {"cmdCancel", 5280, 600, 975, 495},
                                                   {"Picture1", 3240, 1200, 1560, 585},
                                                   {"lbxPacks", 360, 480, 1815, 1425},
                                                   {"cmdReturn", 5280, 1320, 975, 495},
                                                   {"optHidden2", 2760, 1080, 2055, 195},
                                                   {"optScramble", 2760, 1440, 1935, 195},
                                                   {"optHidden", 2760, 720, 1935, 195},
                                                   {"Label3", 2565, 480, 2295, 1420},
                                                   {"Label2", 2925, 120, 1815, 255},
                                                   {"Label1", 480, 120, 1575, 255},
                                               });
}

TEST_F(OptionsTest, AnInstalledGameListsThePlayersPacksWithTheInstalledOnesOnce) {
    ProgramFolder user;
    user.WritePack("PuzzlePack02.dat", kRecords);  // takes the installed one's place
    user.WritePack("PuzzlePackMine.dat", kRecords);
    FileLayout layout;
    layout.Installed = true;
    // Five packs in two folders must give four entries, as PuzzlePack02.dat is in both. The merged
    // list is in name order across the folders: PuzzlePackMine.dat comes from the first and stands
    // between two names from the second.
    layout.PackFolders = {user.Path(), folder.Path()};
    state.PackName = "PuzzlePackMine.dat";
    frmOptions window(state, layout);
    window.show();
    EXPECT_EQ(Entries(window), QStringList({"PuzzlePack01.dat", "PuzzlePack02.dat", "PuzzlePackMine.dat",
                                            "PuzzlePackZoo.dat"}));
    EXPECT_EQ(Selected(window), "PuzzlePackMine.dat");
}

}  // namespace
}  // namespace quorix::screens
