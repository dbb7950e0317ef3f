#pragma once
// Which window opens which, and how the program ends: it starts on the intro window, Play Game
// closes that and opens the game window, Quit on either closes every window in the order they
// were opened, and when no window is left the flow says it has finished.

#include <QObject>
#include <QPointer>
#include <string>
#include <vector>

#include "FileLayout.h"
#include "Random.h"
#include "Settings.h"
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

    frmQuorixIntro* Intro() const;
    frmQuorix* GameWindow() const;
    // The Help window opened from the intro window, while it is open.
    frmQuorixHelp* IntroHelp() const;
    bool HasFinished() const { return finished_; }

signals:
    // The last window has closed: the program ends.
    void Finished();

private:
    void PlayGame();
    void Instructions();
    void QuitFromGame();
    void GameCloseBox();
    void SaveOnQuitAndTell();
    void Track(QWidget* window);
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
};

}  // namespace quorix::screens
