/*
 * Shows a fixed table of help topics as a list on the left and puts the chosen topic's text in a
 * panel on the right. A list row number is also the index into the table, and that shared
 * numbering is what ties a selection to its text. The constructor builds the controls first, then
 * connects the selection signal, then fills the list, because both filling and selecting write to
 * the text panel. Window activation refills the same list, returns to the first topic and changes
 * the title panel's colour. Text bound for the panel passes through a step that keeps web
 * addresses from being split across lines.
 */
#include "frmQuorixHelp.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextBoundaryFinder>

#include "KeyTable.h"
#include "ScreenKit.h"

namespace quorix::screens {

namespace {

// The window's size, in the same twips as the control positions below. The right-hand column runs
// from 3120 to 3120 + 4335 = 7455, which leaves 420 to the edge at 7875.
constexpr int kOuterWidth = 7875;
constexpr int kOuterHeight = 4755;
// The title panel starts in the first colour and takes the second at the first activation. Nothing
// here sets it back afterwards.
const QColor kTitlePanelLaidOut{255, 224, 192};
const QColor kTitlePanelActive{255, 240, 225};

// These are macros and not constants because the table pastes them to the neighbouring string
// literals, which the language does only for literals. They are undefined again right after the
// table.
#define CR "\r"
#define SUB "     "

// A web address is one word to the reader: the line breaker would split it after "//". A word
// joiner at each place it may break keeps it whole and is never drawn; blanks still wrap.
QString KeepAddressesWhole(QString text) {
    constexpr QChar kWordJoiner(0x2060);
    // Handles one address per pass. The text grows as joiners go in, so the search position has to
    // be corrected before the next pass.
    for (qsizetype start = text.indexOf(QLatin1String("https://")); start >= 0;
         start = text.indexOf(QLatin1String("https://"), start + 1)) {
        // The address runs to the next white space or the end of the text, so punctuation directly
        // after it counts as part of it.
        qsizetype end = start;
        while (end < text.size() && !text.at(end).isSpace()) ++end;
        const QString address = text.mid(start, end - start);
        QString joined;
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, address);
        qsizetype from = 0;
        // The finder returns -1 when it has no more boundaries, and it also reports the end of the
        // address as one. The two tests stop the loop in both cases, so no joiner is added after
        // the last character.
        for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < address.size(); at = breaks.toNextBoundary()) {
            joined += address.mid(from, at - from) + kWordJoiner;
            from = at;
        }
        // The piece after the last break, or the whole address if it has no break inside.
        joined += address.mid(from);
        text.replace(start, end - start, joined);
        // Leaves start on the address's last character, so that the loop's start + 1 is the first
        // character after it. For example, an address at 100 that grew to 37 characters gives 136,
        // and the search goes on from 137.
        start += joined.size() - 1;
    }
    return text;
}

// The index is not checked here, so callers must pass 0 to kHelpTopicCount - 1. The joiners go in
// last, on the text as it will be shown.
QString TopicText(int topic) { return KeepAddressesWhole(ShownText(HelpTopics()[topic].Text)); }

}  // namespace

// Built once, on the first call, and shared by reference from then on. The order of the entries is
// the order of the list. An entry beyond kHelpTopicCount does not compile, but one too few does
// and leaves a last topic with a null title, so change the count together with the table. The key
// topics take their lines from KeyLines, so a change of keys belongs in the key table and not
// here.
const std::array<HelpTopic, kHelpTopicCount>& HelpTopics() {
    static const std::array<HelpTopic, kHelpTopicCount> topics{{
        {" Welcome",
         "Welcome to the Quorix Game! Try and guess, uncover or unscramble words that are synonyms or "
         "antonyms of other words . Try it out. You probably never realized that vocabulary building "
         "could be so much fun! " CR CR
         "To learn more about the game simply click on the various topics listed on the left."},
        {" The basic idea",
         "Each puzzle in the game is a vertical list of words, with only the top & bottom words "
         "showing.  You need to guess all the words in-between. Each word will be a synonym or "
         "antonym of the word immediately above it.  Green letters and highlighting indicate it is a "
         "synonym of the word above it; red indicates it is an antonym."},
        {" Two Game Versions",
         "There are two versions of the game you can select. In the first, you try to guess hidden "
         "words while uncovering as few letters as possible. If you like, the puzzle can show you a "
         "few letters in each word to get you started.  In the second version of the game, you try to "
         "guess words whose letters are scrambled while rearranging as few letters as possible."},
        {" The Word List",
         "The word list appears in the middle of the screen with just the top and bottom words "
         "showing. Each word in the list is a synonym  (indicated by the color green) or an antonym "
         "(indicated by the color red) of the word immediately above it. Your job is to discover the "
         "words in-between!"},
        {SUB "Hidden Letters",
         "In this version of the game, underscores will appear which represent the letters of the "
         "word or phrase. You can select letters to be uncovered one by one until you feel confident "
         "enough to make a guess at the word or phrase."},
        {SUB "Scrambled Letters",
         "In this version of the game, words appear with their letters rearranged (although hyphens "
         "and blanks will always be in their correct position).  If the line you are working on "
         "contains a phrase, rather than just a word, the letters may also be scrambled across the "
         "words of the phrase. Keep selecting letters to be put in their correct position until you "
         "are ready to guess the word."},
        {" Game Commands", "Game commands are selected by clicking on their respective buttons."},
        {SUB "Guess Word",
         "When you think you know the word, enter it in the text box above this command button and "
         "click on 'Guess Word'. If you are right, the word will be exposed (or arranged properly) and "
         "you will be advanced to the next word. (See Scoring)"},
        {SUB "Reveal Word",
         "If you give up and can't figure out the word, or are simply in a hurry, you may click on "
         "this command button to expose (or properly arrange) the current word and advance to the "
         "next one. Of course you may lose a lot of points in the process (See Scoring)."},
        {SUB "Game Options",
         "Click on the 'Game Options' button to select between the different versions of the game, "
         "or to load a new puzzle pack."},
        {SUB "Letters a-z",
         "In the 'hidden' game version, selecting a letter will cause all occurrences of it to be "
         "shown in the current line.  In the 'scrambled' game version, selecting a letter of the word "
         "will cause all occurrences of that letter to be moved to their correct positions. (See "
         "Scoring)"},
        {" Scoring",
         "Your score appears at the top-left of the screen. For each puzzle you start out with 200 "
         "points."},
        {SUB "Exposing letters",
         "When playing the 'Hidden' version of the game, letter values range from 9 - 20 and depend "
         "on the length of the word. The shorter the word, the more points you will gain for letters "
         "guessed correctly, and the less points you lose for letters guessed incorrectly."},
        {SUB "Rearranging letters",
         "When playing the 'Scrambled' version of the game, letter values range from 9 - 20 and "
         "depend on the length of the word. The shorter the word, the more points you lose for asking "
         "all occurrences of a given letter to be put in their correct positions."},
        {SUB "Word guesses",
         "Guessing a word wrong costs 50 points." CR
         "If you guess correctly, you receive points for each of the letters still unexposed (or for "
         "each letter not yet in its correct position). Letter values are slightly higher than when "
         "guessing letters individually, so it is to your advantage to guess the word if you know "
         "what it is, rather than simply clicking on all the letters."},
        {SUB "Showing the word",
         "If you use the 'Reveal Word' command you will lose points for each letter still unexposed "
         "(or not yet in its correct position). Letter values range from 9 to 20 and depends on the "
         "length of the word (higher for shorter words)."},
        {" Hints for Success",
         "The key to success (besides having a good vocabulary), is being able to think of all the "
         "different meanings of a word." CR CR
         "Also, don't forget that if the letters and highlighting are RED, you need to be thinking of "
         "an antonym instead of a synonym."},
        {" More Puzzles Packs",
         "The game currently comes with two puzzle packs (PuzzlePack01.Dat and PuzzlePack02.Dat) for "
         "a total of 125 puzzles." CR CR
         "Additional puzzle packs are available to members of the Brindlewick Website && Puzzle "
         "Page. "
         "https://puzzles.brindlewick.example/"},
        {" Loading Puzzle Packs",
         "Once you have downloaded a new puzzle pack, simply copy it into the same folder where the "
         "Quorix game is. "
         " You can then select the new puzzle pack via the 'Game Options' command button."},
        {" Keys and screen readers",
         "Every action of the game has a key. With a screen reader, each line says what it holds, and "
         "the game says what each key did." CR CR +
             KeyLines(KeyPlace::EveryWindow, CR)},
        {SUB "Game window keys", KeyLines(KeyPlace::GameWindow, CR)},
        {SUB "Screen reader keys", KeyLines(KeyPlace::ScreenReader, CR)},
        {SUB "In Your Guess", KeyLines(KeyPlace::Guess, CR)},
        {SUB "In the letter row", KeyLines(KeyPlace::LetterRow, CR)},
        {SUB "On the puzzle selector", KeyLines(KeyPlace::Selector, CR)},
    }};
    return topics;
}

#undef CR
#undef SUB

frmQuorixHelp::frmQuorixHelp(QWidget* parent) : QDialog(parent) {
    // A window, not a dialog, so that it has its own entry in the task bar, from the intro window
    // and from the game window alike; exec() still makes it modal over the game window.
    backdrop_ = SetUpWindow(this, "frmQuorixHelp", "Help", false, kOuterWidth, kOuterHeight);

    const QFont tahoma9 = NamedFont("Tahoma", 9, false);
    const QFont title = NamedFont("Tahoma", 14.25, true);

    // Built back to front, so that each control is raised above the ones before it.
    Label1 = MakeLabel(this, "Label1", 3120, 360, 4335, 920);
    SetOpaqueBackground(Label1, Qt::black);
    SetSunkenBorder(Label1);

    // Lies inside the black Label1 and leaves it visible as a frame: 3260 - 3120 = 140 on the
    // left, and the same at the top and on the right.
    Label6 = MakeLabel(this, "Label6", 3260, 500, 4055, 615);
    SetOpaqueBackground(Label6, kTitlePanelLaidOut);
    SetSunkenBorder(Label6);

    Label2 = MakeLabel(this, "Label2", 3120, 2040, 4335, 1935);
    SetOpaqueBackground(Label2, Qt::white);
    SetSunkenBorder(Label2);

    // The text sits 120 inside the white Label2 on all four sides, for example 2160 - 2040 at the
    // top and 3975 - 3855 at the bottom.
    tbxText = MakeLabel(this, "tbxText", 3240, 2160, 4095, 1695);
    tbxText->setFont(tahoma9);
    SetTextColour(tbxText, Qt::black);

    // The title is three labels because its parts differ in colour. They read Label12, Label4,
    // Label3, which is the order LayTitle is given. Fonts and texts must be set before that call,
    // since it works from the labels' widths.
    Label4 = MakeLabel(this, "Label4", 5160, 600, 615, 495);
    Label4->setFont(title);
    SetTextColour(Label4, Qt::black);
    Label4->setText("ori");

    Label3 = MakeLabel(this, "Label3", 5520, 600, 1935, 495);
    Label3->setFont(title);
    SetTextColour(Label3, QColor(128, 0, 0));
    Label3->setText("x");

    Label12 = MakeLabel(this, "Label12", 3600, 600, 1575, 495);
    Label12->setFont(title);
    SetTextColour(Label12, QColor(0, 64, 0));
    Label12->setText("Qu");
    // Side by side from their widths, as on the intro window.
    LayTitle(Label12, Label4, Label3, Label6->geometry());

    // Has the same left edge and width as the panels above and below, so centring the text in the
    // label also centres it under the title.
    Label5 = MakeLabel(this, "Label5", 3120, 1320, 4335, 255);
    Label5->setFont(NamedFont("Tahoma", 8.25, true));
    SetTextColour(Label5, Qt::black);
    Label5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label5->setText("Version 1.3");

    lbxTopics = new QListWidget(this);
    lbxTopics->setObjectName("lbxTopics");
    lbxTopics->setFont(tahoma9);
    lbxTopics->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting has to stay off: a row number is used directly as a topic index, and sorted rows
    // would show the wrong texts.
    lbxTopics->setSortingEnabled(false);
    PlaceTwips(lbxTopics, 360, 360, 2295, 4050);
    // A click and an arrow key both end up here, as does selecting an entry from code.
    connect(lbxTopics, &QListWidget::itemSelectionChanged, this, [this] { TopicsClick(); });

    // Not a default button: Enter closes the window only from the button itself. Escape closes it
    // too, as it closes every dialog of the desktop.
    cmdExit = MakeButton(this, "cmdExit", "&Return", 3120, 4080, 4335, 375, NamedFont("MS Sans Serif", 8.25, false));
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);

    // Serves as the source from which TilePanel tiles the backdrop.
    Picture1 = MakePictureBox(this, "Picture1", 6120, 1320, 1560, 585);

    // Raised in the order they were built, so the last one named ends on top. A new control must
    // be added here at its place in that order, or the raised ones will cover it wherever they
    // overlap.
    for (QWidget* control : std::initializer_list<QWidget*>{Label1, Label6, Label2, tbxText, Label4, Label3,
                                                             Label12, Label5, lbxTopics, cmdExit, Picture1})
        control->raise();
    backdrop_->lower();

    // The window is whole before its first activation too; the title panel keeps its laid-out
    // colour until then.
    FillTopics();
    TilePanel();
    // Placed now, so that the dialog does not guess the desktop's frame when it is shown.
    if (parent != nullptr) CentreOn(this, parent->window());
}

// Runs from the constructor and again on each activation, so it must be repeatable: existing items
// are reused and the list stays at kHelpTopicCount rows.
void frmQuorixHelp::FillTopics() {
    const auto& topics = HelpTopics();
    for (int i = 0; i < kHelpTopicCount; ++i) {
        const QString title = QString::fromLatin1(topics[i].Title);
        // On the first fill the count equals i at each step, so one blank item is added per topic.
        // On a refill the count is already 25 and nothing is added.
        if (i >= lbxTopics->count()) lbxTopics->addItem(QString());
        QListWidgetItem* item = lbxTopics->item(i);
        item->setText(title);
        // A screen reader reads the chosen entry, and with it its description: the topic's text,
        // which the text panel beside the list shows but nobody reads out.
        item->setData(Qt::AccessibleDescriptionRole, ShownText(topics[i].Text));
    }
    // Set directly because setCurrentRow emits no selection change when row 0 is already selected,
    // as it may be on a refill. TopicsClick then sets the text once more from the selection
    // itself.
    tbxText->setText(TopicText(0));
    lbxTopics->setCurrentRow(0);
    TopicsClick();
}

void frmQuorixHelp::TopicsClick() {
    const QList<QListWidgetItem*> selected = lbxTopics->selectedItems();
    // A Ctrl+click can clear a single selection. The panel then keeps the last topic's text, and
    // first() is not called on an empty list.
    if (selected.isEmpty()) return;
    const int row = lbxTopics->row(selected.first());
    // This check supplies the valid index that TopicText relies on.
    if (row >= 0 && row < kHelpTopicCount) tbxText->setText(TopicText(row));
}

// Also runs when the player comes back from another window, so the topic being read then gives way
// to the first one.
void frmQuorixHelp::Activate() {
    FillTopics();
    SetOpaqueBackground(Label6, kTitlePanelActive);
    TilePanel();
}

void frmQuorixHelp::TilePanel() {
    // Picture1 must have its tile before the next call, which tiles the backdrop from it over the
    // full window size.
    HoldPanelTile(Picture1);
    TileFromPictureBox(backdrop_, Picture1, kOuterWidth, kOuterHeight);
}

bool frmQuorixHelp::event(QEvent* event) {
    // The event is only observed here. It still goes on to QDialog, which does its own work on
    // activation.
    if (event->type() == QEvent::WindowActivate) Activate();
    return QDialog::event(event);
}

// Escape is Return: the window closes, from the game window and from the intro window alike,
// where rejecting would only hide it.
void frmQuorixHelp::keyPressEvent(QKeyEvent* event) {
    // Only Escape without modifiers is taken. Other keys, and Escape with a modifier held, go to
    // QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // Goes through the button so that Escape and a click share one way of closing. The return
        // after it keeps QDialog from seeing the key and rejecting the dialog.
        cmdExit->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace quorix::screens
