#pragma once
// The row of letter buttons `cmda` to `cmdz` on the game window, and how the keyboard plays it.
//
// The row is one stop of the Tab chain: only one of its buttons takes Tab at a time, always a shown
// one. Inside the row a letter key presses its button, the arrows, Home and End move along the
// shown buttons, and Escape goes back to where the window says. A letter pressed from the row keeps
// the focus in the row, so a keyboard player goes on with the next letter. A click with the mouse
// leaves the focus where it was.
//
// The row does not play: a pressed button is handed to the window (`LetterChosen`), which asks the
// game and copies the board back with `Show`.

#include <QWidget>
#include <array>

#include "Game.h"

class QKeyEvent;
class QPushButton;

namespace quorix::screens {

class LetterRow : public QWidget {
    Q_OBJECT

public:
    explicit LetterRow(QWidget* window);

    QPushButton* Button(int k) const { return buttons_[k]; }
    const std::array<QPushButton*, kLetterCount>& Buttons() const { return buttons_; }
    int IndexOf(const QObject* object) const;  // -1 for anything but a letter button
    bool HasFocus() const;

    // Shows the buttons the board shows and keeps the Tab stop on a shown one.
    void Show(const std::array<bool, kLetterCount>& visible);

    // A new line to play: Tab into the row lands on its first shown button, not where the last
    // line left the stop. The focus, if it is in the row, stays where it is.
    void NewLine();

    // What the row's keys do, told once as the focus enters the row.
    static QString Hint();

    // After a letter pressed from the row: the focus stays in the row on a button that stays shown,
    // moving there before the pressed one is hidden. False when no button stays shown.
    bool KeepFocus(const std::array<bool, kLetterCount>& visible);

signals:
    // A shown button was pressed, by the mouse, by its key in the row or by an assistive tool.
    void LetterChosen(char letter);
    void Say(const QString& text);
    void EscapePressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool RowKey(int focused, const QKeyEvent* key);
    void FocusLetter(int k);
    void UpdateStop();
    void UpdateHint();
    bool Shown(int k) const;

    std::array<QPushButton*, kLetterCount> buttons_{};
    int stop_ = 0;  // the button that Tab stops at
};

}  // namespace quorix::screens
