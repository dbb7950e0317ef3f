#pragma once
// What every window of the game shares: twips, the frame allowance, fonts, byte texts, plain-text
// labels, the tile pictures and the tiled persistent background, and the message and input boxes
// behind an interface that tests answer.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <array>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QAbstractItemView;
class QLabel;
class QPushButton;

namespace quorix::screens {

// --- Geometry ---------------------------------------------------------------------------------
constexpr int kTwipsPerPixel = 15;
int Px(int twips);  // rounded to the nearest pixel
// Places a control from its twips; the right and bottom edges are rounded on their own, so that
// controls that meet in twips also meet in pixels.
void PlaceTwips(QWidget* widget, int left, int top, int width, int height);

// The tables give each window's outer size, title bar and frame included; the client area is that
// less one allowance for all windows. 120 twips (8 px) of height keeps the Hall of Fame window's
// buttons, which end at 3545, inside its client (3690 - 120 = 3570); 60 twips (4 px) of width keeps
// the game window's client (8490 - 60 = 8430) narrower than 8460, where the last tile column starts.
constexpr int kFrameAllowanceWidthTwips = 60;
constexpr int kFrameAllowanceHeightTwips = 120;
// Fixes the client size to outer minus allowance; the window cannot be resized.
void SetOuterSizeTwips(QWidget* window, int outerWidth, int outerHeight);

// The background colour every window has under its tiles.
inline const QColor kWindowBackground{0, 64, 64};

// The system colours the windows were laid out against: a light desktop's window background,
// window text and button face. Every window paints its own fixed background, so what it draws on
// it (labels, their frames, the game types' panel) takes these and never the desktop's palette,
// which may be dark and would put light text on the white panels.
inline const QColor kSystemWindow{255, 255, 255};
inline const QColor kSystemWindowText{0, 0, 0};
inline const QColor kSystemButtonFace{240, 240, 240};
// A whole palette of those colours, frames and indicators included.
QPalette LaidOutPalette();

// A fixed frame with a title and a close box, no minimise or maximise box. `dialog` windows are
// Qt::Dialog (with a parent they stay out of the task bar); the others are Qt::Window.
void SetFixedFrame(QWidget* window, bool dialog);
// Centres `window` on `opener` (its frame as the opener's), or on the screen when there is none.
void CentreOn(QWidget* window, const QWidget* opener);

// --- Fonts ------------------------------------------------------------------------------------
// Makes the faces the windows name available: what fontconfig knows comes first; a Tahoma or
// MS Sans Serif it does not know is taken from fonts-wine, which keeps them out of fontconfig's
// folders, found under the data folders (XDG_DATA_DIRS). Faces still missing are mapped onto
// their nearest look-alikes. Call once, after the QApplication exists.
void RegisterFonts();
// The named font at its size on a 96-dpi screen, in pixels, so that text keeps its proportion to
// the controls, which are placed in pixels too. A face of fixed bitmaps is drawn as it is only at
// the scale it was made for; on a scaled screen the caption takes `kScalableSansSerif` instead.
QFont NamedFont(const QString& family, double pointSize, bool bold);
// The same for a screen of the given device pixel ratio.
QFont NamedFont(const QString& family, double pointSize, bool bold, qreal devicePixelRatio);
// The outline face of MS Sans Serif's widths that stands in for its bitmaps where they cannot
// scale, and for its bold, which the bitmaps lack.
inline constexpr const char* kScalableSansSerif = "Tahoma";

// Lays the three pieces of the title side by side, each label as wide as its text, the whole
// centred across `panel` (the title panel, in the window's pixels); their tops and heights stay.
void LayTitle(QLabel* first, QLabel* middle, QLabel* last, const QRect& panel);

// --- Texts ------------------------------------------------------------------------------------
QString FromLatin1(const std::string& bytes);   // single bytes (Latin-1) to text
std::string ToLatin1(const QString& text);  // back; a character outside Latin-1 becomes '?'
// A label caption as shown: a CR is a line break, "&&" is one "&", a single "&" stays as it is.
QString ShownText(const std::string& caption);
// A CR (or CR LF) is a line break; nothing else changes. For message boxes and prompts.
QString LinesText(const std::string& text);
QString LineBreaks(QString text);

// A plain-text label (markup in a name shows as typed), no margins, wrapping at its width like the
// labels the tables describe, placed in twips. Transparent until told otherwise.
QLabel* MakeLabel(QWidget* parent, const char* objectName, int left, int top, int width, int height);
// The same for a label of a kind of its own, already made with its parent.
void SetUpLabel(QLabel* label, const char* objectName, int left, int top, int width, int height);
void SetTextColour(QWidget* widget, QColor colour);
void SetOpaqueBackground(QWidget* widget, QColor colour);
void SetTransparent(QWidget* widget);
void SetSunkenBorder(QLabel* label);
void SetFlatBorder(QLabel* label);

// A push button placed in twips that is never a default button: Return and Enter press it only
// while it has the focus.
QPushButton* MakeButton(QWidget* parent, const char* objectName, const QString& caption, int left, int top,
                        int width, int height, const QFont& font);
// The widget takes no mouse wheel: a turn of the wheel over it changes nothing.
void IgnoreWheel(QWidget* widget);
// A hidden picture box placed in twips: it only holds a tile picture.
QLabel* MakePictureBox(QWidget* parent, const char* objectName, int left, int top, int width, int height);

// Rows of a list keep their text whole on a scaled screen: the face's ink reaches beyond its line
// height there, and the style would cut the descenders at the row's edge.
void KeepDescenders(QAbstractItemView* list);

// --- Pictures ---------------------------------------------------------------------------------
QPixmap BoardTile();  // 90 x 87
QPixmap PanelTile();  // 100 x 35
// The sizes the menu's icon is drawn in (the hicolor set), smallest first.
inline constexpr std::array<int, 7> kAppIconSizes{16, 22, 32, 48, 64, 128, 256};
QIcon AppIcon();  // the menu's icon: every drawn size, and the scalable picture beyond them

// The window's persistent background: a child covering the client, kept below every control,
// that draws the tiles it was given whenever the window is painted. It keeps the small tile and
// its cells, not a picture of the whole client. Mouse events pass through to the window.
class Backdrop : public QWidget {
public:
    explicit Backdrop(QWidget* window);
    // The tile stretched into each cell (client pixels) over the window background colour.
    void SetTiles(const QPixmap& tile, std::vector<QRect> cells);
    // What the backdrop shows, drawn afresh.
    QPixmap Picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Draw(QPainter& painter) const;

    QPixmap tile_;
    std::vector<QRect> cells_;
};

// The cells of the tiling in drawing order (rows outer, columns inner), in client twips, before
// clipping. The bounds come from the outer size, so the last row and column reach past the client.
std::vector<QRect> TileCellsTwips(int cellWidthTwips, int cellHeightTwips, int outerWidthTwips,
                                  int outerHeightTwips);
// Covers the backdrop with the tile, stretched to each cell, over the window background colour;
// what falls outside the client is clipped.
void TileBackground(Backdrop* backdrop, const QPixmap& tile, int cellWidthTwips, int cellHeightTwips,
                    int outerWidthTwips, int outerHeightTwips);
// TileBackground with the picture a picture box holds: the tile cell is the box, whatever the size
// of the picture in it.
void TileFromPictureBox(Backdrop* backdrop, const QLabel* pictureBox, int outerWidthTwips, int outerHeightTwips);
// Copies PanelTile into a picture box, which takes the picture's size plus its 2-pixel frame.
void HoldPanelTile(QLabel* pictureBox);

// What every window does first: its name and title, the program's icon, the fixed frame and the
// client size from the outer size. Returns the window's persistent background.
Backdrop* SetUpWindow(QWidget* window, const char* objectName, const QString& title, bool dialog,
                      int outerWidthTwips, int outerHeightTwips);

// --- Boxes ------------------------------------------------------------------------------------
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal box titled "Quorix" with one OK button. A CR in `text` is a line break.
    virtual void Message(QWidget* parent, const QString& text) = 0;
    // A modal input dialog with an empty one-line field, OK and Cancel; nullopt for Cancel or the
    // close box.
    virtual std::optional<QString> Input(QWidget* parent, const QString& title, const QString& prompt) = 0;
    virtual void Beep() = 0;
};

// A modal question titled "Quorix" with Yes and No. No is the default and Esc answers No, so that
// a stray Return or Esc never says yes. True for Yes.
bool AskYesNo(QWidget* parent, const QString& question);

class QtDialogs : public Dialogs {
public:
    void Message(QWidget* parent, const QString& text) override;
    std::optional<QString> Input(QWidget* parent, const QString& title, const QString& prompt) override;
    void Beep() override;
};

}  // namespace quorix::screens
