#include "frmQuorix.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolTip>
#include <algorithm>
#include <limits>

#include "LetterRow.h"
#include "PackFile.h"
#include "ScreenKit.h"
#include "frmFame.h"
#include "NameText.h"
#include "frmOptions.h"
#include "frmQuorixHelp.h"

namespace quorix::screens {

namespace {

constexpr int kOuterWidth = 8490;
constexpr int kOuterHeight = 5475;
constexpr int kWordLeft = 390;
constexpr int kWordWidth = 5745;
constexpr int kWordTop = 1080;
constexpr int kWordSpacing = 360;

constexpr const char* kSynonymTip = "Synonym of the line above";
constexpr const char* kAntonymTip = "Antonym of the line above";

enum class RelationMark { None, Synonym, Antonym };

// The mark's place inside its row, in pixels: far enough from the row's ends to stay off the
// board's frame, and narrow enough to stay clear of every centred line the packs hold.
constexpr int kMarkInset = 6;
constexpr int kMarkWidth = 12;
constexpr int kMarkHalfHeight = 6;
constexpr int kBarAboveLine = 60;  // twips: the bar's top lies this far above its line's top
constexpr int kUnderlineBelowBar = 80;
// Where the highlight bar and the underline stand until the first puzzle has a current line.
constexpr int kDesignBarTop = 4080;
constexpr int kDesignUnderlineTop = 5040;

// The bar stands behind the current line; before any puzzle it keeps its place from the design.
int BarTop(int currentLine) {
    if (currentLine < 1) return kDesignBarTop;
    return kWordTop + kWordSpacing * (currentLine - 1) - kBarAboveLine;
}
int UnderlineTop(int currentLine) {
    return currentLine < 1 ? kDesignUnderlineTop : BarTop(currentLine) + kUnderlineBelowBar;
}

// A row of the puzzle in the fixed-width font. Centring counts the trailing blank of the spread
// form like any other character, so that the underline row, which ends in blanks, is centred on
// exactly the same span as the word above it and each "_" stands under its letter.
//
// A row may carry a relation mark: "=" for a synonym, a struck-through "=" for an antonym, so that
// the shape and not the colour tells them apart. Lines carry it at their left end, the highlight
// bar at its right end, level with the line's text.
class RowLabel : public QLabel {
public:
    using QLabel::QLabel;

    void SetMark(RelationMark mark, QColor colour, bool atRight, int textTop) {
        if (mark == mark_ && colour == markColour_ && atRight == markAtRight_ && textTop == markTextTop_) return;
        mark_ = mark;
        markColour_ = colour;
        markAtRight_ = atRight;
        markTextTop_ = textTop;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(contentsRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextIncludeTrailingSpaces |
                                             Qt::TextSingleLine, text());
        if (mark_ != RelationMark::None) DrawMark(painter);
    }

private:
    void DrawMark(QPainter& painter) const {
        const QFontMetrics metrics(font());
        // level with the middle of the small letters, where "=" sits in text
        const int middle = markTextTop_ + metrics.ascent() - metrics.xHeight() / 2;
        const int left = markAtRight_ ? width() - kMarkInset - kMarkWidth : kMarkInset;
        const int right = left + kMarkWidth;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(markColour_, 2, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(left, middle - 3), QPointF(right, middle - 3));
        painter.drawLine(QPointF(left, middle + 3), QPointF(right, middle + 3));
        if (mark_ == RelationMark::Antonym)
            painter.drawLine(QPointF(right - 3, middle - kMarkHalfHeight), QPointF(left + 3, middle + kMarkHalfHeight));
    }

    RelationMark mark_ = RelationMark::None;
    QColor markColour_;
    bool markAtRight_ = false;
    int markTextTop_ = 0;
};

RowLabel* MakeRowLabel(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* label = new RowLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPalette(LaidOutPalette());
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(0, 0, 0, 0);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(NamedFont("Courier New", 11.25, true));
    SetTransparent(label);
    PlaceTwips(label, left, top, width, height);
    return label;
}

QColor ToColour(const Rgb& rgb) { return QColor(rgb.Red, rgb.Green, rgb.Blue); }

// What a screen reader says for a caption: the spread form's added blanks and the padding go.
QString Spoken(const std::string& caption, bool spread) {
    std::string plain = spread ? Unspread(caption) : caption;
    QString text = FromLatin1(plain).simplified();
    return text;
}

}  // namespace

frmQuorix::frmQuorix(SharedState& state, FileLayout layout, Dialogs& dialogs, RandomSource& random, QWidget* parent)
    : QWidget(parent),
      state_(state),
      layout_(std::move(layout)),
      dialogs_(dialogs),
      game_(state, [this] { return FetchPuzzleRecord(state_, layout_.PackFolderFor(state_.PackName)); }, *this,
            random),
      savedSettings_(ShownSettings()) {
    InstallAccessibleInterfaces();
    backdrop_ = SetUpWindow(this, "frmQuorix", "Quorix", false, kOuterWidth, kOuterHeight);

    const QFont tahoma = NamedFont("Tahoma", 8.25, false);

    // Built back to front: each control is drawn over the ones made before it.
    Label4 = MakeLabel(this, "Label4", 360, 840, 5775, 3375);
    SetOpaqueBackground(Label4, Qt::white);
    SetSunkenBorder(Label4);

    lblPtr = MakeRowLabel(this, "lblPtr", kWordLeft, kDesignBarTop, kWordWidth, 375);
    SetOpaqueBackground(lblPtr, kSystemWindow);

    for (int n = kMaxLines; n >= 1; --n) {
        const std::string name = "word" + std::to_string(n);
        words[n] = MakeRowLabel(this, name.c_str(), kWordLeft, kWordTop + kWordSpacing * (n - 1), kWordWidth,
                                kWordSpacing);
        SetTextColour(words[n], ToColour(kSynonymText));
    }

    Label1 = MakeLabel(this, "Label1", 6360, 240, 1800, 360);
    SetOpaqueBackground(Label1, QColor(255, 224, 192));
    SetSunkenBorder(Label1);

    lblScore = MakeLabel(this, "lblScore", 6480, 315, 1605, 345);
    lblScore->setFont(NamedFont("Tahoma", 8.25, true));
    SetTextColour(lblScore, Qt::black);

    Label3 = MakeLabel(this, "Label3", 6360, 840, 1695, 375);
    Label3->setFont(NamedFont("Tahoma", 9, true));
    SetTextColour(Label3, Qt::white);
    Label3->setText("Your Guess:");

    lblLttrs = MakeLabel(this, "lblLttrs", 405, 4425, 5895, 375);
    lblLttrs->setFont(NamedFont("Tahoma", 8.25, true));
    SetTextColour(lblLttrs, Qt::white);

    lblPuzzNum = MakeLabel(this, "lblPuzzNum", 480, 240, 5655, 495);
    lblPuzzNum->setFont(NamedFont("Tahoma", 14.25, true));
    SetTextColour(lblPuzzNum, Qt::white);

    Label2 = MakeLabel(this, "Label2", 2640, 263, 3495, 300);
    SetOpaqueBackground(Label2, kSystemButtonFace);

    lblSolved = MakeLabel(this, "lblSolved", 400, 4680, 7815, 495);
    lblSolved->setFont(NamedFont("Tahoma", 9.75, true));
    SetTextColour(lblSolved, Qt::white);
    lblSolved->setText(FromLatin1(std::string(kSolvedCaption)));
    lblSolved->hide();

    Overlay = MakeLabel(this, "Overlay", 360, 840, 5775, 3615);
    Overlay->installEventFilter(this);

    lblUnderln = MakeRowLabel(this, "lblUnderln", kWordLeft, kDesignUnderlineTop, kWordWidth, 375);
    SetTextColour(lblUnderln, kSystemWindowText);

    txtGuess = new QLineEdit(this);
    txtGuess->setObjectName("txtGuess");
    txtGuess->setFont(tahoma);
    txtGuess->setAccessibleName("Your Guess");
    txtGuess->setMaxLength(std::numeric_limits<int>::max());  // no length limit
    PlaceTwips(txtGuess, 6360, 1200, 1800, 360);
    connect(txtGuess, &QLineEdit::textEdited, this, [this](const QString& text) {
        game_.SetGuessText(ToLatin1(text));
        CopyBoard();
    });
    txtGuess->installEventFilter(this);

    letterRow = new LetterRow(this);
    cmdLetters = letterRow->Buttons();
    connect(letterRow, &LetterRow::LetterChosen, this, [this](char letter) {
        const bool fromRow = letterRow->HasFocus();
        Begin(PlayerAction::Letter, letter);
        game_.LetterClick(letter);
        if (fromRow && letterRow->KeepFocus(game_.board.LetterVisible)) focusRequestsSeen_ = game_.board.FocusRequests;
        CopyBoard();
        Announce();
    });
    connect(letterRow, &LetterRow::Say, this, [this](const QString& text) { announcer_->Say(text); });
    connect(letterRow, &LetterRow::EscapePressed, this, [this] { txtGuess->setFocus(Qt::OtherFocusReason); });

    cmdCheck = MakeButton(this, "cmdCheck", "Check &Guess", 6360, 1800, 1815, 400, tahoma);
    connect(cmdCheck, &QPushButton::clicked, this, [this] {
        Begin(PlayerAction::Guess);
        game_.cmdCheckClick();
        CopyBoard();
        // A wrong guess stays in the box, selected, so that the next guess typed replaces it
        // instead of running on from its end.
        if (!txtGuess->text().isEmpty()) txtGuess->selectAll();
        Announce();
    });
    cmdReveal = MakeButton(this, "cmdReveal", "Reveal &Word", 6360, 2205, 1815, 400, tahoma);
    connect(cmdReveal, &QPushButton::clicked, this, [this] {
        Begin(PlayerAction::Reveal);
        game_.cmdRevealClick();
        CopyBoard();
        Announce();
    });
    cmdHelp = MakeButton(this, "cmdHelp", "&Help", 6360, 3420, 1815, 400, tahoma);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { cmdHelpClick(); });
    cmdFame = MakeButton(this, "cmdFame", "Top &Scores", 6360, 3015, 1815, 400, tahoma);
    connect(cmdFame, &QPushButton::clicked, this, [this] { cmdFameClick(); });
    cmdOpts = MakeButton(this, "cmdOpts", "Game &Options", 6360, 2610, 1815, 400, tahoma);
    connect(cmdOpts, &QPushButton::clicked, this, [this] { cmdOptsClick(); });
    cmdExit = MakeButton(this, "cmdExit", "&Quit", 6360, 3825, 1815, 400, tahoma);
    connect(cmdExit, &QPushButton::clicked, this, [this] { emit QuitRequested(); });

    hscrPuzz = new QScrollBar(Qt::Horizontal, this);
    hscrPuzz->setObjectName("hscrPuzz");
    // Tab reaches it and the arrow keys move it; a click on it leaves the focus where it was.
    hscrPuzz->setFocusPolicy(Qt::TabFocus);
    hscrPuzz->installEventFilter(this);
    PlaceTwips(hscrPuzz, 2680, 320, 3375, 200);
    hscrPuzz->setSingleStep(1);
    hscrPuzz->setPageStep(10);
    // A drag sets up one puzzle, where it is let go, not every puzzle it passes.
    hscrPuzz->setTracking(false);
    // A stray scroll over the selector would silently abandon the puzzle in play.
    IgnoreWheel(hscrPuzz);
    connect(hscrPuzz, &QScrollBar::valueChanged, this, [this](int value) {
        // The set-up sends the focus to the guess box; a player moving the selector by its keys
        // goes on moving it, so there it stays.
        const bool byKeys = hscrPuzz->hasFocus();
        Begin(PlayerAction::Move);
        game_.SetPuzzValue(value);
        if (byKeys) {
            focusRequestsSeen_ = game_.board.FocusRequests;
            if (!hscrPuzz->hasFocus()) hscrPuzz->setFocus(Qt::OtherFocusReason);
        }
        CopyBoard();
        Announce();
    });

    Picture1 = MakePictureBox(this, "Picture1", 6360, 3480, 1410, 1365);

    announcer_ = new Announcer(this);

    // The double-clicks on the field have no key of their own otherwise.
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this);
    connect(next, &QShortcut::activated, this, &frmQuorix::NextPuzzle);
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this);
    connect(previous, &QShortcut::activated, this, &frmQuorix::PreviousPuzzle);
    // Where the player is, again, from wherever the focus is; with Shift, every line.
    auto* whereAmI = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(whereAmI, &QShortcut::activated, this, [this] { announcer_->Say(WhereAmI(game_)); });
    auto* everyLine = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F2), this);
    connect(everyLine, &QShortcut::activated, this, [this] { announcer_->Say(EveryLine(game_)); });
    auto* unused = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(unused, &QShortcut::activated, this, [this] { announcer_->Say(UnusedLetters(game_)); });

    SetUpProgressControls();
    backdrop_->lower();
    CopyBoard();
}

// The children go after this: a screen reader that asks for the window's children meanwhile
// must not be handed the ones already gone.
frmQuorix::~frmQuorix() { destroying_ = true; }

QLabel* frmQuorix::Word(int n) const { return n >= 1 && n <= kMaxLines ? words[n] : nullptr; }

QPushButton* frmQuorix::LetterButton(char c) const {
    const int index = LetterButtonIndex(c);
    return index >= 0 ? letterRow->Button(index) : nullptr;
}

void frmQuorix::CopyBoard() {
    const Board& board = game_.board;
    for (int n = 1; n <= kMaxLines; ++n) {
        words[n]->setText(ShownText(board.WordCaption[n]));
        SetTextColour(words[n], ToColour(board.WordColour[n]));
    }
    PlaceTwips(lblPtr, kWordLeft, BarTop(game_.CurrentLine), kWordWidth, 375);
    SetOpaqueBackground(lblPtr, board.PtrColour ? ToColour(*board.PtrColour) : kSystemWindow);
    PlaceTwips(lblUnderln, kWordLeft, UnderlineTop(game_.CurrentLine), kWordWidth, 375);
    lblUnderln->setText(FromLatin1(board.UnderlnCaption));

    letterRow->Show(board.LetterVisible);
    const QString line = QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(state_.CurrentPuzzle)
                             .arg(game_.CurrentLine)
                             .arg(state_.GameType)
                             .arg(state_.ShowStarterLetters)
                             .arg(FromLatin1(game_.Lines[std::clamp(game_.CurrentLine, 0, kMaxLines)].Answer));
    if (line != rowLine_) {
        rowLine_ = line;
        letterRow->NewLine();
    }
    lblLttrs->setVisible(board.LttrsVisible);
    lblSolved->setVisible(board.SolvedVisible);
    lblLttrs->setText(ShownText(board.LttrsCaption));
    lblScore->setText(ShownText(board.ScoreCaption));
    const QString score = Spoken(board.ScoreCaption, false);
    if (lblScore->accessibleName() != score) lblScore->setAccessibleName(score);
    lblPuzzNum->setText(ShownText(board.PuzzNumCaption));

    // Only what the player types reaches the game as an edit; a copy that changes nothing keeps
    // the cursor where it is.
    const QString guess = FromLatin1(board.GuessText);
    if (txtGuess->text() != guess) {
        const QSignalBlocker blocker(txtGuess);
        txtGuess->setText(guess);
    }
    {
        // The game moved the selector itself and has already set the puzzle up.
        const QSignalBlocker blocker(hscrPuzz);
        hscrPuzz->setRange(0, board.PuzzMax);
        hscrPuzz->setValue(board.PuzzValue);
    }

    if (board.OverlayInFront) Overlay->raise();
    UpdateRelationMarks();
    UpdateLineDescriptions();
    NoticeSettingsChange();

    if (board.FocusRequests != focusRequestsSeen_) {
        focusRequestsSeen_ = board.FocusRequests;
        txtGuess->setFocus(Qt::OtherFocusReason);
    }
}

SettingsShown frmQuorix::ShownSettings() const {
    return {state_.GameType, state_.ShowStarterLetters, state_.PackName, state_.CurrentPuzzle};
}

// Every event ends by copying the board, so this is where a changed choice is seen first.
void frmQuorix::NoticeSettingsChange() {
    const SettingsShown now = ShownSettings();
    if (now == savedSettings_) return;
    savedSettings_ = now;
    emit SettingsChanged();
}

// Colour is not the only sign of a line's relation: the tooltip and the accessible name say it.
void frmQuorix::UpdateLineDescriptions() {
    for (int n = 1; n <= kMaxLines; ++n) {
        QLabel* word = words[n];
        const bool shown = n <= game_.LineCount && !game_.board.WordCaption[n].empty();
        QString tip;
        if (shown && n >= 2) tip = game_.Lines[n].Relation == "A" ? kAntonymTip : kSynonymTip;
        word->setToolTip(tip);
        const QString name = shown ? LineName(game_, n) : QString();
        if (word->accessibleName() != name) word->setAccessibleName(name);
    }

    const QList<QWidget*> children = AccessibleChildren();
    if (children != spokenChildren_) {
        spokenChildren_ = children;
        QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
    // A screen reader speaks the new name of the focused control, and on the selector the move's
    // own announcement already says it: the new name is told when the focus comes back.
    if (!hscrPuzz->hasFocus()) UpdateSelectorName();
}

// Told before the selector's focus event, so that a screen reader caches the new name but does
// not speak it twice.
void frmQuorix::UpdateSelectorName() {
    const QString selector = QStringLiteral("%1/%2").arg(hscrPuzz->value()).arg(hscrPuzz->maximum());
    if (selector == selectorName_) return;
    selectorName_ = selector;
    QAccessibleEvent renamed(hscrPuzz, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}

void frmQuorix::UpdateRelationMarks() {
    const Board& board = game_.board;
    auto markOf = [this](int n) {
        if (n < 1 || n > kMaxLines) return RelationMark::None;
        return game_.Lines[n].Relation == "A" ? RelationMark::Antonym : RelationMark::Synonym;
    };
    for (int n = 1; n <= kMaxLines; ++n) {
        const bool marked = state_.RelationMarks && n >= 2 && n <= game_.LineCount && !board.WordCaption[n].empty();
        static_cast<RowLabel*>(words[n])->SetMark(marked ? markOf(n) : RelationMark::None,
                                                  ToColour(board.WordColour[n]), false, 0);
    }
    const RelationMark bar = state_.RelationMarks && board.PtrColour ? markOf(game_.CurrentLine) : RelationMark::None;
    static_cast<RowLabel*>(lblPtr)->SetMark(bar, ToColour(bar == RelationMark::Antonym ? kAntonymText : kSynonymText),
                                            true, Px(kBarAboveLine));
}

QList<QWidget*> frmQuorix::AccessibleChildren() const {
    if (destroying_) return {};
    QList<QWidget*> children{lblPuzzNum, hscrPuzz, lblScore};
    if (lblBest->isVisibleTo(this)) children << lblBest;
    for (int n = 1; n <= kMaxLines; ++n)
        if (n <= game_.LineCount && !game_.board.WordCaption[n].empty()) children << words[n];
    children << lblLttrs << letterRow;
    children << lblSolved << txtGuess << cmdCheck << cmdReveal << cmdOpts << cmdFame << cmdHelp << cmdExit
             << announcer_->Bar();
    return children;
}

void frmQuorix::Begin(PlayerAction action, char letter) { pending_ = Pending{action, letter, Remember(game_)}; }

void frmQuorix::Announce() {
    if (!pending_) return;
    const Pending pending = std::move(*pending_);
    pending_.reset();
    QString text = Announcement(pending.Action, pending.Letter, pending.Before, game_);
    if (pending.Action == PlayerAction::Move) text = WithProgressNote(text);
    announcer_->Say(text);
}

void frmQuorix::NextPuzzle() { MoveAsDoubleClick(1); }

void frmQuorix::PreviousPuzzle() { MoveAsDoubleClick(2); }

// The keys take the double-click's own path (left button: next, right: previous), notices included.
void frmQuorix::MoveAsDoubleClick(int button) {
    game_.OverlayMouseDown(button);
    Begin(PlayerAction::Move);
    game_.OverlayDblClick();
    CopyBoard();
    Announce();
}

// Overlay lies over the lines once the game has started, so it answers for the line under the
// mouse.
bool frmQuorix::OverlayToolTip(QEvent* event) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QPoint point = Overlay->mapTo(this, help->pos());
    for (int n = 1; n <= kMaxLines; ++n) {
        QLabel* word = words[n];
        if (word->geometry().contains(point) && !word->toolTip().isEmpty()) {
            const QRect area(Overlay->mapFrom(this, word->geometry().topLeft()), word->size());
            QToolTip::showText(help->globalPos(), word->toolTip(), Overlay, area);
            return true;
        }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

bool frmQuorix::eventFilter(QObject* watched, QEvent* event) {
    if (watched == hscrPuzz && event->type() == QEvent::FocusIn) UpdateSelectorName();
    // The game's own keys win over the guess box's: a line edit takes Ctrl+D as Delete.
    if (watched == txtGuess && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_D || key->key() == Qt::Key_P)) {
            event->ignore();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return checks the guess; held down, it checks once, not every repeat at 50 points each.
        if (watched == txtGuess && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (!key->isAutoRepeat()) cmdCheck->click();
            return true;
        }
    }
    // A scroll bar's keys run against its wheel; the right arrow must mean the next puzzle.
    if (watched == hscrPuzz && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // At an end the selector does not move, and a screen reader would say nothing at all.
        if (key->modifiers() == Qt::NoModifier) {
            const bool atFirst = hscrPuzz->value() <= hscrPuzz->minimum();
            const bool atLast = hscrPuzz->value() >= hscrPuzz->maximum();
            const int k = key->key();
            if (atLast && (k == Qt::Key_Right || k == Qt::Key_End || k == Qt::Key_PageDown)) {
                announcer_->Say(QStringLiteral("Last puzzle."));
                return true;
            }
            if (atFirst && (k == Qt::Key_Left || k == Qt::Key_Home || k == Qt::Key_PageUp)) {
                announcer_->Say(QStringLiteral("First puzzle."));
                return true;
            }
        }
        if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Right || key->key() == Qt::Key_Left)) {
            hscrPuzz->triggerAction(key->key() == Qt::Key_Right ? QAbstractSlider::SliderSingleStepAdd
                                                                : QAbstractSlider::SliderSingleStepSub);
            return true;
        }
    }
    if (watched == Overlay) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                int button = 0;
                if (mouse->button() == Qt::LeftButton) button = 1;
                else if (mouse->button() == Qt::RightButton) button = 2;
                else if (mouse->button() == Qt::MiddleButton) button = 4;
                if (button != 0) {
                    game_.OverlayMouseDown(button);
                    CopyBoard();
                }
                return true;
            }
            case QEvent::MouseButtonDblClick:
                Begin(PlayerAction::Move);
                game_.OverlayDblClick();
                CopyBoard();
                Announce();
                return true;
            case QEvent::ToolTip:
                return OverlayToolTip(event);
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool frmQuorix::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        Activate();
        if (firstLookWaiting_) {
            firstLookWaiting_ = false;
            Announce();
        }
    }
    return QWidget::event(event);
}

// The first activation sets the puzzle up once the window has been handed to the desktop, so that
// a notice from it (a damaged puzzle) opens over the board, not on an empty desktop. It must not
// wait for the platform to activate the window, which a desktop without a window manager may
// never do.
void frmQuorix::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (visible && state_.FirstActivation) Activate();
}

void frmQuorix::Activate() {
    if (state_.FirstActivation) {
        Picture1->setPixmap(BoardTile());
        Begin(PlayerAction::Move);
    }
    // Tiled before the set-up, so that a notice from it stands over the finished background.
    TileFromPictureBox(backdrop_, Picture1, kOuterWidth, kOuterHeight);
    game_.Activate();
    CopyBoard();
    // The first puzzle is told once the window is active: a screen reader speaks the window and
    // the focus as it activates, which would cut the puzzle short.
    firstLookWaiting_ = pending_.has_value() && !isActiveWindow();
    if (!firstLookWaiting_) Announce();
}

void frmQuorix::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!closingByFlow) emit CloseBoxPressed();
}

void frmQuorix::cmdOptsClick() {
    const bool oldGameType = state_.GameType;
    const bool oldShowStarterLetters = state_.ShowStarterLetters;
    const std::string oldPackName = state_.PackName;
    {
        frmOptions options(state_, layout_, this);
        options.exec();
    }
    Begin(PlayerAction::Move);
    game_.OptionsClosed(oldGameType, oldShowStarterLetters, oldPackName,
                        [this] { BuildPuzzleIndex(state_, layout_.PackFolderFor(state_.PackName), *this); });
    CopyBoard();
    Announce();
}

void frmQuorix::cmdFameClick() {
    ShowFame();
    game_.FocusGuess();
    CopyBoard();
}

void frmQuorix::cmdHelpClick() {
    emit HelpOpening();
    {
        frmQuorixHelp help(this);
        help.exec();
    }
    game_.FocusGuess();
    CopyBoard();
}

// --- GameHost ---------------------------------------------------------------------------------

// Whatever the game has changed so far stands on the window behind a box that it opens.
void frmQuorix::ShowMessage(const std::string& text) {
    CopyBoard();
    Announce();
    dialogs_.Message(this, FromLatin1(text));
}

void frmQuorix::Beep() { dialogs_.Beep(); }

std::string frmQuorix::InputBox(const std::string& title, const std::string& prompt) {
    CopyBoard();
    Announce();
    const std::optional<QString> answer = dialogs_.Input(this, FromLatin1(title), FromLatin1(prompt));
    // the game asks for a name only for a score that enters the Hall of Fame
    fameEntry_ = true;
    // never a "?" in the table: the dialog folds and refuses, and what else comes is kept as it can be
    return answer ? FameNameToKeep(*answer) : std::string();
}

void frmQuorix::ShowFame() {
    CopyBoard();
    Announce();
    if (fameEntry_) {
        fameEntry_ = false;
        // Saved before the window opens: whatever ends the game from here on keeps the entry.
        emit TopScoresChanged();
        announcer_->Say(FameEntryAnnouncement(state_, game_.PuzzleScore));
    }
    frmFame fame(state_, this);
    connect(&fame, &frmFame::ScoresCleared, this, &frmQuorix::TopScoresChanged);
    fame.exec();
}

void frmQuorix::RepaintNow() {
    CopyBoard();
    repaint();
}

}  // namespace quorix::screens
