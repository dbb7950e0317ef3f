#include <gtest/gtest.h>

#include <QAccessible>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <memory>

#include "KeyTable.h"
#include "LetterRow.h"
#include "ScreenKit.h"
#include "ScreenTestKit.h"
#include "frmQuorix.h"
#include "frmQuorixHelp.h"

namespace quorix::screens {
namespace {

QString Line(const KeyHelp& key) { return QString::fromLatin1(KeyLine(key)); }

// The manual's KEYS section as the build wrote it, without its heading.
QString ManualKeysSection() {
    QFile page(QStringLiteral(QUORIX_GAME_MANUAL));
    EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << QUORIX_GAME_MANUAL;
    const QString text = QString::fromUtf8(page.readAll());
    const qsizetype start = text.indexOf(QLatin1String("\n.SH KEYS\n"));
    EXPECT_GE(start, 0);
    const qsizetype body = start + 10;
    return text.mid(body, text.indexOf(QLatin1String("\n.SH "), body) + 1 - body);
}

// F2, Shift+F2, the letter row's keys and the Alt keys were taught nowhere in the game, and the
// manual's list of keys was written by hand beside the code.
TEST(KeyTable, HelpTheManualAndTheHintsTeachEveryKeyOfTheTable) {
    const auto& topics = HelpTopics();
    int keysTopic = -1;
    for (int i = 0; i < kHelpTopicCount; ++i)
        if (std::string_view(topics[i].Title) == " Keys and screen readers") keysTopic = i;
    ASSERT_GE(keysTopic, 0);

    // Help: every key, in one topic from the keys topic on, in the table's order; nothing else
    // of a topic is a key's line.
    QStringList taught;
    for (int i = keysTopic; i < kHelpTopicCount; ++i) {
        SCOPED_TRACE(topics[i].Title);
        for (const QString& line : ShownText(topics[i].Text).split(QLatin1Char('\n')))
            if (line.contains(QLatin1String(": "))) taught << line;
    }
    QStringList table;
    for (const KeyHelp& key : kKeyTable) table << Line(key);
    EXPECT_EQ(taught, table);
    for (int i = 0; i < keysTopic; ++i) {
        SCOPED_TRACE(topics[i].Title);
        for (const KeyHelp& key : kKeyTable) EXPECT_FALSE(ShownText(topics[i].Text).contains(Line(key)));
    }

    // The manual: every key, each as its own tagged paragraph, in the table's order.
    QString manual;
    for (const KeyHelp& key : kKeyTable)
        manual += QStringLiteral(".TP\n.B \"%1\"\n%2: %3.\n")
                      .arg(QString::fromLatin1(key.Keys), QString::fromLatin1(PlaceName(key.Place)),
                           QString::fromLatin1(key.Does));
    EXPECT_EQ(ManualKeysSection(), manual);

    // The hints: the letter row's and the puzzle selector's keys, as a screen reader hears them.
    SharedState state;
    testing::FakeDialogs dialogs;
    FixedRandomSource random;
    frmQuorix window(state, FileLayout::Portable("/nonexistent/"), dialogs, random);
    const auto hintOf = [](KeyPlace place) {
        QStringList lines;
        for (const KeyHelp& key : kKeyTable)
            if (key.Place == place) lines << Line(key);
        return lines.join(QLatin1Char(' '));
    };
    EXPECT_EQ(window.LetterButton('a')->accessibleDescription(), hintOf(KeyPlace::LetterRow));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(window.hscrPuzz)
                    ->text(QAccessible::Description)
                    .endsWith(hintOf(KeyPlace::Selector)));
}

}  // namespace
}  // namespace quorix::screens
