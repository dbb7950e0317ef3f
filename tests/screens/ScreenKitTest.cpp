#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QWidget>

#include "ScreenKit.h"

namespace quorix::screens {
namespace {

TEST(ScreenKit, TwipsRoundToPixelsAndPlacedEdgesMeet) {
    EXPECT_EQ(Px(0), 0);
    EXPECT_EQ(Px(263), 18);  // 17.53
    EXPECT_EQ(Px(262), 17);  // 17.47
    EXPECT_EQ(Px(1410), 94);

    // Two labels that meet in twips must meet in pixels, whatever the rounding of each.
    QWidget window;
    QWidget left(&window), right(&window);
    PlaceTwips(&left, 2640, 263, 3495, 300);
    PlaceTwips(&right, 2640 + 3495, 263, 100, 300);
    EXPECT_EQ(left.geometry().right() + 1, right.geometry().left());
}

// The allowance must leave the Hall of Fame buttons (ending at 3545) inside the client, and keep
// the game window's client short of 8460, where its last tile column starts.
TEST(ScreenKit, FrameAllowanceKeepsFameButtonsAndGameTilingRight) {
    QWidget fame, game;
    SetOuterSizeTwips(&fame, 4590, 3690);
    SetOuterSizeTwips(&game, 8490, 5475);
    EXPECT_GE(fame.height(), Px(3545));
    EXPECT_LT(game.width(), Px(8460));
    EXPECT_EQ(game.minimumSize(), game.maximumSize());
}

TEST(ScreenKit, ShownTextBreaksLinesAndHalvesDoubleAmpersands) {
    struct Case {
        std::string caption;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"Tom && Jerry", "Tom & Jerry"},
        {"Salt & pepper", "Salt & pepper"},
        {"a&&&b", "a&&b"},
        {"one\rtwo", "one\ntwo"},
        {"one\r\ntwo", "one\ntwo"},
        {"caf\xe9", QString::fromUtf8("caf\u00e9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(ShownText(c.caption), c.shown);
    }
    EXPECT_EQ(ToLatin1(FromLatin1("caf\xe9")), "caf\xe9");
}

TEST(ScreenKit, LabelsShowMarkupAsTyped) {
    QWidget window;
    QLabel* label = MakeLabel(&window, "lblName", 150, 300, 1500, 300);
    label->setText("<b>Ann</b>");
    EXPECT_EQ(label->objectName(), "lblName");
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->geometry(), QRect(10, 20, 100, 20));
}

TEST(ScreenKit, TilingCoversEachWindowByItsRule) {
    struct Case {
        const char* window;
        int cellW, cellH, outerW, outerH;
        int rows, columns;
    };
    const std::vector<Case> cases = {
        {"intro", 1410, 1365, 8460, 5550, 5, 7},
        {"game", 1410, 1365, 8490, 5475, 5, 7},
        {"fame", 1560, 585, 4590, 3690, 7, 3},
        {"help", 1560, 585, 7875, 4755, 9, 6},
        {"options", 1560, 585, 6480, 2205, 4, 5},  // its client is taller than three rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const std::vector<QRect> cells = TileCellsTwips(c.cellW, c.cellH, c.outerW, c.outerH);
        ASSERT_EQ(cells.size(), static_cast<size_t>(c.rows * c.columns));
        // Rows are the outer loop: the second cell is beside the first, not under it.
        EXPECT_EQ(cells[1].topLeft(), QPoint(c.cellW, 0));
        EXPECT_EQ(cells.back().topLeft(), QPoint((c.columns - 1) * c.cellW, (c.rows - 1) * c.cellH));
    }
}

TEST(ScreenKit, BackdropHoldsTheTilesBelowEveryControl) {
    const QPixmap board = BoardTile();
    ASSERT_EQ(board.size(), QSize(90, 87));
    EXPECT_EQ(PanelTile().size(), QSize(100, 35));
    EXPECT_FALSE(AppIcon().isNull());

    QWidget window;
    SetOuterSizeTwips(&window, 8490, 5475);
    auto* control = new QWidget(&window);
    auto* backdrop = new Backdrop(&window);
    TileBackground(backdrop, board, 1410, 1365, 8490, 5475);
    EXPECT_EQ(window.children().first(), backdrop);
    EXPECT_EQ(backdrop->Picture().size(), window.size());
    // The tile is stretched from 90 x 87 to the 94 x 91 cell; its colour is dark green.
    const QColor sample = backdrop->Picture().toImage().pixelColor(200, 150);
    EXPECT_GT(sample.green(), sample.red());
    EXPECT_LT(sample.lightness(), 110);
    (void)control;
}

// Fault guarded: the windows carried a 32 x 32 bitmap of their own, unlike the menu's icon.
TEST(ScreenKit, TheWindowsCarryTheMenusIconSet) {
    QWidget window;
    SetUpWindow(&window, "frmTest", "Test", false, 3000, 2000);
    const QIcon icon = window.windowIcon();
    QList<QSize> sizes;
    for (const int size : {16, 22, 32, 48, 64, 128, 256}) sizes << QSize(size, size);
    EXPECT_EQ(icon.availableSizes(), sizes);
    for (const int size : {16, 48, 256}) {
        SCOPED_TRACE(size);
        const QString menu = QStringLiteral(QUORIX_SOURCE_DIR "/data/icons/%1x%1/example.brindlewick.Quorix.png").arg(size);
        const QImage drawn(menu);
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
                  drawn.convertToFormat(QImage::Format_ARGB32));
    }
    // Between the drawn sizes a drawing is made smaller; beyond them the scalable one is drawn.
    EXPECT_EQ(icon.pixmap(40).size(), QSize(40, 40));
    const QImage large = icon.pixmap(512).toImage();
    EXPECT_EQ(large.size(), QSize(512, 512));
    EXPECT_NE(large.pixelColor(256, 256), QColor(Qt::transparent));
}

// Left to guess the pictures' format, Qt loaded every installed image plugin at start-up.
TEST(ScreenKit, ThePicturesAreReadWithoutLoadingImagePlugins) {
    const auto pluginsLoaded = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly)) return false;
        return maps.readAll().contains("/imageformats/");
    };
    if (!QFile::exists(QStringLiteral("/proc/self/maps"))) GTEST_SKIP() << "no /proc here";
    if (pluginsLoaded()) GTEST_SKIP() << "an earlier test in this process loaded them";
    EXPECT_EQ(BoardTile().size(), QSize(90, 87));
    EXPECT_EQ(PanelTile().size(), QSize(100, 35));
    EXPECT_FALSE(AppIcon().isNull());
    EXPECT_FALSE(pluginsLoaded());
}

TEST(ScreenKit, CourierNewIsMonospaced) {
    const QFont font = NamedFont("Courier New", 11.25, true);
    EXPECT_EQ(font.pixelSize(), 15);
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
    const QFontMetrics metrics(font);
    EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('_')), metrics.horizontalAdvance(QLatin1Char('W')));
}

// Bold captions must look bold: wine's own bold Tahoma is no heavier than its regular face, and
// its MS Sans Serif has no bold at all.
TEST(ScreenKit, BoldCaptionsAreHeavierThanRegular) {
    if (QFontInfo(NamedFont("Tahoma", 14.25, false)).family() != "Tahoma") GTEST_SKIP() << "no Tahoma here";
    auto ink = [](const char* family, double size, bool bold) {
        QImage image(300, 40, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(NamedFont(family, size, bold));
        painter.setPen(Qt::black);
        painter.drawText(5, 28, "Puzzle # 1 Type of Game");
        painter.end();
        long long sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) sum += 255 - qGray(image.pixel(x, y));
        return sum;
    };
    for (const auto& [family, size] : std::vector<std::pair<const char*, double>>{
             {"Tahoma", 14.25}, {"Tahoma", 8.25}, {"MS Sans Serif", 9.75}}) {
        SCOPED_TRACE(std::string(family) + " " + std::to_string(size));
        EXPECT_GT(ink(family, size, true), ink(family, size, false) * 6 / 5);
    }
}

}  // namespace
}  // namespace quorix::screens
