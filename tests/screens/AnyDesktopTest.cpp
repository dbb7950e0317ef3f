// The windows as a player's desktop shows them: under a dark palette, and on a scaled screen. The
// AnyScale tests run once at 1x here and again under QT_SCALE_FACTOR and QT_FONT_DPI (see
// CMakeLists.txt), where the same checks hold for the screen's device pixel ratio.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include "ScreenKit.h"
#include "ScreenTestKit.h"
#include "Settings.h"
#include "TopScores.h"
#include "frmFame.h"
#include "frmOptions.h"
#include "frmQuorix.h"
#include "frmQuorixHelp.h"
#include "frmQuorixIntro.h"

namespace quorix::screens {
namespace {

using testing::FakeDialogs;
using testing::ProgramFolder;
using testing::RecordingNotifier;

// The five windows, each built afresh on demand with what it needs to show something: a game in
// Scrambled with one letter placed, so that the underline is drawn, and a full Hall of Fame.
class Desk {
public:
    Desk() {
        folder.WritePack("PuzzlePack01.dat", {"04Sbig,Slarge,Atiny,Ssmall,", "03Shot,Acold,Schilly,"});
        folder.WritePack("PuzzlePack02.dat", {"03Sday,Anight,Sevening,"});
        for (int i = 0; i < kTopScoreRows; ++i)
            state.TopScoreTable[i] = {RankLabel(i), "Player " + std::to_string(i), std::to_string(900 - 50 * i)};
    }

    std::unique_ptr<QWidget> Intro() { return Shown(std::make_unique<frmQuorixIntro>(state)); }
    std::unique_ptr<QWidget> Help() { return Shown(std::make_unique<frmQuorixHelp>()); }
    std::unique_ptr<QWidget> Fame() { return Shown(std::make_unique<frmFame>(state)); }
    std::unique_ptr<QWidget> Options() {
        // No pack selected: an entry then shows in the list's own text colour, not the highlight's.
        state.PackName.clear();
        state.GameType = kScrambled;
        return Shown(std::make_unique<frmOptions>(state, FileLayout::Portable(folder.Path())));
    }
    std::unique_ptr<QWidget> Game() {
        state.SettingsSection = std::string(kSettingsSection);
        StoreSetting(store, state.SettingsSection, kKeyOptions, "sn");
        StoreSetting(store, state.SettingsSection, kKeyPuzzlePack, "PuzzlePack01.dat");
        StartGame(state, FileLayout::Portable(folder.Path()), store, notifier);
        auto game = std::make_unique<frmQuorix>(state, FileLayout::Portable(folder.Path()), dialogs, random);
        game->show();
        QTest::mouseClick(game->cmdLetters['l' - 'a'], Qt::LeftButton);  // "large": its l is placed
        EXPECT_NE(game->lblUnderln->text().trimmed(), "");
        return game;
    }

    ProgramFolder folder;
    SharedState state;
    MemorySettingsStore store;
    RecordingNotifier notifier;
    FakeDialogs dialogs;
    FixedRandomSource random{7};

private:
    static std::unique_ptr<QWidget> Shown(std::unique_ptr<QWidget> window) {
        window->show();
        return window;
    }
};

struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(Desk&)> open;
};

const std::vector<WindowCase> kWindows = {
    {"intro", [](Desk& d) { return d.Intro(); }},   {"game", [](Desk& d) { return d.Game(); }},
    {"options", [](Desk& d) { return d.Options(); }}, {"fame", [](Desk& d) { return d.Fame(); }},
    {"help", [](Desk& d) { return d.Help(); }},
};

// A desktop colour scheme of light text on dark grey, like the dark schemes qt6ct ships.
QPalette DarkPalette() {
    QPalette dark(QColor(53, 53, 53), QColor(45, 45, 45));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    return dark;
}

// What the window draws in fixed colours: the whole window with the controls that draw their own
// background from the desktop's palette, and so stay readable in it, painted out.
QImage FixedColours(QWidget* window) {
    QImage image = window->grab().toImage();
    QPainter painter(&image);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        const bool ownBackground = qobject_cast<QPushButton*>(child) || qobject_cast<QAbstractItemView*>(child) ||
                                   qobject_cast<QLineEdit*>(child) || qobject_cast<QScrollBar*>(child);
        if (ownBackground && child->isVisibleTo(window))
            painter.fillRect(QRect(child->mapTo(window, QPoint(0, 0)), child->size()), Qt::magenta);
    }
    return image;
}

// Light text on the white panels: the Hall of Fame's names and scores, the Scrambled underline,
// the chosen game type's mark; every window must look as laid out whatever the palette.
TEST(AnyPalette, EveryWindowDrawsItsFixedBackgroundsAndTextsTheSameUnderADarkPalette) {
    const QPalette desktop = QApplication::palette();
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.name);
        Desk lightDesk;
        const QImage light = FixedColours(c.open(lightDesk).get());
        QApplication::setPalette(DarkPalette());
        Desk darkDesk;
        const QImage dark = FixedColours(c.open(darkDesk).get());
        QApplication::setPalette(desktop);
        ASSERT_EQ(light.size(), dark.size());
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < light.height(); ++y)
            for (int x = 0; x < light.width(); ++x)
                if (light.pixel(x, y) != dark.pixel(x, y) && differing++ == 0) first = QPoint(x, y);
        EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y() << " (window pixels, at "
                                << light.devicePixelRatio() << "x)";
    }
}

// --- Scale ------------------------------------------------------------------------------------

// The box around the pixels of `image` inside `area` (device pixels) that `ink` accepts.
QRect InkBox(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& ink) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (ink(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}
bool Dark(QRgb pixel) { return qGray(pixel) < 128; }

QRect Scaled(const QRect& logical, qreal ratio) {
    return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio).toRect();
}

// The caption's ink as the 1x screen shows it: drawn at 96 dpi in the face chosen for a 1x screen.
int InkHeightAt1x(const QString& caption, const QFont& font) {
    QImage image(400, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextShowMnemonic, caption);
    painter.end();
    return InkBox(image, image.rect(), Dark).height();
}

struct CaptionCase {
    const char* window;
    const char* control;  // a button, or the pack list, whose first entry is measured
    const char* family;
    double size;
};

// Captions in the bitmap MS Sans Serif came out as 1x glyphs at 2x spacing on a scaled screen.
TEST(AnyScale, CaptionsGrowWithTheScreen) {
    const std::vector<CaptionCase> cases = {
        {"intro", "cmdPlay", "MS Sans Serif", 8.25},    {"intro", "cmdHelp", "MS Sans Serif", 8.25},
        {"intro", "cmdMore", "MS Sans Serif", 8.25},    {"help", "cmdExit", "MS Sans Serif", 8.25},
        {"options", "cmdCancel", "MS Sans Serif", 8.25}, {"options", "cmdReturn", "MS Sans Serif", 8.25},
        {"options", "lbxPacks", "MS Sans Serif", 8.25},  {"fame", "cmdReturn", "Tahoma", 8.25},
    };
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.control);
        Desk desk;
        const auto window = std::find_if(kWindows.begin(), kWindows.end(), [&](const WindowCase& w) {
                                return std::string(w.name) == c.window;
                            })->open(desk);
        auto* control = window->findChild<QWidget*>(QLatin1String(c.control));
        ASSERT_NE(control, nullptr);
        QString caption;
        QImage image;
        QRect area;
        qreal ratio = 1;
        if (auto* list = qobject_cast<QListWidget*>(control)) {
            ASSERT_GT(list->count(), 0);
            caption = list->item(0)->text();
            image = list->viewport()->grab().toImage();
            ratio = image.devicePixelRatio();
            area = Scaled(list->visualItemRect(list->item(0)), ratio);
        } else {
            caption = static_cast<QPushButton*>(control)->text();
            image = control->grab().toImage();
            ratio = image.devicePixelRatio();
            // Inside the bevel.
            area = Scaled(control->rect().adjusted(4, 4, -4, -4), ratio);
        }
        const int oneX = InkHeightAt1x(caption, NamedFont(c.family, c.size, false, 1.0));
        const int shown = InkBox(image, area, Dark).height();
        ASSERT_GT(oneX, 5);
        // Twice as tall at 2x; the outline face that stands in for the bitmaps is its own design, so
        // its letters may stand a pixel or two shorter than the bitmaps' doubled.
        EXPECT_NEAR(shown, ratio * oneX, 0.12 * ratio * oneX) << "at " << ratio << "x: " << shown << " device pixels, "
                                                              << oneX << " at 1x";
    }
}

// Ink on the title panel: a pixel well away from the panel's own colour.
bool InkOn(QRgb pixel, QRgb panel) {
    return std::abs(qRed(pixel) - qRed(panel)) + std::abs(qGreen(pixel) - qGreen(panel)) +
               std::abs(qBlue(pixel) - qBlue(panel)) >
           160;
}

// The pieces stood in the places made for a longer name: "Qu ori x" on the intro, "Quori x" in Help.
TEST(AnyScale, TheTitleReadsAsOneWordCentredOnItsPanel) {
    struct TitleCase {
        const char* window;
        const char* panel;
    };
    for (const TitleCase& c : {TitleCase{"intro", "Label11"}, TitleCase{"help", "Label6"}}) {
        SCOPED_TRACE(c.window);
        Desk desk;
        const auto window = std::find_if(kWindows.begin(), kWindows.end(), [&](const WindowCase& w) {
                                return std::string(w.name) == c.window;
                            })->open(desk);
        const auto* panel = window->findChild<QLabel*>(QLatin1String(c.panel));
        const auto* first = window->findChild<QLabel*>(QStringLiteral("Label12"));
        ASSERT_TRUE(panel != nullptr && first != nullptr);
        // Each piece alone, as the window draws it.
        const std::array<QLabel*, 3> labels{window->findChild<QLabel*>(QStringLiteral("Label12")),
                                            window->findChild<QLabel*>(QStringLiteral("Label4")),
                                            window->findChild<QLabel*>(QStringLiteral("Label3"))};
        std::array<QRect, 4> pieces;
        qreal ratio = 1;
        QRect inside;
        for (int piece = 1; piece <= 3; ++piece) {
            for (int other = 1; other <= 3; ++other) labels[other - 1]->setVisible(other == piece);
            const QImage image = window->grab().toImage();
            ratio = image.devicePixelRatio();
            inside = Scaled(panel->geometry().adjusted(3, 3, -3, -3), ratio);
            const QRgb colour = image.pixel(inside.topLeft());
            pieces[piece] = InkBox(image, inside, [colour](QRgb p) { return InkOn(p, colour); });
        }
        for (int piece = 1; piece <= 3; ++piece) ASSERT_FALSE(pieces[piece].isEmpty()) << "piece " << piece;
        // Side by side in their order, without overlapping.
        EXPECT_LT(pieces[1].right(), pieces[2].left());
        EXPECT_LT(pieces[2].right(), pieces[3].left());

        // As wide as the name drawn as one word in the same font, give or take the kerning lost
        // between the pieces.
        QImage word(inside.size(), QImage::Format_RGB32);
        word.setDevicePixelRatio(ratio);
        word.fill(Qt::white);
        QPainter painter(&word);
        painter.setFont(first->font());
        painter.setPen(Qt::black);
        painter.drawText(QRectF(QPointF(0, 0), QSizeF(inside.size()) / ratio), Qt::AlignCenter, QStringLiteral("Quorix"));
        painter.end();
        const int oneWord = InkBox(word, word.rect(), Dark).width();
        const QRect title = pieces[1] | pieces[2] | pieces[3];
        EXPECT_NEAR(title.width(), oneWord, 2 * ratio) << "the pieces' ink spans " << title.width();

        // Centred across the panel.
        const QRect frame = Scaled(panel->geometry(), ratio);
        EXPECT_NEAR(title.left() - frame.left(), frame.right() - title.right(), 2 * ratio + 1);
    }
}

}  // namespace
}  // namespace quorix::screens
