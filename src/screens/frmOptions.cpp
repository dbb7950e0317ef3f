#include "frmOptions.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include "FileAccess.h"
#include "ScreenKit.h"
#include "Text.h"

namespace quorix::screens {

namespace {

constexpr int kOuterWidth = 6480;
constexpr int kOuterHeight = 2205;

// The pack file's name as the file functions open it: the file system's own bytes.
constexpr int kNameBytesRole = Qt::UserRole;

QRadioButton* MakeOption(QWidget* parent, const char* objectName, const char* caption, int left, int top,
                         int width, int height) {
    auto* option = new QRadioButton(QString::fromLatin1(caption), parent);
    option->setObjectName(QLatin1String(objectName));
    option->setFont(NamedFont("Tahoma", 8.25, true));
    // It stands on the white panel: its mark and ring are drawn in the laid-out colours too, or a
    // dark desktop palette leaves the chosen type barely visible. A button fills its background
    // with the button colour unless told to use the window's.
    option->setPalette(LaidOutPalette());
    option->setBackgroundRole(QPalette::Window);
    SetOpaqueBackground(option, Qt::white);
    SetTextColour(option, Qt::black);
    PlaceTwips(option, left, top, width, height);
    return option;
}

// Neither is the default button: Enter presses only the one with the focus.
QPushButton* MakeOptionsButton(QWidget* parent, const char* objectName, const char* caption, int left, int top) {
    return MakeButton(parent, objectName, QString::fromLatin1(caption), left, top, 975, 495,
                      NamedFont("MS Sans Serif", 8.25, false));
}

}  // namespace

frmOptions::frmOptions(SharedState& state, FileLayout layout, QWidget* parent)
    : QDialog(parent), state_(state), layout_(std::move(layout)) {
    backdrop_ = SetUpWindow(this, "frmOptions", "Game Options", true, kOuterWidth, kOuterHeight);

    const QFont heading = NamedFont("MS Sans Serif", 9.75, true);

    // Built back to front, so that each control is raised above the ones before it.
    Label1 = MakeLabel(this, "Label1", 480, 120, 1575, 255);
    Label1->setFont(heading);
    SetTextColour(Label1, Qt::black);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setText("Puzzle Pack");

    Label2 = MakeLabel(this, "Label2", 2925, 120, 1815, 255);
    Label2->setFont(heading);
    SetTextColour(Label2, Qt::black);
    Label2->setText("Type of Game");

    Label3 = MakeLabel(this, "Label3", 2565, 480, 2295, 1420);
    SetOpaqueBackground(Label3, Qt::white);
    SetSunkenBorder(Label3);

    optHidden = MakeOption(this, "optHidden", "All letters hidden", 2760, 720, 1935, 195);
    optScramble = MakeOption(this, "optScramble", "Scrambled Letters", 2760, 1440, 1935, 195);
    optHidden2 = MakeOption(this, "optHidden2", "Most letters hidden", 2760, 1080, 2055, 195);

    cmdReturn = MakeOptionsButton(this, "cmdReturn", "&Okay", 5280, 1320);
    connect(cmdReturn, &QPushButton::clicked, this, [this] { Okay(); });

    lbxPacks = new QListWidget(this);
    lbxPacks->setObjectName("lbxPacks");
    // The list carries its heading's name, and the heading is tied to the list, so that a screen
    // reader does not read it once more as a label standing alone.
    lbxPacks->setAccessibleName(QStringLiteral("Puzzle Pack"));
    Label1->setBuddy(lbxPacks);
    lbxPacks->setSelectionMode(QAbstractItemView::SingleSelection);
    lbxPacks->setSortingEnabled(true);
    lbxPacks->setFont(NamedFont("MS Sans Serif", 8.25, false));
    PlaceTwips(lbxPacks, 360, 480, 1815, 1425);

    Picture1 = MakePictureBox(this, "Picture1", 3240, 1200, 1560, 585);

    cmdCancel = MakeOptionsButton(this, "cmdCancel", "&Cancel", 5280, 600);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    for (QWidget* control : std::initializer_list<QWidget*>{Label1, Label2, Label3, optHidden, optScramble, optHidden2,
                                                             cmdReturn, lbxPacks, Picture1, cmdCancel})
        control->raise();
    backdrop_->lower();

    // Keyboard order: the pack list, the game types top to bottom, then Okay and Cancel.
    setTabOrder(lbxPacks, optHidden);
    setTabOrder(optHidden, optHidden2);
    setTabOrder(optHidden2, optScramble);
    setTabOrder(optScramble, cmdReturn);
    setTabOrder(cmdReturn, cmdCancel);

    // Load: the current choices and the packs.
    if (state_.GameType == kHidden)
        (state_.ShowStarterLetters ? optHidden2 : optHidden)->setChecked(true);
    else
        optScramble->setChecked(true);
    ListPacks();
    // Tab into the game types lands on the chosen one; the arrows move among them.
    for (QRadioButton* option : {optHidden, optHidden2, optScramble})
        connect(option, &QRadioButton::toggled, this, [this] { TabToChosenGameType(); });
    TabToChosenGameType();
    // The window opens in the pack list, on the chosen pack. A screen reader tells the list as it
    // takes the focus, but not its current entry: the description names the chosen pack.
    const QList<QListWidgetItem*> chosen = lbxPacks->selectedItems();
    lbxPacks->setAccessibleDescription(chosen.isEmpty() ? QStringLiteral("No pack chosen.")
                                                        : QStringLiteral("Chosen: %1.").arg(chosen.first()->text()));
    lbxPacks->setFocus();
    TilePanel();
    // Placed now, so that the dialog does not guess the desktop's frame when it is shown.
    if (parent != nullptr) CentreOn(this, parent->window());
}

void frmOptions::ListPacks() {
    lbxPacks->clear();
    // Pack files that the player copied in may carry any attribute; a folder is not a pack.
    const QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
                                  | QDir::CaseSensitive
#endif
        ;
    // A player's pack of the same name as an installed one takes its place: one entry per name.
    QSet<QByteArray> listed;
    for (const std::string& packFolder : layout_.PackFolders) {
        const QDir folder(QFile::decodeName(QByteArray::fromStdString(packFolder)));
        const QStringList names = folder.entryList({QStringLiteral("PuzzlePack*.dat")}, filters, QDir::Unsorted);
        for (const QString& name : names) {
            const QByteArray bytes = QFile::encodeName(name);
            // the same rule as the game's: a pipe or a device named like a pack is no pack
            if (listed.contains(bytes) || !RegularFileExists(WithTrailingSeparator(packFolder) + bytes.toStdString()))
                continue;
            listed.insert(bytes);
            auto* item = new QListWidgetItem(name);
            item->setData(kNameBytesRole, bytes);
            lbxPacks->addItem(item);
        }
    }
    const QByteArray current = QByteArray::fromStdString(state_.PackName);
    for (int i = 0; i < lbxPacks->count(); ++i) {
        if (lbxPacks->item(i)->data(kNameBytesRole).toByteArray() == current) {
            lbxPacks->setCurrentRow(i);
            return;
        }
    }
    lbxPacks->setCurrentRow(-1);
    lbxPacks->clearSelection();
}

void frmOptions::TabToChosenGameType() {
    for (QRadioButton* option : {optHidden, optHidden2, optScramble})
        option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void frmOptions::Okay() {
    if (optHidden->isChecked()) {
        state_.GameType = kHidden;
        state_.ShowStarterLetters = false;
    } else if (optHidden2->isChecked()) {
        state_.GameType = kHidden;
        state_.ShowStarterLetters = true;
    } else if (optScramble->isChecked()) {
        state_.GameType = kScrambled;
        state_.ShowStarterLetters = false;
    }
    const QList<QListWidgetItem*> selected = lbxPacks->selectedItems();
    state_.PackName = selected.isEmpty() ? std::string() : selected.first()->data(kNameBytesRole).toByteArray().toStdString();
    accept();
}

void frmOptions::TilePanel() {
    // The rule for this window stops the rows one short of the outer height: that fits a client one
    // title bar (about 30 px) shorter than ours, where three rows (1755 twips) fill exactly what is
    // left of 2205. With our frame allowance the client is 2085 twips high, so three rows would leave
    // a bare strip at the bottom; this window tiles its whole client height, like every other one.
    HoldPanelTile(Picture1);
    TileFromPictureBox(backdrop_, Picture1, kOuterWidth, kOuterHeight);
}

bool frmOptions::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) TilePanel();
    return QDialog::event(event);
}

}  // namespace quorix::screens
