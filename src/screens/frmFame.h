#pragma once
// The Hall of Fame window: the ten rows of the top scores table in three columns, with Clear
// Scores. Always modal over the game window; Esc closes it like Return.
//
// The three columns are for the eye. A screen reader gets the table as ten rows instead, one
// accessible line each ("1. Ann, 216."), lying over the row it tells; the columns are left out of
// its tree so that nothing is read twice.

#include <QDialog>
#include <QList>
#include <array>

#include "SharedState.h"

class QLabel;
class QPushButton;

namespace quorix::screens {

class Announcer;
class Backdrop;

class frmFame : public QDialog {
    Q_OBJECT

public:
    frmFame(SharedState& state, QWidget* parent = nullptr);

    // Writes the table's rows into the three column labels.
    void ShowScores();

    QLabel* Picture1 = nullptr;
    QPushButton* cmdReturn = nullptr;
    QPushButton* cmdClearHF = nullptr;
    QLabel* lblScores = nullptr;
    QLabel* lblNames = nullptr;
    QLabel* lblNum = nullptr;
    QLabel* Label2 = nullptr;

    // What a screen reader meets, in reading order: the ten rows, the two buttons, the announcer
    // in its bar.
    QList<QWidget*> AccessibleChildren() const;
    Announcer* announcer() const { return announcer_; }

signals:
    // The table was cleared: the opener saves it at once.
    void ScoresCleared();

protected:
    bool event(QEvent* event) override;

private:
    void ClearScores();
    void TilePanel();
    void Say(const QString& text);

    SharedState& state_;
    Backdrop* backdrop_ = nullptr;
    std::array<QLabel*, kTopScoreRows> rows_{};
    Announcer* announcer_ = nullptr;
    QString waitingToBeSaid_;
    int freeFrom_ = kTopScoreRows;  // the first of the free rows that end the table
    int spokenFreeFrom_ = kTopScoreRows;
};

}  // namespace quorix::screens
