/*
 * Builds the intro window in code: framed panels, a three-piece title, a text area that cycles
 * through three pages, and a row of four buttons. The constructor places the controls, fixes their
 * stacking and tab order, connects the buttons and then puts up the first page. The page number
 * lives in the shared state, and turning the page advances it, looks up the matching text and
 * colour, and writes them to one label. Speech reads that same label back, so a page has to be
 * shown before it is told.
 */
#include "frmQuorixIntro.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "Accessibility.h"
#include "ScreenKit.h"
#include "Settings.h"

namespace quorix::screens {

namespace {

constexpr int kOuterWidth = 8460;
constexpr int kOuterHeight = 5550;

// A macro rather than a constant, because adjacent string literals join only when both are
// literals at compile time.
#define CR "\r"

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Pages count from 1; a page of 0 or 4 makes at() throw std::out_of_range.
const IntroPageContent& IntroPageText(int page) {
    static const std::array<IntroPageContent, 3> pages{{
        {QColor(0, 0, 64),
         "Welcome to the Quorix Word Puzzle Game!" CR
         "Try and guess, uncover or unscramble words that are synonyms or antonyms of other words."
         " Each puzzle is a vertical list of words, with only the top & bottom words showing.  You "
         "need to guess all the words in-between. Each word will be a synonym (green) or antonym (red) "
         "of the word immediately above it." CR CR
         "See the instructions for complete details on how to play."},
        {QColor(0, 32, 0),
         " If you would like additional puzzle packs for this game, " CR
         "or if you simply enjoy puzzles, we invite you to visit the" CR CR
         "BRINDLEWICK WEBSITE && PUZZLE PAGE" CR
         "via https://puzzles.brindlewick.example/" CR CR
         "Where every word has a twin and an opposite."},
        {QColor(32, 0, 0),
         "Do you write your letters and reports in Microsoft Word?" CR
         "Then meet Scrivelle, our package of Word macros:" CR
         "word counts, smart quotes, tidy tables, quick letters" CR
         "and a thesaurus at your fingertips, all from one toolbar," CR
         "so that your writing takes less time and reads better." CR
         "Come and try it for yourself at the Scrivelle website:" CR CR
         "https://scrivelle.brindlewick.example/"},
    }};
    return pages.at(static_cast<size_t>(page - 1));
}

#undef CR

namespace {

// The buttons share one row and size, so only the left edge varies. The callers step it by 1520, a
// width of 1300 plus a gap of 220: 1320, 2840, 4360, 5880.
QPushButton* MakeIntroButton(QWidget* parent, const char* objectName, const char* caption, int left) {
    return MakeButton(parent, objectName, QString::fromLatin1(caption), left, 4560, 1300, 400,
                      NamedFont("MS Sans Serif", 8.25, false));
}

QLabel* MakePanel(QWidget* parent, const char* objectName, int left, int top, int width, int height,
                  QColor colour) {
    QLabel* label = MakeLabel(parent, objectName, left, top, width, height);
    SetOpaqueBackground(label, colour);
    SetSunkenBorder(label);
    return label;
}

// Wrapping is off so that a piece stays on one line whatever width it is given.
QLabel* MakeTitlePiece(QWidget* parent, const char* objectName, int left, int width, QColor colour,
                       const char* piece) {
    QLabel* label = MakeLabel(parent, objectName, left, 600, width, 495);
    label->setFont(NamedFont("Tahoma", 18, true));
    SetTextColour(label, colour);
    label->setWordWrap(false);
    label->setText(QString::fromLatin1(piece));
    return label;
}

}  // namespace

frmQuorixIntro::frmQuorixIntro(SharedState& state, QWidget* parent) : QWidget(parent), state_(state) {
    InstallAccessibleInterfaces();
    backdrop_ = SetUpWindow(this, "frmQuorixIntro", "Quorix", false, kOuterWidth, kOuterHeight);

    // Built back to front, so that each control is raised above the ones before it.
    Label6 = MakeLabel(this, "Label6", 0, 0, 8460, 5545);
    SetFlatBorder(Label6);

    // The white panel sits 120 inside the black one on every side (1523 - 1403, 480 - 360), which
    // leaves a black frame around the title.
    Label10 = MakePanel(this, "Label10", 1403, 360, 5655, 975, Qt::black);
    Label11 = MakePanel(this, "Label11", 1523, 480, 5415, 735, Qt::white);

    Label12 = MakeTitlePiece(this, "Label12", 2040, 1935, QColor(0, 64, 0), "Qu");

    Label1 = MakePanel(this, "Label1", 930, 1800, 6615, 3375, Qt::black);
    // The margin is 360 at the top and sides but 840 at the bottom: white ends at 4335 and black
    // at 5175, so the buttons at 4560 to 4960 lie on the black band.
    label100 = MakePanel(this, "label100", 1290, 2160, 5895, 2175, Qt::white);

    // Made before the middle piece, though it is read last; LayTitle is therefore given the labels
    // in reading order, not in the order they are made.
    Label3 = MakeTitlePiece(this, "Label3", 4560, 1935, QColor(128, 0, 0), "x");
    Label4 = MakeTitlePiece(this, "Label4", 4080, 615, Qt::black, "ori");
    // The places in the table were made for a longer name: the three pieces read as one word only
    // when each begins where the one before it ends.
    LayTitle(Label12, Label4, Label3, Label11->geometry());

    lblquit = MakeLabel(this, "lblquit", 1440, 2280, 5655, 1935);
    lblquit->setFont(NamedFont("Tahoma", 9.75, false));
    SetOpaqueBackground(lblquit, Qt::white);
    lblquit->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    lblCopyR = MakeLabel(this, "lblCopyR", 1320, 1875, 5775, 375);
    lblCopyR->setFont(NamedFont("Tahoma", 8.25, false));
    // White shows only on the black strip from 1800 to 2160. The label reaches down to 2250, over
    // the white panel, so the text is aligned to the top.
    SetTextColour(lblCopyR, Qt::white);
    lblCopyR->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // the release the package and --version name, not a number of its own
    lblCopyR->setText(QStringLiteral("Version " QUORIX_VERSION));

    // No default or cancel button: Enter presses only the button with the focus, Esc none.
    cmdPlay = MakeIntroButton(this, "cmdPlay", "&Play Game", 1320);
    cmdHelp = MakeIntroButton(this, "cmdHelp", "&Instructions", 2840);
    cmdQuit = MakeIntroButton(this, "cmdQuit", "&Quit", 5880);
    Picture1 = MakePictureBox(this, "Picture1", 240, 3840, 615, 615);
    Picture1->setPixmap(PanelTile());
    cmdMore = MakeIntroButton(this, "cmdMore", "&More", 4360);
    picbrdbck = MakePictureBox(this, "picbrdbck", 240, 2400, 1410, 1365);
    picbrdbck->setPixmap(BoardTile());
    announcer_ = new Announcer(this);

    // Each raise() puts a control above its siblings, so the list runs from back to front and the
    // last entry ends on top. A control left out would stay beneath all of these.
    for (QWidget* control : std::initializer_list<QWidget*>{Label6, Label10, Label11, Label12, Label1, label100,
                                                             Label3, Label4, lblquit, lblCopyR, cmdPlay, cmdHelp,
                                                             cmdQuit, Picture1, cmdMore, picbrdbck})
        control->raise();
    backdrop_->lower();

    // Focus follows the buttons from left to right; cmdMore is made after cmdQuit, so creation
    // order would visit Quit first.
    setTabOrder(cmdPlay, cmdHelp);
    setTabOrder(cmdHelp, cmdMore);
    setTabOrder(cmdMore, cmdQuit);

    connect(cmdPlay, &QPushButton::clicked, this, &frmQuorixIntro::PlayGameRequested);
    // Directly connected slots run inside the emit, before the page turns, so they must not delete
    // this window.
    connect(cmdHelp, &QPushButton::clicked, this, [this] {
        emit InstructionsRequested();
        NextIntroPage();
    });
    // More leaves the focus on itself, so nothing else would tell the new page. Instructions moves the
    // page too, but the player is in Help by then.
    connect(cmdMore, &QPushButton::clicked, this, [this] {
        NextIntroPage();
        SayPage();
    });
    connect(cmdQuit, &QPushButton::clicked, this, &frmQuorixIntro::QuitRequested);

    // Load.
    state_.SettingsSection = std::string(kSettingsSection);
    // Zero stands before the first page: the call below turns it into 1. Resetting it here makes
    // each new intro window start at page 1, wherever an earlier one stopped.
    state_.IntroPage = 0;
    NextIntroPage();
    TileFromPictureBox(backdrop_, picbrdbck, kOuterWidth, kOuterHeight);
    CentreOn(this, nullptr);
}

void frmQuorixIntro::NextIntroPage() {
    // Only 3 wraps: 0 gives 1, 2 gives 3, 3 gives 1.
    state_.IntroPage = state_.IntroPage == 3 ? 1 : state_.IntroPage + 1;
    // Any number other than 1 or 2 selects page 3, so the lookup stays within its range.
    const IntroPageContent& page = IntroPageText(state_.IntroPage == 1 ? 1 : state_.IntroPage == 2 ? 2 : 3);
    SetTextColour(lblquit, page.Colour);
    lblquit->setText(ShownText(page.Text));
}

// simplified() trims the ends and folds line breaks and runs of blanks into single spaces, so the
// page is told as running text.
void frmQuorixIntro::SayPage() { announcer_->Say(lblquit->text().simplified()); }

// The page is told once the window is active: a screen reader speaks the window as it activates,
// which would cut the page short.
bool frmQuorixIntro::event(QEvent* event) {
    // The flag is set once and not cleared, so returning to the window later does not repeat the
    // page.
    if (event->type() == QEvent::WindowActivate && !pageTold_) {
        pageTold_ = true;
        SayPage();
    }
    // The event goes on to QWidget in either case, since telling the page does not replace Qt's
    // own handling of activation.
    return QWidget::event(event);
}

}  // namespace quorix::screens
