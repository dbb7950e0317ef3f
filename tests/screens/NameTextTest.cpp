// Names as the single-byte Hall of Fame file holds them, and the name dialog that keeps the
// player's name from turning into question marks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "NameText.h"
#include "ScreenKit.h"
#include "ScreenTestKit.h"

namespace quorix::screens {
namespace {

using testing::ModalAnswer;

// Refused characters stay where they stand in the folded text and are listed beside it as well, so
// the text alone does not tell that a name cannot be stored.
TEST(NameText, FoldsWhatHasALatinFormAndRefusesTheRest) {
    struct Case {
        const char* typed;  // UTF-8
        const char* shown;
        const char* refused;
    };
    const std::vector<Case> cases = {
        {"José Müller", "José Müller", ""},          // Latin-1 already
        {"Łukasz", "Lukasz", ""},
        {"Őrs Ðorđe", "Ors Ðorde", ""},              // Ð is Latin-1, đ is not
        {"Œuvre ‘quoted’ – “so”", "OEuvre 'quoted' - \"so\"", ""},
        {"Jose\u0301", "José", ""},                  // a base and a combining accent compose
        {"Łukasz Дмитрий 李", "Lukasz Дмитрий 李", "Дмитрй李"},  // each refused character once
        {"Ann \U0001F600", "Ann \U0001F600", "\U0001F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const FoldedName folded = FoldForFile(QString::fromUtf8(c.typed));
        EXPECT_EQ(folded.text, QString::fromUtf8(c.shown));
        EXPECT_EQ(folded.refused, QString::fromUtf8(c.refused));
    }
}

// Fault guarded: "Łukasz Дмитрий 李" was stored as "?ukasz ??????? ?".
TEST(NameText, WhatCannotBeAskedAnyMoreIsKeptWithoutQuestionMarks) {
    // Both spaces around the dropped words survive, hence the two blanks at the end. ë in the next
    // check is expected as its single Latin-1 byte, 0xEB, where UTF-8 would take two.
    EXPECT_EQ(FameNameToKeep(QString::fromUtf8("Łukasz Дмитрий 李")), "Lukasz  ");
    EXPECT_EQ(FameNameToKeep(QString::fromUtf8("Zoë")), "Zo\xEB");
}

QLineEdit* Field(QWidget* dialog) { return dialog->findChild<QLineEdit*>(); }
// Returns void because ASSERT_NE needs it; a missing button box ends only this helper, before the
// click.
void PressOk(QWidget* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// Input blocks until its dialog closes, so the whole exchange with the dialog is handed to
// ModalAnswer before the call, and its results are checked after it.
TEST(NameDialog, FoldsAsThePlayerTypesAndRefusesWhatTheFileCannotHold) {
    QtDialogs dialogs;
    QString shownWhileTyping;
    QString notice;
    bool openAfterRefusal = false;
    ModalAnswer answer([&](QWidget* dialog) {
        QLineEdit* field = Field(dialog);
        ASSERT_NE(field, nullptr);
        field->insert(QString::fromUtf8("Łukasz"));
        shownWhileTyping = field->text();
        field->insert(QString::fromUtf8(" Дмитрий"));
        // The notice opens inside the OK click and holds it up until it is closed, so its answer
        // has to stand ready before PressOk.
        ModalAnswer refusal([&](QWidget* box) {
            notice = qobject_cast<QMessageBox*>(box)->text();
            box->close();
        });
        PressOk(dialog);
        EXPECT_EQ(refusal.answered, 1);
        // Read between the two OK clicks, because the second one closes the dialog.
        openAfterRefusal = dialog->isVisible();
        field->setText(QString::fromUtf8("Łukasz Dmitrij"));
        PressOk(dialog);
    });
    const std::optional<QString> name = dialogs.Input(nullptr, "Hall of Fame", "Please enter your name");
    EXPECT_EQ(answer.answered, 1);
    EXPECT_EQ(shownWhileTyping, "Lukasz");
    // и occurs twice in Дмитрий but is listed once, with a space between the characters.
    EXPECT_EQ(notice, QString::fromUtf8("The Hall of Fame can only keep names in Latin letters; it cannot keep "
                                        "Д м и т р й.\nPlease write the name in Latin letters."));
    EXPECT_TRUE(openAfterRefusal);
    ASSERT_TRUE(name.has_value());
    // setText replaced the refused name as a whole, and its Ł came out as L here too.
    EXPECT_EQ(*name, "Lukasz Dmitrij");
}

}  // namespace
}  // namespace quorix::screens
