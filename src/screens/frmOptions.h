#pragma once
// The Game Options window: the game type and the puzzle pack. Okay writes GameType,
// ShowStarterLetters and PackName into the shared state; Cancel and the close box change nothing.
// The caller compares the three values before and after to decide what to set up again.

#include <QDialog>
#include <string>

#include "FileLayout.h"
#include "SharedState.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace quorix::screens {

class Backdrop;

class frmOptions : public QDialog {
public:
    frmOptions(SharedState& state, FileLayout layout, QWidget* parent = nullptr);

    // Lists the pack files of every pack folder, each name once, and selects the one named by
    // PackName.
    void ListPacks();

    QPushButton* cmdCancel = nullptr;
    QLabel* Picture1 = nullptr;
    QListWidget* lbxPacks = nullptr;
    QPushButton* cmdReturn = nullptr;
    QRadioButton* optHidden2 = nullptr;
    QRadioButton* optScramble = nullptr;
    QRadioButton* optHidden = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    void Okay();
    void TabToChosenGameType();
    void TilePanel();

    SharedState& state_;
    FileLayout layout_;
    Backdrop* backdrop_ = nullptr;
};

}  // namespace quorix::screens
