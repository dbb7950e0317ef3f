#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <sys/wait.h>
#include <unistd.h>
#include <QFileInfo>
#include <sys/stat.h>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QHideEvent>

#include "SettingsFileStore.h"
#include "ScreenFlow.h"
#include "ScreenTestKit.h"
#include "Settings.h"
#include "frmQuorix.h"
#include "frmQuorixHelp.h"
#include "frmQuorixIntro.h"

namespace quorix::screens {
namespace {

using testing::Control;
using testing::FakeDialogs;
using testing::ModalAnswer;
using testing::ProgramFolder;

void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// Closed windows delete themselves later; a test looks at what is left once that has happened.
void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.WritePack("PuzzlePack01.dat", {"04Sbig,Slarge,Atiny,Ssmall,", "03Shot,Acold,Schilly,"});
        // All letters hidden, so that the first line shows as underscores only.
        StoreSetting(store, "Quorix", kKeyOptions, "hn");
        initialSettings = store.values;
    }

    void Start() { Start(store); }
    // The flow over another settings store, such as a real file the test has laid out.
    void Start(SettingsStore& settings) {
        flow = std::make_unique<ScreenFlow>(state, FileLayout::Portable(folder.Path()), settings, dialogs, random);
        finished = std::make_unique<QSignalSpy>(flow.get(), &ScreenFlow::Finished);
        flow->Start();
    }
    void PlayGame() {
        ASSERT_NE(flow->Intro(), nullptr);
        Click(flow->Intro()->cmdPlay);
        DeleteClosedWindows();
        ASSERT_NE(flow->GameWindow(), nullptr);
    }
    frmQuorix* Game() const { return flow->GameWindow(); }
    void Guess(const QString& text) {
        QTest::keyClicks(Game()->txtGuess, text);
        Click(Game()->cmdCheck);
    }
    // Solves the first puzzle and answers the name dialog with `name`.
    void SolveFirstPuzzleAs(const QString& name) {
        Guess("large");
        dialogs.inputAnswers.push_back(name);
        ModalAnswer fame([](QWidget* modal) { Click(Control<QPushButton>(modal, "cmdReturn")); });
        Click(Game()->cmdReveal);
        ASSERT_EQ(fame.answered, 1);
    }

    ProgramFolder folder;
    SharedState state;
    MemorySettingsStore store;
    std::map<std::tuple<std::string, std::string, std::string>, std::string> initialSettings;
    FakeDialogs dialogs;
    FixedRandomSource random{3};
    std::unique_ptr<ScreenFlow> flow;
    std::unique_ptr<QSignalSpy> finished;
};

TEST_F(FlowTest, PlayGameClosesTheIntroAndShowsTheFirstPuzzle) {
    Start();
    ASSERT_NE(flow->Intro(), nullptr);
    EXPECT_TRUE(flow->Intro()->isVisible());
    EXPECT_EQ(state.SettingsSection, "Quorix");
    PlayGame();
    EXPECT_EQ(flow->Intro(), nullptr);
    EXPECT_TRUE(Game()->isVisible());
    EXPECT_EQ(Game()->lblPuzzNum->text(), "Puzzle # 1");
    EXPECT_EQ(Game()->Word(1)->text(), "b i g ");
    EXPECT_EQ(Game()->Word(2)->text(), "_ _ _ _ _ ");
    EXPECT_EQ(state.PackName, "PuzzlePack01.dat");
    EXPECT_EQ(finished->count(), 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

// Quit, and the close box too, save the settings and the Hall of Fame and end the program.
TEST_F(FlowTest, LeavingTheGameWindowSavesEverythingAndEnds) {
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "close box" : "Quit");
        ProgramFolder programFolder;
        programFolder.WritePack("PuzzlePack01.dat", {"04Sbig,Slarge,Atiny,Ssmall,", "03Shot,Acold,Schilly,"});
        const QString iniPath = programFolder.File("settings/Quorix.ini");
        SettingsFileStore settings(QFile::encodeName(iniPath).toStdString());
        state = SharedState{};
        ScreenFlow flow(state, FileLayout::Portable(programFolder.Path()), settings, dialogs, random);
        QSignalSpy ended(&flow, &ScreenFlow::Finished);
        flow.Start();
        Click(flow.Intro()->cmdPlay);
        DeleteClosedWindows();
        frmQuorix* game = flow.GameWindow();
        ASSERT_NE(game, nullptr);
        QTest::keyClicks(game->txtGuess, "large");
        Click(game->cmdCheck);
        dialogs.inputAnswers.push_back(QString("Ann"));
        ModalAnswer fame([](QWidget* modal) { Click(Control<QPushButton>(modal, "cmdReturn")); });
        Click(game->cmdReveal);
        ASSERT_EQ(fame.answered, 1);
        const std::string score = state.TopScoreTable[0].Score;

        if (byCloseBox) {
            game->close();
        } else {
            Click(game->cmdExit);
        }
        DeleteClosedWindows();
        EXPECT_EQ(flow.GameWindow(), nullptr);
        EXPECT_EQ(ended.count(), 1);

        const QByteArray scores = programFolder.Read("TopScores.ini");
        EXPECT_TRUE(scores.startsWith(QByteArray::fromStdString(score + "~Ann\r\n"))) << scores.toStdString();
        EXPECT_EQ(scores.count("\r\n"), 10);
        EXPECT_EQ(settings.Sync().outcome, SaveOutcome::Saved);
        QSettings written(iniPath, QSettings::IniFormat);  // still the form Qt reads
        EXPECT_EQ(written.value("Quorix/Options").toString(), "hy");  // the first run's default
        EXPECT_EQ(written.value("Quorix/LastPuzzle").toString(), "0");
        EXPECT_EQ(written.value("Quorix/PuzzlePack").toString(), "PuzzlePack01.dat");
    }
}

// A desktop that hides the window (another workspace) has not closed it: the game goes on.
TEST_F(FlowTest, OnlyClosingTheLastWindowEndsTheProgram) {
    Start();
    PlayGame();
    QHideEvent byDesktop;
    QSpontaneKeyEvent::setSpontaneous(&byDesktop);
    QApplication::instance()->notify(Game(), &byDesktop);  // sendEvent would clear the flag
    EXPECT_EQ(finished->count(), 0);
}

TEST_F(FlowTest, TheIntroQuitWritesNothing) {
    Start();
    Click(flow->Intro()->cmdHelp);
    ASSERT_NE(flow->IntroHelp(), nullptr);
    Click(flow->Intro()->cmdQuit);
    DeleteClosedWindows();
    EXPECT_EQ(flow->Intro(), nullptr);
    EXPECT_EQ(flow->IntroHelp(), nullptr);  // closed with the intro window
    EXPECT_EQ(finished->count(), 1);
    EXPECT_FALSE(folder.Exists("TopScores.ini"));
    EXPECT_EQ(store.values, initialSettings);
}

TEST_F(FlowTest, TheIntroCloseBoxEndsOnlyWhenItsHelpIsClosedToo) {
    Start();
    flow->Intro()->close();
    DeleteClosedWindows();
    EXPECT_EQ(finished->count(), 1);
    EXPECT_EQ(store.values, initialSettings);

    Start();
    Click(flow->Intro()->cmdHelp);
    flow->Intro()->close();
    DeleteClosedWindows();
    EXPECT_EQ(finished->count(), 0);
    flow->IntroHelp()->close();
    DeleteClosedWindows();
    EXPECT_EQ(finished->count(), 1);
}

TEST_F(FlowTest, InstructionsKeepsOneHelpWindowAndItOutlivesTheIntro) {
    Start();
    Click(flow->Intro()->cmdHelp);
    frmQuorixHelp* help = flow->IntroHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->isModal());
    help->lbxTopics->setCurrentRow(11);
    Click(flow->Intro()->cmdHelp);
    EXPECT_EQ(flow->IntroHelp(), help);
    EXPECT_EQ(help->lbxTopics->currentRow(), 0);
    EXPECT_EQ(help->lbxTopics->count(), kHelpTopicCount);
    EXPECT_EQ(state.IntroPage, 3);

    PlayGame();
    ASSERT_EQ(flow->IntroHelp(), help);
    EXPECT_TRUE(help->isVisible());

    // The game window's Help closes the one from the intro and opens its own, modally.
    bool introHelpGone = false;
    ModalAnswer modalHelp([&](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), "frmQuorixHelp");
        EXPECT_NE(modal, help);
        introHelpGone = flow->IntroHelp() == nullptr || !flow->IntroHelp()->isVisible();
        Click(Control<QPushButton>(modal, "cmdExit"));
    });
    Click(Game()->cmdHelp);
    EXPECT_EQ(modalHelp.answered, 1);
    EXPECT_TRUE(introHelpGone);
    EXPECT_EQ(Game()->focusWidget(), Game()->txtGuess);
    EXPECT_EQ(finished->count(), 0);  // the game goes on
}

TEST_F(FlowTest, QuitFromTheGameClosesTheIntrosHelpToo) {
    Start();
    Click(flow->Intro()->cmdHelp);
    PlayGame();
    ASSERT_NE(flow->IntroHelp(), nullptr);
    Click(Game()->cmdExit);
    DeleteClosedWindows();
    EXPECT_EQ(flow->IntroHelp(), nullptr);
    EXPECT_EQ(flow->GameWindow(), nullptr);
    EXPECT_EQ(finished->count(), 1);
    // nothing new for the Hall of Fame: no file is made
    EXPECT_FALSE(folder.Exists("TopScores.ini"));
}

// A top scores file that cannot be replaced is reported, and the old one stays as it was.
TEST_F(FlowTest, AFailedSaveOfTheTopScoresIsToldAndKeepsTheOldFile) {
    const QByteArray oldScores = "300~Bea\r\n";
    {
        QFile file(folder.File("TopScores.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(oldScores);
    }
    // The save takes a lock beside the file first; a folder in its way stops that.
    ASSERT_TRUE(QDir(folder.File("")).mkdir("TopScores.ini.lock"));
    Start();
    PlayGame();
    SolveFirstPuzzleAs("Ann");
    Click(Game()->cmdExit);
    DeleteClosedWindows();
    // told when the entry is made and again when Quit tries once more, each time with the reason
    ASSERT_EQ(dialogs.messages.size(), 2u);
    for (const QString& message : dialogs.messages)
        EXPECT_EQ(message, "The top scores could not be saved to\r" + folder.File("TopScores.ini") +
                               "\rThe Hall of Fame file has been left as it was.\r" +
                               folder.File("TopScores.ini.lock") + ": Is a directory");
    EXPECT_EQ(folder.Read("TopScores.ini"), oldScores);
    EXPECT_EQ(finished->count(), 1);
}

TEST_F(FlowTest, ANewEntryAndClearScoresReachTheFileAtOnce) {
    // Fault guarded: the table was written only by Quit, so a logout or a kill lost every new entry.
    Start();
    PlayGame();
    QByteArray whileShown;
    dialogs.inputAnswers.push_back(QString("Ann"));
    ModalAnswer fame([&](QWidget* modal) {
        whileShown = folder.Read("TopScores.ini");
        Click(Control<QPushButton>(modal, "cmdReturn"));
    });
    Guess("large");
    Click(Game()->cmdReveal);
    ASSERT_EQ(fame.answered, 1);
    EXPECT_TRUE(whileShown.startsWith(QByteArray::fromStdString(state.TopScoreTable[0].Score + "~Ann\r\n")))
        << whileShown.toStdString();

    QByteArray afterClear;
    ModalAnswer clear([&](QWidget* modal) {
        ModalAnswer yes([](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click(); });
        Click(Control<QPushButton>(modal, "cmdClearHF"));
        EXPECT_EQ(yes.answered, 1);
        afterClear = folder.Read("TopScores.ini");
        Click(Control<QPushButton>(modal, "cmdReturn"));
    });
    Click(Game()->cmdFame);
    ASSERT_EQ(clear.answered, 1);
    EXPECT_EQ(afterClear.count("0~Get Your Name Here\r\n"), 10) << afterClear.toStdString();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(finished->count(), 0);
}

// The desktop ending the game (a logout, a signal) is Quit on the window that is open: the intro's
// saves nothing; the game's saves the settings and the Hall of Fame, also from under a modal window.
TEST_F(FlowTest, TheDesktopEndingTheGameIsQuit) {
    auto waitForTheEnd = [this] {
        for (int i = 0; i < 100 && finished->count() == 0; ++i) QCoreApplication::processEvents();
        DeleteClosedWindows();
    };
    Start();
    flow->EndSession();
    waitForTheEnd();
    EXPECT_EQ(finished->count(), 1);
    EXPECT_EQ(flow->Intro(), nullptr);
    EXPECT_EQ(store.values, initialSettings);
    EXPECT_FALSE(folder.Exists("TopScores.ini"));

    Start();
    PlayGame();
    Game()->hscrPuzz->setValue(1);  // a setting that only Quit stores
    dialogs.inputAnswers.push_back(QString("Bo"));
    ModalAnswer fame([&](QWidget*) { flow->EndSession(); });
    Guess("cold");  // solves the three-line puzzle
    ASSERT_EQ(fame.answered, 1);
    waitForTheEnd();
    EXPECT_EQ(finished->count(), 1);
    EXPECT_EQ(flow->GameWindow(), nullptr);
    EXPECT_EQ(ReadSetting(store, "Quorix", kKeyLastPuzzle), "1");
    EXPECT_TRUE(folder.Read("TopScores.ini").contains("~Bo\r\n"));
    EXPECT_TRUE(dialogs.messages.empty());
}

// Fault guarded: the game type, the pack and the puzzle were written only by Quit, so a game that
// ended otherwise (the X server gone) started the next run on the old puzzle.
TEST_F(FlowTest, TheChoicesReachTheSettingsFileAsTheyChange) {
    const QString iniPath = folder.File("settings/Quorix.conf");
    SettingsFileStore settings(QFile::encodeName(iniPath).toStdString());
    Start(settings);
    PlayGame();
    auto onDisk = [&](std::string_view key) {
        SettingsFileStore fresh(QFile::encodeName(iniPath).toStdString());
        return ReadSetting(fresh, "Quorix", key);
    };
    // Play Game itself changes nothing the player chose: only the pack's fallback is stored.
    EXPECT_EQ(onDisk(kKeyLastPuzzle), "");

    Game()->NextPuzzle();
    EXPECT_EQ(onDisk(kKeyLastPuzzle), "1");
    EXPECT_EQ(onDisk(kKeyOptions), "hy");
    EXPECT_EQ(onDisk(kKeyPuzzlePack), "PuzzlePack01.dat");

    ModalAnswer options([](QWidget* modal) {
        QTest::mouseClick(Control<QRadioButton>(modal, "optScramble"), Qt::LeftButton);
        Click(Control<QPushButton>(modal, "cmdReturn"));
    });
    Click(Game()->cmdOpts);
    ASSERT_EQ(options.answered, 1);
    EXPECT_EQ(onDisk(kKeyOptions), "sn");

    // What changes nothing writes nothing: a save would put a new file in the old one's place.
    auto inode = [&] {
        struct stat info {};
        return ::stat(QFile::encodeName(iniPath).constData(), &info) == 0 ? info.st_ino : 0;
    };
    const auto written = inode();
    Guess("wrong");
    EXPECT_EQ(inode(), written);
    EXPECT_TRUE(dialogs.messages.empty());
}

// A settings folder that cannot be made is told once, at the first change, not at every puzzle.
TEST_F(FlowTest, SettingsThatCannotBeSavedAtOnceAreToldOnce) {
    ASSERT_TRUE(QFile(folder.File("settings")).open(QIODevice::WriteOnly));  // a file where the folder belongs
    SettingsFileStore settings(QFile::encodeName(folder.File("settings/Quorix.conf")).toStdString());
    Start(settings);
    PlayGame();
    dialogs.messages.clear();
    Game()->NextPuzzle();
    Game()->PreviousPuzzle();
    Game()->NextPuzzle();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].startsWith("The settings could not be saved to\r"));
}

// A session manager's checkpoint saves and the game plays on; before Play Game it saves nothing.
TEST_F(FlowTest, ACheckpointSavesAndTheGamePlaysOn) {
    Start();
    flow->SaveCheckpoint();
    EXPECT_EQ(store.values, initialSettings);
    PlayGame();
    Game()->hscrPuzz->setValue(1);
    store.values.clear();
    flow->SaveCheckpoint();
    EXPECT_EQ(ReadSetting(store, "Quorix", kKeyLastPuzzle), "1");
    // nothing new in the Hall of Fame: a checkpoint, like a Quit, makes no file for it
    EXPECT_FALSE(folder.Exists("TopScores.ini"));
    EXPECT_TRUE(Game()->isVisible());
    EXPECT_EQ(finished->count(), 0);
}

// A score file that is there but cannot be read is told once, at Play Game, and left alone at Quit.
TEST_F(FlowTest, AScoreFileThatCannotBeReadIsToldOnceAndLeftAlone) {
    // Fault guarded: a pipe at the score file's name hung the game at Play Game.
    const QString scores = folder.File("TopScores.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(scores).constData(), 0600), 0);
    Start();
    PlayGame();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "The top scores could not be read from\r" + scores +
                                       "\rThe Hall of Fame file will be left as it is.\rNot a regular file");
    SolveFirstPuzzleAs("Ann");
    Click(Game()->cmdExit);
    DeleteClosedWindows();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(QFileInfo(scores).isFile() == false && QFileInfo::exists(scores));
    EXPECT_EQ(finished->count(), 1);
}

// A score file the player write-protected is shown, told once at Play Game, and left alone by
// every save after.
TEST_F(FlowTest, AWriteProtectedScoreFileIsToldOnceAndLeftAlone) {
    // Fault guarded: a TopScores.ini of mode 0444 was replaced without a word.
    const QString scores = folder.File("TopScores.ini");
    {
        QFile file(scores);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("300~Bea\r\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(scores).constData(), 0444), 0);
    Start();
    PlayGame();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "The Hall of Fame file\r" + scores + "\ris write-protected: it will be left as it is.");
    EXPECT_EQ(state.TopScoreTable[0].Name, "Bea");
    SolveFirstPuzzleAs("Ann");  // saved at once, were the file writable
    Click(Game()->cmdExit);
    DeleteClosedWindows();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(folder.Read("TopScores.ini"), "300~Bea\r\n");
    EXPECT_EQ(finished->count(), 1);
}

// Settings that cannot be written are told at Quit, naming their file and why; the top scores still save.
TEST_F(FlowTest, SettingsThatCannotBeSavedAreTold) {
    // Fault guarded: settings that could not be written were dropped silently.
    ASSERT_TRUE(QFile(folder.File("settings")).open(QIODevice::WriteOnly));  // a file where the folder belongs
    const QString iniPath = folder.File("settings/Quorix.conf");
    SettingsFileStore settings(QFile::encodeName(iniPath).toStdString());
    Start(settings);
    PlayGame();
    SolveFirstPuzzleAs("Ann");
    Click(Game()->cmdExit);
    DeleteClosedWindows();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "The settings could not be saved to\r" + iniPath +
                                       "\rThe settings file has been left as it was.\r" + folder.File("settings") +
                                       ": Not a directory");
    EXPECT_TRUE(folder.Read("TopScores.ini").contains("~Ann\r\n"));
    EXPECT_EQ(finished->count(), 1);
}

// Locks that another game keeps: the Quit gives up on both within one short wait and tells once.
TEST_F(FlowTest, LocksHeldElsewhereAreToldOnceAfterOneShortWait) {
    // Fault guarded: with TopScores.ini.lock and Quorix.conf.lock held by another process, Quit
    // froze the window 10 s per lock and told each file in a box of its own.
    const QString iniPath = folder.File("Quorix.conf");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        FileLock scores, settings;
        if (scores.Take(QFile::encodeName(folder.File("TopScores.ini.lock")).toStdString()) ||
            settings.Take(QFile::encodeName(iniPath + ".lock").toStdString()))
            ::_exit(1);
        [[maybe_unused]] const auto written = ::write(ready[1], "x", 1);
        ::alarm(30);
        ::pause();
        ::_exit(0);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    SettingsFileStore settings(QFile::encodeName(iniPath).toStdString());
    Start(settings);
    PlayGame();
    state.TopScoresCleared = true;  // something for the Hall of Fame too
    QElapsedTimer timer;
    timer.start();
    Click(Game()->cmdExit);
    const qint64 waited = timer.elapsed();
    DeleteClosedWindows();
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_LT(waited, 3500);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].startsWith("The settings could not be saved to\r" + iniPath)) << dialogs.messages[0].toStdString();
    EXPECT_TRUE(dialogs.messages[0].contains("\r\rThe top scores could not be saved to\r"));
    EXPECT_EQ(dialogs.messages[0].count("Another game kept the file locked"), 2);
    EXPECT_FALSE(QFileInfo::exists(iniPath));
    EXPECT_EQ(finished->count(), 1);
}

// Root with another user's home writes nothing there, and says so once, at Play Game.
TEST_F(FlowTest, RootWithAPlayersHomeSaysOnceThatItSavesNothingThere) {
    // Fault guarded: the settings of a game run as root with a player's HOME followed the
    // player's link and rewrote its target, without a word.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can be given another user's home";
    ASSERT_TRUE(QDir(folder.File("")).mkpath("home/.config/Quorix"));
    for (const char* part : {"home", "home/.config", "home/.config/Quorix"})
        ASSERT_EQ(::chown(QFile::encodeName(folder.File(part)).constData(), 65534, 65534), 0);
    const QString iniPath = folder.File("home/.config/Quorix/Quorix.conf");
    SettingsFileStore settings(QFile::encodeName(iniPath).toStdString());
    Start(settings);
    PlayGame();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "The settings will not be saved to\r" + iniPath +
                                       "\rIt belongs to another user, and a game run as root writes nothing there");
    SolveFirstPuzzleAs("Ann");
    Click(Game()->cmdExit);
    DeleteClosedWindows();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(iniPath));
    EXPECT_TRUE(folder.Read("TopScores.ini").contains("~Ann\r\n"));  // beside the program: saved
    EXPECT_EQ(finished->count(), 1);
}

// A settings file that is there but cannot be read is told once, at Play Game, and left alone at Quit.
TEST_F(FlowTest, ASettingsFileThatCannotBeReadIsToldOnceAndLeftAlone) {
    // Fault guarded: a pipe at Quorix.conf hung the game; a link to a device was replaced and the
    // message said the file had been "left as it was".
    const QString iniPath = folder.File("Quorix.conf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(iniPath).constData(), 0600), 0);
    SettingsFileStore settings(QFile::encodeName(iniPath).toStdString());
    Start(settings);
    PlayGame();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "The settings could not be read from\r" + iniPath +
                                       "\rThe settings file will be left as it is.\rNot a regular file");
    SolveFirstPuzzleAs("Ann");
    Click(Game()->cmdExit);
    DeleteClosedWindows();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(QFileInfo(iniPath).exists() && !QFileInfo(iniPath).isFile());
    EXPECT_EQ(finished->count(), 1);
}

}  // namespace
}  // namespace quorix::screens
