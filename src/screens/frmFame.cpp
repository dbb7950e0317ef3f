#include "frmFame.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "Accessibility.h"
#include "ScreenKit.h"
#include "Text.h"
#include "TopScores.h"

namespace quorix::screens {

namespace {
constexpr int kOuterWidth = 4590;
constexpr int kOuterHeight = 3690;
constexpr size_t kShownNameLength = 25;
constexpr int kScoresLeft = 3240;

// The name column reaches under the score column. A name too wide for the space between is cut
// where the scores begin, and the whole name shows in the tooltip of its row; the label's text,
// which is what a screen reader reads, keeps every name whole.
class NameColumn : public QLabel {
public:
    NameColumn(QWidget* parent, int visibleWidthPx) : QLabel(parent), visibleWidth_(visibleWidthPx) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setClipRect(0, 0, visibleWidth_, height());
        style()->drawItemText(&painter, contentsRect(), alignment(), palette(), isEnabled(), text(),
                              foregroundRole());
    }

    bool event(QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return QLabel::event(event);
        auto* help = static_cast<QHelpEvent*>(event);
        const QFontMetrics metrics(font());
        const int row = (help->pos().y() - contentsRect().top()) / metrics.lineSpacing();
        const QStringList names = text().split(QLatin1Char('\n'));
        if (help->pos().y() >= 0 && row < names.size() && metrics.horizontalAdvance(names[row]) > visibleWidth_) {
            const QRect area(0, contentsRect().top() + row * metrics.lineSpacing(), width(), metrics.lineSpacing());
            QToolTip::showText(help->globalPos(), names[row], this, area);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }

private:
    int visibleWidth_;
};


// A row nobody has taken: the name and the score a cleared table holds.
bool IsFreeRow(const TopScoreRow& row) { return Trim(row.Name) == kFreeRowName && Trim(row.Score) == "0"; }

QAccessibleInterface* FameInterfaces(const QString& className, QObject* object) {
    if (className == QLatin1String("quorix::screens::frmFame"))
        return new ReadingOrderAccessible<frmFame>(static_cast<frmFame*>(object), QAccessible::Dialog);
    return nullptr;
}
}  // namespace

frmFame::frmFame(SharedState& state, QWidget* parent) : QDialog(parent), state_(state) {
    static const bool installed = [] {
        QAccessible::installFactory(FameInterfaces);
        return true;
    }();
    (void)installed;
    InstallAccessibleInterfaces();
    backdrop_ =
        SetUpWindow(this, "frmFame", "Top-Ten Scores in the Hall of Fame...", true, kOuterWidth, kOuterHeight);
    setFont(NamedFont("Tahoma", 9.75, false));

    const QFont columns = NamedFont("Tahoma", 9.75, false);
    const QFont buttons = NamedFont("Tahoma", 8.25, false);

    // Built back to front, so that each control is raised above the ones before it.
    Label2 = MakeLabel(this, "Label2", 240, 240, 4095, 2655);
    SetOpaqueBackground(Label2, Qt::white);
    SetSunkenBorder(Label2);

    lblNum = MakeLabel(this, "lblNum", 480, 360, 495, 2415);
    lblNum->setFont(columns);
    SetOpaqueBackground(lblNum, kSystemWindow);
    SetTextColour(lblNum, kSystemWindowText);

    lblNames = new NameColumn(this, Px(kScoresLeft) - Px(960));
    SetUpLabel(lblNames, "lblNames", 960, 360, 2655, 2415);
    lblNames->setFont(columns);
    SetTextColour(lblNames, kSystemWindowText);

    lblScores = MakeLabel(this, "lblScores", kScoresLeft, 360, 855, 2415);
    lblScores->setFont(columns);
    lblScores->setAlignment(Qt::AlignRight | Qt::AlignTop);
    SetTextColour(lblScores, kSystemWindowText);

    // A name is one line of its column however long it is: the column cuts it, never wraps it.
    for (QLabel* column : {lblNum, lblNames, lblScores}) column->setWordWrap(false);

    cmdClearHF = MakeButton(this, "cmdClearHF", "&Clear Scores", 600, 3050, 1575, 495, buttons);
    connect(cmdClearHF, &QPushButton::clicked, this, [this] { ClearScores(); });

    // Esc presses Return: QDialog rejects on Esc, and rejecting closes the window.
    cmdReturn = MakeButton(this, "cmdReturn", "&Return", 2400, 3050, 1575, 495, buttons);
    connect(cmdReturn, &QPushButton::clicked, this, &QDialog::close);

    Picture1 = MakePictureBox(this, "Picture1", 1920, 2000, 1560, 585);

    // One line of the three columns each; they draw nothing and let the mouse through to the
    // columns below (the name column's tooltips).
    const int rowHeight = QFontMetrics(columns).lineSpacing();
    const QRect firstRow(QPoint(lblNum->x(), lblNum->y()), QPoint(lblScores->geometry().right(), lblNum->y() + rowHeight - 1));
    for (int i = 0; i < kTopScoreRows; ++i) {
        auto* row = new QLabel(this);
        row->setObjectName(QStringLiteral("Row%1").arg(i + 1));
        row->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->setGeometry(firstRow.translated(0, i * rowHeight));
        rows_[i] = row;
    }

    announcer_ = new Announcer(this);

    for (QWidget* control :
         std::initializer_list<QWidget*>{Label2, lblNum, lblNames, lblScores, cmdClearHF, cmdReturn, Picture1})
        control->raise();
    backdrop_->lower();

    // The window opens on Return, never on the button that empties the table.
    setTabOrder(cmdReturn, cmdClearHF);
    cmdReturn->setFocus();

    ShowScores();
    TilePanel();
    // Placed now, so that the dialog does not guess the desktop's frame when it is shown.
    if (parent != nullptr) CentreOn(this, parent->window());
}

void frmFame::ShowScores() {
    std::string ranks;
    std::string names;
    std::string scores;
    for (int i = 0; i < kTopScoreRows; ++i) {
        const TopScoreRow& row = state_.TopScoreTable[i];
        ranks += Trim(row.Rank) + '\r';
        names += row.Name.substr(0, kShownNameLength) + '\r';
        scores += row.Score + '\r';
    }
    // The free rows at the end of the table are told as one, by the first of them.
    freeFrom_ = kTopScoreRows;
    while (freeFrom_ > 0 && IsFreeRow(state_.TopScoreTable[freeFrom_ - 1])) --freeFrom_;
    for (int i = 0; i < kTopScoreRows; ++i) {
        const TopScoreRow& row = state_.TopScoreTable[i];
        QString spoken;
        if (i < freeFrom_)
            spoken = ShownText(Trim(row.Rank) + ' ' + row.Name.substr(0, kShownNameLength) + ", " + row.Score + '.');
        else if (i == freeFrom_)
            spoken = i + 1 == kTopScoreRows ? QStringLiteral("Place %1 is free.").arg(i + 1)
                                           : QStringLiteral("Places %1 to %2 are free.").arg(i + 1).arg(kTopScoreRows);
        if (rows_[i]->accessibleName() != spoken) rows_[i]->setAccessibleName(spoken);
    }
    if (freeFrom_ != spokenFreeFrom_) {
        spokenFreeFrom_ = freeFrom_;
        QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
    // Plain text like every label: a name typed with markup shows as typed; "&&" shows as one "&".
    lblNum->setText(ShownText(ranks));
    lblNames->setText(ShownText(names));
    lblScores->setText(ShownText(scores));
}

QList<QWidget*> frmFame::AccessibleChildren() const {
    QList<QWidget*> children(rows_.begin(), rows_.begin() + std::min(freeFrom_ + 1, kTopScoreRows));
    children << cmdClearHF << cmdReturn << announcer_->Bar();
    return children;
}

// One key must not wipe the table: Clear Scores asks first, No being the answer Return gives.
void frmFame::ClearScores() {
    if (!AskYesNo(this, QStringLiteral("Clear all ten scores?"))) {
        Say(QStringLiteral("Nothing cleared."));
        return;
    }
    ClearTopScores(state_);
    emit ScoresCleared();
    ShowScores();
    Say(QStringLiteral("All ten scores cleared."));
}

// Told once the window is active again: a screen reader speaks the window and its focus as the
// question closes, which would cut the news short.
void frmFame::Say(const QString& text) {
    if (isActiveWindow()) {
        announcer_->Say(text);
        return;
    }
    waitingToBeSaid_ = text;
}

void frmFame::TilePanel() {
    HoldPanelTile(Picture1);
    TileFromPictureBox(backdrop_, Picture1, kOuterWidth, kOuterHeight);
}

bool frmFame::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        ShowScores();
        TilePanel();
    }
    const bool result = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate && !waitingToBeSaid_.isEmpty()) {
        const QString text = std::exchange(waitingToBeSaid_, QString());
        announcer_->Say(text);
    }
    return result;
}

}  // namespace quorix::screens
