#pragma once
// A window's controls against their table: place and size in twips, and the drawing order; and
// the access keys of its buttons.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <QWidget>
#include <vector>

#include "ScreenKit.h"

namespace quorix::screens::testing {

struct ControlPlace {
    const char* name;
    int left, top, width, height;  // twips
    // The title's pieces keep their tops and heights; their lefts and widths come from their text.
    bool placedByItsText = false;
};
constexpr bool kPlacedByItsText = true;

// `table` lists the controls front to back, as the window's layout table does.
inline void ExpectControlPlaces(const QWidget* window, const std::vector<ControlPlace>& table) {
    int previousStackIndex = -1;
    const char* previousName = nullptr;
    for (const ControlPlace& c : table) {
        SCOPED_TRACE(c.name);
        const auto* control = window->findChild<QWidget*>(QLatin1String(c.name), Qt::FindDirectChildrenOnly);
        ASSERT_NE(control, nullptr);
        const int x = Px(c.left);
        const int y = Px(c.top);
        const QRect place(x, y, Px(c.left + c.width) - x, Px(c.top + c.height) - y);
        if (c.placedByItsText) {
            EXPECT_EQ(control->y(), place.y());
            EXPECT_EQ(control->height(), place.height());
        } else {
            EXPECT_EQ(control->geometry(), place);
        }
        // A child later in the list of children is drawn over an earlier one.
        const int stackIndex = static_cast<int>(window->children().indexOf(const_cast<QWidget*>(control)));
        if (previousName != nullptr) {
            EXPECT_LT(stackIndex, previousStackIndex) << "behind " << previousName;
        }
        previousStackIndex = stackIndex;
        previousName = c.name;
    }
}

// Whether Alt with `key` pressed `button`. An access key holds the button down at once and lets it
// go on a timer, so the press is what a test can see without waiting.
inline bool AccessKeyPresses(QWidget* window, Qt::Key key, QAbstractButton* button) {
    button->setDown(false);
    QTest::keyClick(window, key, Qt::AltModifier);
    const bool pressed = button->isDown();
    button->setDown(false);
    return pressed;
}

}  // namespace quorix::screens::testing
