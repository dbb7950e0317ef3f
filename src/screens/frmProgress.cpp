/*
 * Turns a ProgressView into lines of text and lays them out in a modal window, one label to a
 * line. The constructor builds the lines first, because their number and widest text fix the
 * window's size before SetUpWindow is called. The same row labels then serve the screen reader
 * through AccessibleChildren. The choice made goes back to the caller as the dialog's result code.
 */
#include "frmProgress.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <algorithm>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "Accessibility.h"
#include "ScreenKit.h"

namespace quorix::screens {

namespace {

// Lengths are in twips. This width is a minimum: the constructor widens the window when a line
// needs more.
constexpr int kOuterWidth = 6000;
constexpr int kMargin = 240;
constexpr int kRowLeft = 480;
constexpr int kRowTop = 360;
constexpr int kRowHeight = 300;
constexpr int kButtonHeight = 495;

// Qt asks by class name, and a null result lets it try its other factories or base classes. The
// name matches only while the class keeps Q_OBJECT and this namespace.
QAccessibleInterface* ProgressInterfaces(const QString& className, QObject* object) {
    if (className == QLatin1String("quorix::screens::frmProgress"))
        return new ReadingOrderAccessible<frmProgress>(static_cast<frmProgress*>(object), QAccessible::Dialog);
    return nullptr;
}

QString PackName(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

QString Days(int days) { return days == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(days); }

}  // namespace

QStringList ProgressLines(const ProgressView& view) {
    QStringList lines;
    if (!view.NotKept.isEmpty()) lines << view.NotKept;
    for (const PackProgress& pack : view.Packs) {
        QString line = QStringLiteral("%1: %2 of %3 solved").arg(PackName(pack.PackName)).arg(pack.Solved).arg(pack.Puzzles);
        // With nothing solved there is no mean to show, so the line ends at the count.
        if (pack.Solved > 0) line += QStringLiteral(", mean best %1").arg(pack.MeanBest);
        lines << line;
    }
    lines << QStringLiteral("Streak: %1 in a row, longest %2").arg(Days(view.DayStreaks.Current), Days(view.DayStreaks.Longest));
    if (view.PuzzleOfTheDay) {
        // Puzzle counts from 0 and the text from 1, so a stored 0 reads "Puzzle # 1".
        lines << QStringLiteral("Puzzle of the day: Puzzle # %1 of %2, %3")
                     .arg(view.PuzzleOfTheDay->Puzzle + 1)
                     .arg(PackName(view.PuzzleOfTheDay->PackName),
                          view.PuzzleOfTheDaySolved ? QStringLiteral("solved") : QStringLiteral("not solved yet"));
    } else {
        lines << QStringLiteral("Puzzle of the day: none, the shipped packs are missing");
    }
    return lines;
}

frmProgress::frmProgress(const ProgressView& view, QWidget* parent) : QDialog(parent) {
    // The static makes the factory register once per process, however many times the window is
    // opened.
    static const bool installed = [] {
        QAccessible::installFactory(ProgressInterfaces);
        return true;
    }();
    (void)installed;
    InstallAccessibleInterfaces();

    const QStringList lines = ProgressLines(view);
    const QFont rows = NamedFont("Tahoma", 9.75, false);
    const QFont buttons = NamedFont("Tahoma", 8.25, false);
    // As wide as its longest line, so that no pack name or line is ever cut.
    const QFontMetrics metrics(rows);
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    // The two kRowLeft, 960 twips, are what the panel and row insets take off again below, which
    // leaves a row the widest text plus 8 pixels.
    outerWidth_ = std::max(kOuterWidth, (widest + 8) * kTwipsPerPixel + 2 * kRowLeft + kFrameAllowanceWidthTwips);
    // Four lines give 360 - 240 + 1200 + 120 = 1440, so the buttons start at 240 + 1440 + 180 =
    // 1860.
    const int panelHeight = kRowTop - kMargin + kRowHeight * static_cast<int>(lines.size()) + 120;
    const int buttonTop = kMargin + panelHeight + 180;
    outerHeight_ = buttonTop + kButtonHeight + kMargin + kFrameAllowanceHeightTwips;
    backdrop_ = SetUpWindow(this, "frmProgress", QStringLiteral("Progress"), true, outerWidth_, outerHeight_);

    const int panelWidth = outerWidth_ - kFrameAllowanceWidthTwips - 2 * kMargin;

    Label2 = MakeLabel(this, "Label2", kMargin, kMargin, panelWidth, panelHeight);
    SetOpaqueBackground(Label2, Qt::white);
    SetSunkenBorder(Label2);

    for (int i = 0; i < lines.size(); ++i) {
        QLabel* row = MakeLabel(this, QStringLiteral("Row%1").arg(i + 1).toLatin1().constData(), kRowLeft,
                                kRowTop + kRowHeight * i, panelWidth - 2 * (kRowLeft - kMargin), kRowHeight);
        // Must be the font measured above, or the computed width no longer fits the text.
        row->setFont(rows);
        row->setWordWrap(false);
        SetTextColour(row, kSystemWindowText);
        row->setText(lines[i]);
        rows_ << row;
    }

    // the two buttons centred under the panel
    const int buttonsLeft = (outerWidth_ - kFrameAllowanceWidthTwips - (2700 + 300 + 1575)) / 2;
    cmdDaily = MakeButton(this, "cmdDaily", QStringLiteral("Go to the Puzzle of the &Day"), buttonsLeft, buttonTop,
                          2700, kButtonHeight, buttons);
    // Without a pick there is nowhere to go, so the button stays visible but disabled.
    cmdDaily->setEnabled(view.PuzzleOfTheDay.has_value());
    // The code 2 differs from QDialog's Rejected (0) and Accepted (1), so the caller can tell this
    // choice from a plain close.
    connect(cmdDaily, &QPushButton::clicked, this, [this] { done(kGoToPuzzleOfTheDay); });
    // Esc rejects, which closes the window as Return does.
    cmdReturn = MakeButton(this, "cmdReturn", QStringLiteral("&Return"), buttonsLeft + 3000, buttonTop, 1575,
                           kButtonHeight, buttons);
    connect(cmdReturn, &QPushButton::clicked, this, &QDialog::accept);

    Picture1 = MakePictureBox(this, "Picture1", 1920, 2000, 1560, 585);
    backdrop_->lower();

    // Opens on Return, so that Return closes it as Esc does.
    setTabOrder(cmdReturn, cmdDaily);
    cmdReturn->setFocus();

    TilePanel();
    if (parent != nullptr) CentreOn(this, parent->window());
}

// Reading order puts cmdDaily before cmdReturn, as they stand on screen, although Tab starts from
// cmdReturn. The panel and picture are left out because they carry no text.
QList<QWidget*> frmProgress::AccessibleChildren() const {
    QList<QWidget*> children;
    for (QLabel* row : rows_) children << row;
    children << cmdDaily << cmdReturn;
    return children;
}

// Needs Picture1, backdrop_ and the outer size, so the constructor calls it only after setting
// them.
void frmProgress::TilePanel() {
    HoldPanelTile(Picture1);
    TileFromPictureBox(backdrop_, Picture1, outerWidth_, outerHeight_);
}

bool frmProgress::event(QEvent* event) {
    // Tiles again at each activation, then lets QDialog handle the event as usual.
    if (event->type() == QEvent::WindowActivate) TilePanel();
    return QDialog::event(event);
}

}  // namespace quorix::screens
