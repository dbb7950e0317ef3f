// The screen flow's part in the player's progress: the file read at Play Game, the puzzle in hand
// handed to the game window, and the saves with what the player is told when they fail.

#include <QFile>
#include <QString>

#include "ScreenFlow.h"
#include "ScreenKit.h"
#include "frmQuorix.h"

namespace quorix::screens {

namespace {

QString ProgressFileName(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

QString ProgressReason(const SaveResult& result) {
    const QString reason = QString::fromLocal8Bit(result.error.message());
    return result.about.empty() ? reason : ProgressFileName(result.about) + QStringLiteral(": ") + reason;
}

}  // namespace

void ScreenFlow::StartProgress(frmQuorix* game) {
    progress_ = std::make_unique<ProgressKeeper>(layout_.ProgressPath());
    progress_->Load();
    const QString file = ProgressFileName(progress_->path());
    switch (progress_->status()) {
    case ProgressKeeper::Status::Unreadable:
    case ProgressKeeper::Status::Damaged: {
        QString reason = QString::fromLocal8Bit(progress_->readError().message());
        if (!progress_->fault().empty()) reason += QStringLiteral(": ") + QString::fromStdString(progress_->fault());
        dialogs_.Message(nullptr, QStringLiteral("Your progress could not be read from\r") + file +
                                      QStringLiteral("\rThe game goes on without it, and the file will be left as it is.\r") +
                                      reason);
        break;
    }
    case ProgressKeeper::Status::WriteProtected:
        dialogs_.Message(nullptr, QStringLiteral("The progress file\r") + file +
                                      QStringLiteral("\ris write-protected: it will be left as it is."));
        break;
    case ProgressKeeper::Status::Kept:
    case ProgressKeeper::Status::Nowhere:
        break;
    }
    game->SetProgress(progress_.get(), today_);
    if (progress_->InHandAtStart()) game->game().ResumeAtFirstActivation(*progress_->InHandAtStart());
    connect(game, &frmQuorix::ProgressChanged, this, &ScreenFlow::SaveProgressAtOnce);
}

// Saved as each puzzle is solved, so that no way of ending the game loses it; a failure is told
// once, and Quit tries again.
void ScreenFlow::SaveProgressAtOnce() {
    if (!progress_) return;
    const SaveResult saved = progress_->Save();
    if (saved.outcome != SaveOutcome::Failed || progressFailureTold_) return;
    progressFailureTold_ = true;
    QString text = progress_->path().empty()
                       ? QStringLiteral("Your progress cannot be saved: there is no home folder to keep it in.")
                       : QStringLiteral("Your progress could not be saved to\r") + ProgressFileName(progress_->path()) +
                             QStringLiteral("\rThe progress file has been left as it was; Quit tries again.\r") +
                             ProgressReason(saved);
    Tell(game_, text);
}

QString ScreenFlow::SaveProgressOnQuit(LockDeadline deadline) {
    if (!progress_) return {};
    if (game_) progress_->KeepInHand(game_->game().Snapshot());
    const SaveResult saved = progress_->Save(deadline);
    if (saved.outcome != SaveOutcome::Failed) return {};
    // told once when there is no place at all, not again at every Quit of the same run
    if (progress_->path().empty())
        return progressFailureTold_ ? QString()
                                    : QStringLiteral("Your progress cannot be saved: there is no home folder to keep it in.");
    return QStringLiteral("Your progress could not be saved to\r") + ProgressFileName(progress_->path()) +
           QStringLiteral("\rThe progress file has been left as it was.\r") + ProgressReason(saved);
}

}  // namespace quorix::screens
