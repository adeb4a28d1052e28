// The main window's frames as the user sees them: each group's a groove with
// its caption set into it, the lists' a plain line, the log's lit while it has
// the focus.
#include "ui/FrameStyle.h"

#include <QGroupBox>
#include <QImage>

#include "tests/support/GameSandbox.h"
#include "tests/support/GroupBoxOption.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/MainWindowDriver.h"
#include "ui/MainWindow.h"

namespace {

// Colours as drawn, eight bits a channel.
QRgb PixelAt(QWidget* widget, const QPoint& place) { return widget->grab().toImage().pixel(place); }

// The groove's outer line is the mid shade at the top and left, its lighter
// tone at the bottom and right, the inner line the other way round; the
// caption's box covers the top line on the window's colour.
TEST(FrameStyleTest, GroupsAreGroovesWithTheirCaptionsInTheLine) {
    TGameSandbox sandbox;
    sandbox.WriteStore("");
    TfrmTrovask window;
    ShowAndActivate(window);
    const auto boxes = window.findChildren<QGroupBox*>();
    ASSERT_FALSE(boxes.isEmpty());
    for (QGroupBox* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        const QStyleOptionGroupBox option = GroupBoxOption(box);
        const QRect frame = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, box);
        const QRect caption = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        const QImage picture = box->grab().toImage();
        const QRgb dark = box->palette().color(QPalette::Mid).rgb();
        const QRgb light = box->palette().color(QPalette::Mid).lighter().rgb();
        const int middle = frame.center().y();
        EXPECT_EQ(picture.pixel(frame.left(), middle), dark);
        EXPECT_EQ(picture.pixel(frame.left() + 1, middle), light);
        EXPECT_EQ(picture.pixel(frame.right(), middle), light);
        EXPECT_EQ(picture.pixel(frame.right() - 1, middle), dark);
        EXPECT_EQ(picture.pixel(frame.center().x(), frame.bottom()), light);
        EXPECT_EQ(picture.pixel(caption.right() + 10, frame.top()), dark);
        EXPECT_TRUE(caption.top() <= frame.top() && caption.bottom() >= frame.top() + 1);
        EXPECT_EQ(picture.pixel(caption.left() - 1, frame.top()), box->palette().color(QPalette::Window).rgb());
        EXPECT_EQ(picture.pixel(caption.left() - 1, frame.top() + 1), box->palette().color(QPalette::Window).rgb());
    }
}

TEST(FrameStyleTest, TheLogsLineIsLitWhileItHasTheFocus) {
    TGameSandbox sandbox;
    sandbox.WriteStore("");
    TfrmTrovask window;
    ShowAndActivate(window);
    TLogView* memo = window.memoResults;
    window.tsTrovask->setCurrentWidget(window.tshtLog);
    const QPoint edge(0, memo->height() / 2);
    window.tsTrovask->setFocus();
    EXPECT_EQ(PixelAt(memo, edge), memo->palette().color(QPalette::Mid).rgb());
    memo->setFocus();
    ASSERT_TRUE(memo->hasFocus());
    EXPECT_EQ(PixelAt(memo, edge), memo->palette().color(QPalette::Highlight).rgb());

    // The package list's line stays the mid shade whether it has the focus or not.
    window.tsTrovask->setCurrentWidget(window.tshtTrovask);
    QWidget* list = window.lvPackages;
    list->setFocus();
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(PixelAt(list, QPoint(0, list->height() / 2)), list->palette().color(QPalette::Mid).rgb());
}

} // namespace
