#include "ScreenFlow.h"

#include <QApplication>
#include <QEvent>
#include <QInputDialog>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <QFile>
#include <functional>
#include <QPushButton>
#include <QWidget>

#include "NameText.h"
#include "PackFile.h"
#include "ScreenKit.h"
#include "TopScores.h"
#include "frmQuorix.h"
#include "frmQuorixHelp.h"
#include "frmQuorixIntro.h"

namespace quorix::screens {

namespace {

// Notices of the start-up steps, before the game window exists.
class DialogNotifier : public Notifier {
public:
    explicit DialogNotifier(Dialogs& dialogs) : dialogs_(dialogs) {}
    void ShowMessage(const std::string& text) override { dialogs_.Message(nullptr, FromLatin1(text)); }

private:
    Dialogs& dialogs_;
};

// Tells the flow when one of its windows is no longer on the screen.
class HideWatcher : public QObject {
public:
    HideWatcher(QObject* parent, std::function<void(QWidget*)> gone) : QObject(parent), gone_(std::move(gone)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A spontaneous hide is the desktop's doing (another workspace, say): the window is still open.
        if (event->type() == QEvent::Hide && !event->spontaneous()) gone_(static_cast<QWidget*>(watched));
        return false;
    }

private:
    std::function<void(QWidget*)> gone_;
};

// File names are bytes in the file system's own encoding.
QString FileName(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// The system's reason, to end a message about a file with.
QString Reason(const std::error_code& error) { return QString::fromLocal8Bit(error.message()); }
QString Reason(const SaveResult& result) {
    return result.about.empty() ? Reason(result.error) : FileName(result.about) + QStringLiteral(": ") + Reason(result.error);
}

}  // namespace

ScreenFlow::ScreenFlow(SharedState& state, FileLayout layout, SettingsStore& store, Dialogs& dialogs,
                       RandomSource& random, QObject* parent)
    : QObject(parent),
      state_(state),
      layout_(std::move(layout)),
      store_(store),
      dialogs_(dialogs),
      random_(random) {}

ScreenFlow::~ScreenFlow() {
    // Windows still open when the flow goes (a test that ends early) go with it.
    for (const QPointer<QWidget>& window : opened_) delete window.data();
}

frmQuorixIntro* ScreenFlow::Intro() const { return intro_; }
frmQuorix* ScreenFlow::GameWindow() const { return game_; }
frmQuorixHelp* ScreenFlow::IntroHelp() const { return introHelp_; }

void ScreenFlow::Track(QWidget* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    opened_.emplace_back(window);
    auto* watcher = new HideWatcher(window, [this](QWidget* hidden) {
        for (const QPointer<QWidget>& other : opened_) {
            if (other && other != hidden && other->isVisible()) return;
        }
        WindowGone();
    });
    window->installEventFilter(watcher);
}

void ScreenFlow::WindowGone() {
    // Play Game closes the intro window before the game window is open: that is no end.
    if (finished_ || busy_) return;
    finished_ = true;
    emit Finished();
}

void ScreenFlow::Start() {
    // The intro window's Load sets the settings section and shows page 1.
    auto* intro = new frmQuorixIntro(state_);
    intro_ = intro;
    Track(intro);
    connect(intro, &frmQuorixIntro::PlayGameRequested, this, &ScreenFlow::PlayGame);
    connect(intro, &frmQuorixIntro::InstructionsRequested, this, &ScreenFlow::Instructions);
    connect(intro, &frmQuorixIntro::QuitRequested, this, &ScreenFlow::CloseAllWindows);
    intro->show();
}

void ScreenFlow::Instructions() {
    if (introHelp_) {
        // Back to the first topic, as each activation does; the window may already be active.
        introHelp_->FillTopics();
        introHelp_->show();
        introHelp_->raise();
        introHelp_->activateWindow();
        return;
    }
    // Modeless and without a parent: it outlives the intro window when Play Game closes that.
    auto* help = new frmQuorixHelp();
    introHelp_ = help;
    Track(help);
    help->setWindowModality(Qt::NonModal);
    CentreOn(help, intro_);
    help->show();
    help->activateWindow();
}

void ScreenFlow::PlayGame() {
    busy_ = true;
    if (intro_) intro_->close();

    DialogNotifier notifier(dialogs_);
    StartGame(state_, layout_, store_, notifier);
    // Each told once: the save on Quit then leaves the file alone without asking again.
    if (const std::error_code error = store_.ReadError()) {
        dialogs_.Message(nullptr, QStringLiteral("The settings could not be read from\r") + FileName(store_.Location()) +
                                      QStringLiteral("\rThe settings file will be left as it is.\r") + Reason(error));
    }
    // Root with another user's home: nothing of theirs is written, said once.
    const std::error_code settingsLeft = store_.LeftAlone();
    const std::error_code scoresLeft = TopScoresLeftAlone(state_, layout_);
    if (settingsLeft || scoresLeft) {
        QString text;
        if (settingsLeft) text += QStringLiteral("The settings will not be saved to\r") + FileName(store_.Location());
        if (scoresLeft) {
            text += (settingsLeft ? QStringLiteral("\rnor the top scores to\r") : QStringLiteral("The top scores will not be saved to\r")) +
                    FileName(state_.TopScoresPath);
        }
        dialogs_.Message(nullptr, text + QStringLiteral("\r") + Reason(settingsLeft ? settingsLeft : scoresLeft));
    }
    if (state_.TopScoresUnreadable) {
        dialogs_.Message(nullptr, QStringLiteral("The top scores could not be read from\r") +
                                      FileName(TopScoresReadPath(state_)) +
                                      QStringLiteral("\rThe Hall of Fame file will be left as it is.\r") +
                                      Reason(state_.TopScoresReadError));
    } else if (state_.TopScoresWriteProtected) {
        dialogs_.Message(nullptr, QStringLiteral("The Hall of Fame file\r") + FileName(state_.TopScoresPath) +
                                      QStringLiteral("\ris write-protected: it will be left as it is."));
    }

    auto* game = new frmQuorix(state_, layout_, dialogs_, random_);
    game_ = game;
    Track(game);
    connect(game, &frmQuorix::QuitRequested, this, &ScreenFlow::QuitFromGame);
    connect(game, &frmQuorix::CloseBoxPressed, this, &ScreenFlow::GameCloseBox);
    connect(game, &frmQuorix::TopScoresChanged, this, &ScreenFlow::SaveTopScoresAtOnce);
    connect(game, &frmQuorix::SettingsChanged, this, &ScreenFlow::SaveSettingsAtOnce);
    // Help from the game window is modal; one left open from the intro window would stand beside
    // it, so it goes first.
    connect(game, &frmQuorix::HelpOpening, this, [this] {
        if (introHelp_) introHelp_->close();
    });
    StartProgress(game);
    CentreOn(game, nullptr);
    game->show();
    game->activateWindow();
    busy_ = false;
}

void ScreenFlow::Tell(QWidget* over, const QString& text) {
    // a signal ended the waits, or the display is gone: no one may be there to answer a box
    if (!ending_ && !unattended_ && !LockWaitsEnded()) {
        dialogs_.Message(over, text);
        return;
    }
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    std::fprintf(stderr, "quorix: %s\n", line.toLocal8Bit().constData());
}

QString ScreenFlow::TopScoresNotSaved(const SaveResult& saved) const {
    if (state_.TopScoresPath.empty())
        return QStringLiteral("The top scores could not be saved: there is no home folder to keep them in.");
    // SaveTopScores replaces the file in one step, so the old one is still whole.
    return QStringLiteral("The top scores could not be saved to\r") + FileName(state_.TopScoresPath) +
           QStringLiteral("\rThe Hall of Fame file has been left as it was.\r") + Reason(saved);
}

void ScreenFlow::SaveOnQuitAndTell() {
    // every file within one wait for its lock: the window answers again soon whatever holds them
    const LockDeadline deadline = LockDeadlineIn(FileLock::kWait);
    const QuitSave saved = SaveOnQuit(state_, layout_, store_, deadline);
    QStringList failures;
    if (saved.settings.outcome == SaveOutcome::Failed) failures << SettingsNotSaved(saved.settings);
    if (saved.topScores.outcome == SaveOutcome::Failed) failures << TopScoresNotSaved(saved.topScores);
    if (const QString progress = SaveProgressOnQuit(deadline); !progress.isEmpty()) failures << progress;
    // told once, for every file
    if (!failures.isEmpty()) Tell(game_, failures.join(QStringLiteral("\r\r")));
}

// A failed save keeps this run's changes: Quit tries again.
void ScreenFlow::SaveTopScoresAtOnce() {
    const SaveResult saved = SaveTopScoresNow(state_, layout_);
    if (saved.outcome != SaveOutcome::Failed) return;
    QWidget* over = QApplication::activeModalWidget();
    Tell(over != nullptr ? over : game_.data(), TopScoresNotSaved(saved));
}

QString ScreenFlow::SettingsNotSaved(const SaveResult& saved) const {
    if (store_.Location().empty())
        return QStringLiteral("The settings could not be saved: there is no home folder to keep them in.");
    // The store replaces its file in one step too, so after a failure the old one is still whole.
    return QStringLiteral("The settings could not be saved to\r") + FileName(store_.Location()) +
           QStringLiteral("\rThe settings file has been left as it was.\r") + Reason(saved);
}

// A failed save keeps the settings in the store: the next change or Quit tries again. It is told
// once: a folder that cannot be written would otherwise stop the player at every puzzle.
void ScreenFlow::SaveSettingsAtOnce() {
    const SaveResult saved = SaveSettingsNow(state_, store_);
    if (saved.outcome != SaveOutcome::Failed || settingsFailureTold_) return;
    settingsFailureTold_ = true;
    QWidget* over = QApplication::activeModalWidget();
    Tell(over != nullptr ? over : game_.data(), SettingsNotSaved(saved));
}

void ScreenFlow::SaveCheckpoint() {
    // Before Play Game nothing of the player's has been read, so nothing is saved over.
    if (!game_ || quitting_) return;
    const bool wasUnattended = unattended_;
    unattended_ = true;
    SaveSettingsAtOnce();
    SaveTopScoresAtOnce();
    unattended_ = wasUnattended;
}

void ScreenFlow::KeepWhatCannotBeAsked() {
    if (!game_ || quitting_) return;
    unattended_ = true;
    Game& game = game_->game();
    if (game.AskingFameName()) {
        auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        game.EnterFameName(input != nullptr ? FameNameToKeep(input->textValue()) : std::string());
    }
    SaveSettingsAtOnce();
    SaveTopScoresAtOnce();
}

void ScreenFlow::EndSession() {
    if (finished_) return;
    ending_ = true;
    // A modal window holds the handler that opened it inside its own loop: it is closed first, as
    // its close box closes it (the name dialog keeps what was typed), its handler goes on, and the
    // game ends from the loop beneath. Once the application has left its loop nothing would come
    // back here, so the game ends at once; so it does when a window will not close.
    constexpr int kRounds = 100;
    QWidget* modal = QThread::currentThread()->loopLevel() > 0 ? QApplication::activeModalWidget() : nullptr;
    if (modal != nullptr && endingRounds_++ < kRounds) {
        if (auto* input = qobject_cast<QInputDialog*>(modal))
            input->accept();
        else
            modal->close();
        QTimer::singleShot(0, this, &ScreenFlow::EndSession);
        return;
    }
    if (game_)
        QuitFromGame();
    else
        CloseAllWindows();
}

void ScreenFlow::QuitFromGame() {
    if (quitting_) return;
    quitting_ = true;
    SaveOnQuitAndTell();
    CloseAllWindows();
}

// The close box saves as Quit does, so that a new Hall of Fame entry and the settings survive.
void ScreenFlow::GameCloseBox() { QuitFromGame(); }

void ScreenFlow::CloseAllWindows() {
    quitting_ = true;
    // Opening order: intro, its Help, the game window.
    for (const QPointer<QWidget>& window : opened_) {
        if (!window || !window->isVisible()) continue;
        if (auto* game = qobject_cast<frmQuorix*>(window.data())) game->closingByFlow = true;
        window->close();
    }
    if (!finished_) {
        bool anyOpen = false;
        for (const QPointer<QWidget>& window : opened_) anyOpen = anyOpen || (window && window->isVisible());
        if (!anyOpen) WindowGone();
    }
}

}  // namespace quorix::screens
