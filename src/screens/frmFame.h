#pragma once
// The Hall of Fame window: the ten rows of the top scores table in three columns, with Clear
// Scores. Always modal over the game window; Esc closes it like Return.

#include <QDialog>

#include "SharedState.h"

class QLabel;
class QPushButton;

namespace quorix::screens {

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

signals:
    // The table was cleared: the opener saves it at once.
    void ScoresCleared();

protected:
    bool event(QEvent* event) override;

private:
    void ClearScores();
    void TilePanel();

    SharedState& state_;
    Backdrop* backdrop_ = nullptr;
};

}  // namespace quorix::screens
