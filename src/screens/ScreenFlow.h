#pragma once
// Which window opens which, and how the program ends: it starts on the intro window, Play Game
// closes that and opens the game window, Quit on either closes every window in the order they
// were opened, and when no window is left the flow says it has finished.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FileLayout.h"
#include "Progress.h"
#include "Random.h"
#include "Session.h"
#include "SharedState.h"

class QWidget;

namespace quorix::screens {

class Dialogs;
class frmQuorix;
class frmQuorixHelp;
class frmQuorixIntro;

class ScreenFlow : public QObject {
    Q_OBJECT

public:
    ScreenFlow(SharedState& state, FileLayout layout, SettingsStore& store, Dialogs& dialogs, RandomSource& random,
               QObject* parent = nullptr);
    ~ScreenFlow() override;

    // Opens the intro window.
    void Start();
    // As long as a window of the program is open, closes the one opened first among them.
    void CloseAllWindows();
    // The desktop ends the game (a logout, a signal): the modal windows close first, as their
    // close boxes close them, and then the game ends as Quit on the open window ends it. What
    // cannot be saved then is told on the standard error: no one may be there to answer a box.
    void EndSession();
    // A session manager's checkpoint, which comes at every save of the session and not only at
    // a logout that may yet be cancelled: the settings and the Hall of Fame are saved and the
    // game goes on. What cannot be saved is told on the standard error.
    void SaveCheckpoint();
    // The game can ask nothing more: the display has gone and the program is leaving. A score
    // whose name is being asked is entered with the name typed so far, and both files are saved.
    void KeepWhatCannotBeAsked();

    frmQuorixIntro* Intro() const;
    frmQuorix* GameWindow() const;
    // The Help window opened from the intro window, while it is open.
    frmQuorixHelp* IntroHelp() const;
    bool HasFinished() const { return finished_; }
    // The player's progress, read at Play Game; none before.
    ProgressKeeper* Progress() const { return progress_.get(); }
    // The calendar the progress counts days by; tests fix it.
    void SetToday(std::function<Day()> today) { today_ = std::move(today); }

signals:
    // The last window has closed: the program ends.
    void Finished();

private:
    void PlayGame();
    void Instructions();
    void QuitFromGame();
    void GameCloseBox();
    void SaveOnQuitAndTell();
    void SaveTopScoresAtOnce();
    void SaveSettingsAtOnce();
    void Tell(QWidget* over, const QString& text);
    QString TopScoresNotSaved(const SaveResult& saved) const;
    QString SettingsNotSaved(const SaveResult& saved) const;
    void Track(QWidget* window);
    // In ScreenFlowProgress.cpp: read at Play Game and told once when unreadable; saved on each
    // solve and on Quit, the puzzle in hand with it.
    void StartProgress(frmQuorix* game);
    void SaveProgressAtOnce();
    // The progress and the puzzle in hand saved as Quit ends, within the Quit's one lock deadline;
    // what failed, as the player is told it, or nothing.
    QString SaveProgressOnQuit(LockDeadline deadline);
    void WindowGone();

    SharedState& state_;
    FileLayout layout_;
    SettingsStore& store_;
    Dialogs& dialogs_;
    RandomSource& random_;

    QPointer<frmQuorixIntro> intro_;
    QPointer<frmQuorix> game_;
    QPointer<frmQuorixHelp> introHelp_;
    std::vector<QPointer<QWidget>> opened_;  // in opening order
    bool quitting_ = false;
    bool busy_ = false;  // between closing the intro window and showing the game window
    bool finished_ = false;
    bool ending_ = false;  // the desktop ends the game: EndSession runs until the windows are closed
    bool settingsFailureTold_ = false;  // by a save at once; Quit tells again
    bool unattended_ = false;  // nobody may be there to answer a box: failures go to the standard error
    int endingRounds_ = 0;
    std::unique_ptr<ProgressKeeper> progress_;
    std::function<Day()> today_ = LocalToday;
    bool progressFailureTold_ = false;  // a save on a solve that fails is told once a run
};

}  // namespace quorix::screens
