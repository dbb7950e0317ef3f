#include "ScreenKit.h"

#include "NameText.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QAbstractItemView>
#include <QIconEngine>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QImageReader>
#include <QInputDialog>
#include <QLineEdit>
#include <QValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStandardPaths>
#include <array>
#include <cmath>
#include <map>

// rcc's initialiser lives in the global namespace; a static library must call it itself or the
// linker may drop the pictures.
static void InitQuorixResources() {
    Q_INIT_RESOURCE(quorix);
}

namespace quorix::screens {

int Px(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

void PlaceTwips(QWidget* widget, int left, int top, int width, int height) {
    const int x = Px(left);
    const int y = Px(top);
    widget->setGeometry(x, y, Px(left + width) - x, Px(top + height) - y);
}

void SetOuterSizeTwips(QWidget* window, int outerWidth, int outerHeight) {
    window->setFixedSize(Px(outerWidth - kFrameAllowanceWidthTwips),
                         Px(outerHeight - kFrameAllowanceHeightTwips));
}

void SetFixedFrame(QWidget* window, bool dialog) {
    window->setWindowFlags((dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void CentreOn(QWidget* window, const QWidget* opener) {
    QRect area;
    QSize frame(Px(kFrameAllowanceWidthTwips), Px(kFrameAllowanceHeightTwips));
    if (opener != nullptr) {
        area = opener->frameGeometry();
        // The desktop frames the window as it framed its opener: not at all without a window manager,
        // where a guessed frame would put the window that much off centre.
        frame = area.size() - opener->size();
    } else if (const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (!area.isValid()) {
        return;
    }
    QRect outer(QPoint(0, 0), window->size() + frame);
    outer.moveCenter(area.center());
    window->move(outer.topLeft());
}

namespace {
// A box that sizes itself as it is shown, then stands centred on its owner: left to itself it
// guesses the desktop's frame and, with no window manager, opens 40 px too high.
template <class Box>
class CentredBox : public Box {
public:
    using Box::Box;

protected:
    void showEvent(QShowEvent* event) override {
        Box::showEvent(event);
        if (!event->spontaneous() && this->parentWidget() != nullptr) CentreOn(this, this->parentWidget()->window());
    }
};
}  // namespace

// --- Fonts ------------------------------------------------------------------------------------

void RegisterFonts() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // tahomabd.ttf stays out: its strokes are no heavier than the regular face's, only spaced wider,
    // so bold captions would not read as bold. Without it, bold Tahoma is the regular face
    // emboldened, which also keeps the regular face's widths inside each label.
    struct Face {
        const char* family;
        const char* file;
    };
    // The families as fontconfig lists them: asking for each by name would run fontconfig's
    // substitution rules, which make any family seem present.
    const QStringList installed = QFontDatabase::families();
    for (const Face& face : {Face{"Tahoma", "tahoma.ttf"}, Face{"MS Sans Serif", "ms_sans_serif.ttf"}}) {
        if (installed.contains(QLatin1String(face.family))) continue;
        const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                    QStringLiteral("wine/fonts/") + QLatin1String(face.file));
        if (!path.isEmpty()) QFontDatabase::addApplicationFont(path);
    }
    // fontconfig's own aliases already lead Courier New there; this holds where they are not set up.
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    // Without the wine fonts, the nearest look-alike of both sans-serif faces.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

namespace {
// Whether the family is there, and only as fixed bitmaps. Asked once per family: every look-up by
// name runs fontconfig's substitution rules, a good part of building a window.
bool OnlyBitmaps(const QString& family) {
    static std::map<QString, bool> known;
    auto [at, added] = known.try_emplace(family, false);
    if (added) at->second = QFontDatabase::families().contains(family) && !QFontDatabase::isSmoothlyScalable(family);
    return at->second;
}
}  // namespace

QFont NamedFont(const QString& family, double pointSize, bool bold) {
    // The sharpest screen decides: a face that cannot scale must not be chosen for any of them.
    return NamedFont(family, pointSize, bold, qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0);
}

QFont NamedFont(const QString& family, double pointSize, bool bold, qreal devicePixelRatio) {
    // A face of fixed bitmaps (the installed MS Sans Serif: three sizes, no bold) drawn on a scaled
    // screen keeps its 1x glyphs and only their places grow; bold it has not at all. Either way
    // the caption takes the outline face of the same widths, and the 1x look stays the bitmaps'.
    const bool bitmaps = OnlyBitmaps(family);
    const bool standIn = bitmaps && (bold || !qFuzzyCompare(devicePixelRatio, 1.0));
    QFont font(standIn ? QString::fromLatin1(kScalableSansSerif) : family);
    font.setPixelSize(static_cast<int>(std::lround(pointSize * 96.0 / 72.0)));
    font.setBold(bold);
    if (family == QLatin1String("Courier New")) {
        // Each "_" of the underline row must stand under its letter.
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    } else {
        font.setStyleHint(QFont::SansSerif);
    }
    return font;
}

void LayTitle(QLabel* first, QLabel* middle, QLabel* last, const QRect& panel) {
    const std::array<QLabel*, 3> pieces{first, middle, last};
    std::array<qreal, 3> advances{};
    qreal total = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        advances[i] = QFontMetricsF(pieces[i]->font(), pieces[i]).horizontalAdvance(pieces[i]->text());
        total += advances[i];
    }
    // Each piece begins where the one before it ends, to the fraction of a pixel, and every edge is
    // rounded once from there, so that rounding never adds up into a gap inside the word.
    qreal x = panel.left() + (panel.width() - total) / 2.0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        QLabel* label = pieces[i];
        const int left = static_cast<int>(std::lround(x));
        x += advances[i];
        // Room past the advance for a letter that reaches beyond it (the emboldened "x"): the labels
        // are transparent, so the next piece drawn over the slack hides nothing.
        const int slack = QFontMetrics(label->font(), label).averageCharWidth() / 2;
        label->setWordWrap(false);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(left, label->y(), static_cast<int>(std::lround(x)) - left + slack, label->height());
    }
}

QPalette LaidOutPalette() {
    // From the button face and the window colour Qt works out the frames' shades and black text.
    QPalette palette(kSystemButtonFace, kSystemWindow);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, kSystemWindowText);
    palette.setColor(QPalette::Base, kSystemWindow);
    return palette;
}

// --- Texts ------------------------------------------------------------------------------------

QString FromLatin1(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToLatin1(const QString& text) {
    const QByteArray latin = text.toLatin1();
    return std::string(latin.constData(), static_cast<size_t>(latin.size()));
}

QString LineBreaks(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString LinesText(const std::string& text) { return LineBreaks(FromLatin1(text)); }

QString ShownText(const std::string& caption) {
    QString lines = LinesText(caption);
    lines.replace(QLatin1String("&&"), QLatin1String("&"));
    return lines;
}

QLabel* MakeLabel(QWidget* parent, const char* objectName, int left, int top, int width, int height) {
    auto* label = new QLabel(parent);
    SetUpLabel(label, objectName, left, top, width, height);
    return label;
}

void SetUpLabel(QLabel* label, const char* objectName, int left, int top, int width, int height) {
    label->setObjectName(QLatin1String(objectName));
    // Labels stand on the window's own painted background: the text and frame colours are fixed.
    label->setPalette(LaidOutPalette());
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setContentsMargins(0, 0, 0, 0);
    label->setMargin(0);
    label->setIndent(0);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFrameStyle(QFrame::NoFrame);
    SetTransparent(label);
    PlaceTwips(label, left, top, width, height);
}

void SetTextColour(QWidget* widget, QColor colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void SetOpaqueBackground(QWidget* widget, QColor colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void SetTransparent(QWidget* widget) {
    widget->setAutoFillBackground(false);
}

void SetSunkenBorder(QLabel* label) {
    label->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
}

void SetFlatBorder(QLabel* label) {
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
}

namespace {
// Return and Enter press the button that has the focus, as Space does, and only that one: no
// button is the default, so Return in a list or an option button presses nothing. A held Return
// presses once, never again and again.
class CommandButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (!enter || modifiers != Qt::NoModifier) {
            QPushButton::keyPressEvent(event);
            return;
        }
        event->accept();
        if (!event->isAutoRepeat()) click();
    }
};
}  // namespace

QPushButton* MakeButton(QWidget* parent, const char* objectName, const QString& caption, int left, int top,
                        int width, int height, const QFont& font) {
    auto* button = new CommandButton(caption, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setFont(font);
    button->setAutoDefault(false);
    button->setDefault(false);
    PlaceTwips(button, left, top, width, height);
    return button;
}

namespace {
class WheelEater : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

void IgnoreWheel(QWidget* widget) { widget->installEventFilter(new WheelEater(widget)); }

QLabel* MakePictureBox(QWidget* parent, const char* objectName, int left, int top, int width, int height) {
    auto* box = new QLabel(parent);
    box->setObjectName(QLatin1String(objectName));
    PlaceTwips(box, left, top, width, height);
    box->hide();
    return box;
}

namespace {

// Draws the row as the style does, but its text unclipped: a row is as tall as the face's line,
// and on a scaled screen the glyphs' ink is taller than that line.
class WholeTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem row(option);
        initStyleOption(&row, index);
        const QString text = row.text;
        QStyle* style = row.widget != nullptr ? row.widget->style() : QApplication::style();
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &row, row.widget);
        row.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, row.widget);
        const bool selected = row.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = !(row.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (row.state & QStyle::State_Active) ? QPalette::Active
                                                                                  : QPalette::Inactive;
        painter->save();
        painter->setFont(row.font);
        painter->setPen(row.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const int room = QFontMetrics(row.font).descent();
        painter->drawText(textRect.adjusted(0, -room, 0, room), static_cast<int>(row.displayAlignment) | Qt::TextSingleLine,
                          text);
        painter->restore();
    }
};

}  // namespace

void KeepDescenders(QAbstractItemView* list) { list->setItemDelegate(new WholeTextDelegate(list)); }

// --- Pictures ---------------------------------------------------------------------------------

namespace {
void EnsureResources() {
    static const bool loaded = [] {
        InitQuorixResources();
        return true;
    }();
    (void)loaded;
}

// Each picture is read once, by the PNG reader itself. Left to guess the format, Qt would load
// every installed image plugin (and the SVG and JPEG libraries behind them) to ask each in turn.
// The pixmap takes the read image's pixels over, and every window shares that one copy. It is
// never freed: a pixmap must not outlive the application object, and the program ends with it.
const QPixmap& Picture(const char* path) {
    EnsureResources();
    static auto* read = new std::map<std::string, QPixmap>;
    auto [at, added] = read->try_emplace(path);
    if (added) {
        QImageReader reader(QString::fromLatin1(path), QByteArrayLiteral("png"));
        reader.setAutoDetectImageFormat(false);
        at->second = QPixmap::fromImage(reader.read());
    }
    return at->second;
}
}  // namespace

QPixmap BoardTile() { return Picture(":/quorix/BoardTile.png"); }

QPixmap PanelTile() { return Picture(":/quorix/PanelTile.png"); }

namespace {

// The menu's icons: the hicolor sizes as drawn, and the scalable picture beyond the largest. The
// picture is read only when a size beyond the drawn ones is asked for, so that opening a window
// loads no SVG plugin.
class AppIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int wanted = std::max(size.width(), size.height());
        for (const int drawn : kAppIconSizes) {
            if (drawn == wanted) return Drawn(drawn);
        }
        if (wanted > kAppIconSizes.back()) {
            const QPixmap scaled = QIcon(QStringLiteral(":/quorix/icons/scalable.svg")).pixmap(size);
            if (!scaled.isNull()) return scaled;
        }
        // the next larger drawing, made smaller, is sharper than a smaller one made larger
        int from = kAppIconSizes.back();
        for (const int drawn : kAppIconSizes) {
            if (drawn >= wanted) {
                from = drawn;
                break;
            }
        }
        return Drawn(from).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int drawn : kAppIconSizes) sizes << QSize(drawn, drawn);
        return sizes;
    }
    QIconEngine* clone() const override { return new AppIconEngine; }
    QString key() const override { return QStringLiteral("QuorixAppIcon"); }

private:
    static QPixmap Drawn(int size) {
        static const std::map<int, std::string> paths = [] {
            std::map<int, std::string> made;
            for (const int drawn : kAppIconSizes) made[drawn] = ":/quorix/icons/" + std::to_string(drawn) + ".png";
            return made;
        }();
        return Picture(paths.at(size).c_str());
    }
};

}  // namespace

QIcon AppIcon() { return QIcon(new AppIconEngine); }

Backdrop::Backdrop(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("Backdrop"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(0, 0, window->width(), window->height());
    lower();
}

void Backdrop::SetTiles(const QPixmap& tile, std::vector<QRect> cells) {
    tile_ = tile;
    cells_ = std::move(cells);
    update();
}

void Backdrop::Draw(QPainter& painter) const {
    painter.fillRect(rect(), kWindowBackground);
    for (const QRect& cell : cells_) painter.drawPixmap(cell, tile_);
}

QPixmap Backdrop::Picture() const {
    QPixmap picture(size());
    QPainter painter(&picture);
    Draw(painter);
    return picture;
}

void Backdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Draw(painter);
}

std::vector<QRect> TileCellsTwips(int cellWidthTwips, int cellHeightTwips, int outerWidthTwips,
                                  int outerHeightTwips) {
    std::vector<QRect> cells;
    if (cellWidthTwips <= 0 || cellHeightTwips <= 0) {
        return cells;
    }
    const int lastRow = outerHeightTwips / cellHeightTwips;
    const int lastColumn = outerWidthTwips / cellWidthTwips;
    for (int r = 0; r <= lastRow; ++r) {
        for (int c = 0; c <= lastColumn; ++c) {
            cells.emplace_back(c * cellWidthTwips, r * cellHeightTwips, cellWidthTwips, cellHeightTwips);
        }
    }
    return cells;
}

void TileBackground(Backdrop* backdrop, const QPixmap& tile, int cellWidthTwips, int cellHeightTwips,
                    int outerWidthTwips, int outerHeightTwips) {
    QWidget* window = backdrop->parentWidget();
    const QSize client = window != nullptr ? window->size() : backdrop->size();
    backdrop->setGeometry(0, 0, client.width(), client.height());
    backdrop->lower();

    std::vector<QRect> cells;
    for (const QRect& cell : TileCellsTwips(cellWidthTwips, cellHeightTwips, outerWidthTwips, outerHeightTwips)) {
        const int x = Px(cell.left());
        const int y = Px(cell.top());
        const QRect target(x, y, Px(cell.left() + cell.width()) - x, Px(cell.top() + cell.height()) - y);
        if (target.intersects(backdrop->rect())) cells.push_back(target);
    }
    backdrop->SetTiles(tile, std::move(cells));
}

void TileFromPictureBox(Backdrop* backdrop, const QLabel* pictureBox, int outerWidthTwips, int outerHeightTwips) {
    TileBackground(backdrop, pictureBox->pixmap(), pictureBox->width() * kTwipsPerPixel,
                   pictureBox->height() * kTwipsPerPixel, outerWidthTwips, outerHeightTwips);
}

void HoldPanelTile(QLabel* pictureBox) {
    const QPixmap tile = PanelTile();
    pictureBox->setPixmap(tile);
    pictureBox->resize(tile.width() + 4, tile.height() + 4);
}

Backdrop* SetUpWindow(QWidget* window, const char* objectName, const QString& title, bool dialog,
                      int outerWidthTwips, int outerHeightTwips) {
    window->setObjectName(QLatin1String(objectName));
    window->setWindowTitle(title);
    window->setWindowIcon(AppIcon());
    SetFixedFrame(window, dialog);
    SetOuterSizeTwips(window, outerWidthTwips, outerHeightTwips);
    return new Backdrop(window);
}

// --- Boxes ------------------------------------------------------------------------------------

void QtDialogs::Message(QWidget* parent, const QString& text) {
    CentredBox<QMessageBox> box(QMessageBox::NoIcon, QStringLiteral("Quorix"), LineBreaks(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowIcon(AppIcon());
    // No description beside the text: a screen reader reads a dialog's text as it opens, and then
    // its description too, so the text would be heard twice.
    box.exec();
}

bool AskYesNo(QWidget* parent, const QString& question) {
    CentredBox<QMessageBox> box(QMessageBox::Question, QStringLiteral("Quorix"), question,
                                QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowIcon(AppIcon());
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

namespace {

// Folds as the player types, so that the field shows what the file will hold (Ł becomes L at once).
class FoldingValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        const QString folded = FoldForFile(input).text;
        if (folded != input) {
            pos = static_cast<int>(FoldForFile(input.left(pos)).text.size());
            input = folded;
        }
        return Acceptable;
    }
};

// OK with characters that the file cannot hold says which, and leaves the dialog open with the
// name as typed, for the player to write them otherwise.
class NameDialog : public QInputDialog {
public:
    NameDialog(QWidget* parent, Dialogs& dialogs) : QInputDialog(parent), dialogs_(dialogs) {}
    void done(int result) override {
        if (result == QDialog::Accepted) {
            const QString refused = FoldForFile(textValue()).refused;
            if (!refused.isEmpty()) {
                dialogs_.Message(this, RefusedNameNotice(refused));
                return;
            }
        }
        QInputDialog::done(result);
    }

private:
    Dialogs& dialogs_;
};

}  // namespace

std::optional<QString> QtDialogs::Input(QWidget* parent, const QString& title, const QString& prompt) {
    CentredBox<NameDialog> dialog(parent, *this);
    dialog.setWindowTitle(title);
    dialog.setWindowIcon(AppIcon());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(LineBreaks(prompt));
    dialog.setTextValue(QString());
    if (auto* field = dialog.findChild<QLineEdit*>()) field->setValidator(new FoldingValidator(field));
    // The prompt is the text field's label, read with the field as it takes the focus; as the
    // dialog's description too, it would be heard twice.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue();
}

void QtDialogs::Beep() {
    QApplication::beep();
}

}  // namespace quorix::screens
