#pragma once
// The Progress window: for each pack the puzzles solved of its total and the mean best score,
// the streak of days, and the puzzle of the day with a button that goes to it. Modal over the
// game window; Esc and Return close it.
//
// Each line of the window is one label, and the screen reader meets exactly those lines and the
// two buttons, top to bottom, so that nothing is read twice.

#include <QDialog>
#include <QList>
#include <optional>
#include <vector>

#include "DailyPuzzle.h"
#include "Progress.h"

class QLabel;
class QPushButton;

namespace quorix::screens {

class Backdrop;

// What the window shows, gathered by its opener.
struct ProgressView {
    std::vector<PackProgress> Packs;
    Streaks DayStreaks;
    std::optional<DailyPick> PuzzleOfTheDay;
    bool PuzzleOfTheDaySolved = false;
    // Why no progress is kept this run; empty when it is.
    QString NotKept;
};

class frmProgress : public QDialog {
    Q_OBJECT

public:
    // The result of exec() when the player asked for the puzzle of the day.
    static constexpr int kGoToPuzzleOfTheDay = 2;

    frmProgress(const ProgressView& view, QWidget* parent = nullptr);

    QList<QWidget*> AccessibleChildren() const;
    const QList<QLabel*>& Rows() const { return rows_; }

    QLabel* Picture1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdDaily = nullptr;
    QPushButton* cmdReturn = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    void TilePanel();

    Backdrop* backdrop_ = nullptr;
    QList<QLabel*> rows_;
    int outerWidth_ = 0;
    int outerHeight_ = 0;
};

// The lines of the window, top to bottom, as they are shown and read.
QStringList ProgressLines(const ProgressView& view);

}  // namespace quorix::screens
