// The game window's side of the player's progress: the note on a puzzle solved before, the
// record of each solve, the Progress window and the puzzle of the day.

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>

#include "PackFile.h"
#include "ScreenKit.h"
#include "frmProgress.h"
#include "frmQuorix.h"

namespace quorix::screens {

void frmQuorix::SetUpProgressControls() {
    // The band between Quit and the letter row is free in every state of the board, so the note
    // moves and covers nothing that the window lays out.
    lblBest = MakeLabel(this, "lblBest", 6360, 4245, 1815, 420);
    lblBest->setFont(NamedFont("Tahoma", 8.25, true));
    SetTextColour(lblBest, Qt::white);
    lblBest->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblBest->hide();

    auto* progress = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(progress, &QShortcut::activated, this, &frmQuorix::OpenProgress);
    auto* daily = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this);
    connect(daily, &QShortcut::activated, this, &frmQuorix::GoToPuzzleOfTheDay);
}

void frmQuorix::SetProgress(ProgressKeeper* progress, std::function<Day()> today) {
    progress_ = progress;
    today_ = std::move(today);
}

std::optional<DailyPick> frmQuorix::TodaysPick() {
    if (!shippedPacks_) shippedPacks_ = ShippedPackSizes(layout_);
    return PuzzleOfTheDay(today_(), *shippedPacks_);
}

QString frmQuorix::WithProgressNote(QString text) {
    const SolvedPuzzle* solved =
        progress_ != nullptr && game_.LineCount > 0 ? progress_->Solved(state_.PackName, state_.CurrentPuzzle) : nullptr;
    lblBest->setVisible(solved != nullptr);
    if (solved == nullptr) {
        lblBest->clear();
        return text;
    }
    const QString note = QStringLiteral("Solved before, best %1").arg(solved->Best);
    lblBest->setText(note);
    lblBest->setAccessibleName(note);
    // Nothing said, nothing moved (Game Options closed unchanged): the note is not news either.
    if (text.isEmpty()) return text;
    // Told right after the puzzle's first sentence, before its lines.
    const QString sentence = note + QLatin1Char('.');
    const qsizetype end = text.indexOf(QStringLiteral(". "));
    if (text.startsWith(QStringLiteral("Puzzle")) && end >= 0) return text.insert(end + 2, sentence + QLatin1Char(' '));
    return text + QLatin1Char(' ') + sentence;
}

void frmQuorix::PuzzleSolved() {
    if (progress_ == nullptr) return;
    const std::optional<DailyPick> daily = TodaysPick();
    const bool ofTheDay = daily && daily->PackName == state_.PackName && daily->Puzzle == state_.CurrentPuzzle;
    progress_->RecordSolve(state_.PackName, state_.CurrentPuzzle, game_.PuzzleScore, today_(), ofTheDay);
    emit ProgressChanged();
}

void frmQuorix::OpenProgress() {
    // A modal window of the game's own is already up: one key must not stack a second.
    if (QApplication::activeModalWidget() != nullptr) return;
    ProgressView view;
    const Day today = today_();
    view.PuzzleOfTheDay = TodaysPick();
    if (progress_ != nullptr && progress_->Usable()) {
        const ProgressBook& book = progress_->Book();
        view.Packs = PackProgressOf(book, AllPackSizes(layout_));
        view.DayStreaks = StreaksOf(book.Days, today);
        const auto day = book.Days.find(today);
        view.PuzzleOfTheDaySolved = day != book.Days.end() && day->second;
    } else {
        view.Packs = PackProgressOf(ProgressBook{}, AllPackSizes(layout_));
        view.NotKept = QStringLiteral("No progress is kept in this game: the progress file could not be read.");
    }
    int result = 0;
    {
        frmProgress window(view, this);
        result = window.exec();
    }
    if (result == frmProgress::kGoToPuzzleOfTheDay) {
        GoToPuzzleOfTheDay();
        return;
    }
    game_.FocusGuess();
    CopyBoard();
}

void frmQuorix::GoToPuzzleOfTheDay() {
    if (QApplication::activeModalWidget() != nullptr) return;
    const std::optional<DailyPick> daily = TodaysPick();
    if (!daily) {
        ShowMessage("There is no puzzle of the day: the shipped puzzle packs are missing.");
        return;
    }
    // On it already: what the player has done there stays.
    if (daily->PackName == state_.PackName && daily->Puzzle == state_.CurrentPuzzle) {
        game_.FocusGuess();
        CopyBoard();
        announcer_->Say(QStringLiteral("This is the puzzle of the day."));
        return;
    }
    Begin(PlayerAction::Move);
    game_.GoToPuzzle(daily->PackName, daily->Puzzle,
                     [this] { BuildPuzzleIndex(state_, layout_.PackFolderFor(state_.PackName), *this); });
    CopyBoard();
    Announce();
}

}  // namespace quorix::screens
