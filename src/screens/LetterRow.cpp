#include "LetterRow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <string>

#include "KeyTable.h"
#include "ScreenKit.h"

namespace quorix::screens {

namespace {

constexpr int kRowLeft = 360;
constexpr int kRowTop = 4680;
constexpr int kButtonWidth = 300;
constexpr int kButtonHeight = 480;

}  // namespace

LetterRow::LetterRow(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("LetterRow"));
    PlaceTwips(this, kRowLeft, kRowTop, kButtonWidth * kLetterCount, kButtonHeight);
    // The row is a frame for its buttons only; what lies behind it shows through.
    setFocusPolicy(Qt::NoFocus);
    const QFont tahoma = NamedFont("Tahoma", 8.25, false);
    for (int k = 0; k < kLetterCount; ++k) {
        const char letter = static_cast<char>('a' + k);
        const std::string name = std::string("cmd") + letter;
        // No "&": the letter buttons have no access keys.
        QPushButton* button =
            MakeButton(this, name.c_str(), QString(QLatin1Char(letter)), kButtonWidth * k, 0, kButtonWidth,
                       kButtonHeight, tahoma);
        button->setAccessibleName(QStringLiteral("Letter ") + QLatin1Char(letter));
        button->setFocusPolicy(Qt::NoFocus);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, letter, button] {
            // A used letter's button is hidden, but an assistive tool can still press it: that
            // would score the letter twice.
            if (!button->isVisibleTo(parentWidget())) return;
            emit LetterChosen(letter);
        });
        buttons_[k] = button;
    }
    // Leaving the row puts the hint back on the button that Tab comes back to.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (IndexOf(old) >= 0 && IndexOf(now) < 0) UpdateHint();
    });
    UpdateStop();
}

QString LetterRow::Hint() { return QString::fromLatin1(KeyLines(KeyPlace::LetterRow, " ")); }

void LetterRow::NewLine() {
    if (HasFocus()) return;
    for (int k = 0; k < kLetterCount; ++k) {
        if (buttons_[k]->isVisibleTo(this)) {
            stop_ = k;
            break;
        }
    }
    UpdateStop();
}

// A screen reader speaks a button's description each time the button takes the focus: the hint
// stands only on the button the focus enters the row by, so that it is told once, as the row is
// entered, and not on every arrow along it. The focused button is left alone: a change there would
// be spoken at once.
void LetterRow::UpdateHint() {
    const int focused = IndexOf(QApplication::focusWidget());
    for (int k = 0; k < kLetterCount; ++k) {
        if (k == focused) continue;
        const QString hint = focused < 0 && k == stop_ ? Hint() : QString();
        if (buttons_[k]->accessibleDescription() != hint) buttons_[k]->setAccessibleDescription(hint);
    }
}

int LetterRow::IndexOf(const QObject* object) const {
    for (int k = 0; k < kLetterCount; ++k)
        if (buttons_[k] == object) return k;
    return -1;
}

bool LetterRow::HasFocus() const { return IndexOf(QApplication::focusWidget()) >= 0; }

bool LetterRow::Shown(int k) const { return buttons_[k]->isVisibleTo(parentWidget()); }

void LetterRow::Show(const std::array<bool, kLetterCount>& visible) {
    for (int k = 0; k < kLetterCount; ++k) buttons_[k]->setVisible(visible[k]);
    UpdateStop();
}

// The one button that Tab stops at is a shown one, so that Tab always finds the row.
void LetterRow::UpdateStop() {
    if (!buttons_[stop_]->isVisibleTo(this)) {
        for (int k = 0; k < kLetterCount; ++k) {
            if (buttons_[k]->isVisibleTo(this)) {
                stop_ = k;
                break;
            }
        }
    }
    for (int k = 0; k < kLetterCount; ++k) buttons_[k]->setFocusPolicy(k == stop_ ? Qt::TabFocus : Qt::NoFocus);
    UpdateHint();
}

void LetterRow::FocusLetter(int k) {
    stop_ = k;
    UpdateStop();
    buttons_[k]->setFocus(Qt::TabFocusReason);
}

// Against the rule that sends the focus to the guess box after every letter. The focus moves
// before the pressed button is hidden, so that it never passes through another control on the way.
// When no letter stays shown (the puzzle is solved), the guess box takes the focus after all.
bool LetterRow::KeepFocus(const std::array<bool, kLetterCount>& visible) {
    const int focused = IndexOf(QApplication::focusWidget());
    if (focused < 0) return false;
    const auto staysShown = [&](int k) { return visible[k] && Shown(k); };
    int target = -1;
    if (visible[focused]) {
        target = focused;
    } else {
        for (int k = focused + 1; k < kLetterCount && target < 0; ++k)
            if (staysShown(k)) target = k;
        for (int k = focused - 1; k >= 0 && target < 0; --k)
            if (staysShown(k)) target = k;
    }
    if (target < 0) return false;
    if (target != focused) FocusLetter(target);
    return true;
}

// Shortcuts (Alt with a letter, Ctrl+Page Down) pass on to the window.
bool LetterRow::RowKey(int focused, const QKeyEvent* key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = key->text();
    if (text.size() == 1 && text[0].toLower() >= QLatin1Char('a') && text[0].toLower() <= QLatin1Char('z')) {
        if (key->isAutoRepeat()) return true;  // a held letter is pressed once
        const char letter = static_cast<char>(text[0].toLower().unicode());
        const int k = letter - 'a';
        if (Shown(k))
            buttons_[k]->click();
        else
            emit Say(QStringLiteral("%1: already used").arg(QLatin1Char(letter)));
        return true;
    }
    int target = -1;
    bool towardsStart = false;
    switch (key->key()) {
    case Qt::Key_Left:
        towardsStart = true;
        for (int k = focused - 1; k >= 0 && target < 0; --k)
            if (Shown(k)) target = k;
        break;
    case Qt::Key_Right:
        for (int k = focused + 1; k < kLetterCount && target < 0; ++k)
            if (Shown(k)) target = k;
        break;
    case Qt::Key_Home:
        towardsStart = true;
        for (int k = 0; k < kLetterCount && target < 0; ++k)
            if (Shown(k)) target = k;
        break;
    case Qt::Key_End:
        for (int k = kLetterCount - 1; k >= 0 && target < 0; --k)
            if (Shown(k)) target = k;
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;  // not along the Tab chain, as a button would go
    case Qt::Key_Escape:
        emit EscapePressed();
        return true;
    default:
        return false;
    }
    // At an end the focus cannot move, and a screen reader would say nothing at all.
    if (target < 0 || target == focused)
        emit Say(towardsStart ? QStringLiteral("Start of the row.") : QStringLiteral("End of the row."));
    else
        FocusLetter(target);
    return true;
}

bool LetterRow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int letter = IndexOf(watched);
        if (letter >= 0) return RowKey(letter, static_cast<QKeyEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quorix::screens
