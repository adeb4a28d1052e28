// The log view with lines of megabytes (a tool that prints its output without
// line breaks): the view shows the start of such a line, can scroll across
// it, selects within it by mouse, and still copies it whole.
#include "ui/LogView.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <vector>

#include "tests/support/GuiTestMain.h"
#include "ui/QtText.h"

namespace {

std::string LongLine(std::size_t bytes) {
    std::string line;
    line.reserve(bytes + 32);
    for (int i = 0; line.size() < bytes; ++i) line += "Exported Class Object" + std::to_string(i) + " to out; ";
    return line;
}

TEST(LogViewLongLines, AreShownByTheirStartScrollableAndCopiedWhole) {
    for (const std::size_t megabytes : {1u, 40u}) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB");
        const std::string line = LongLine(megabytes << 20);
        TLogView view;
        view.resize(561, 289);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.AddLines({"before", line, "after"});
        view.viewport()->repaint();

        // The width is that of the line's start and its note, which the text
        // engine measures without overflowing.
        QScrollBar* across = view.horizontalScrollBar();
        EXPECT_GT(across->maximum(), view.width());
        EXPECT_LT(across->maximum(), 200000);

        // A drag along the line from its start to past its shown end selects that start.
        QWidget* viewport = view.viewport();
        const QRect text = viewport->contentsRect();
        const int second = text.top() + qRound(1.5 * QFontMetricsF(view.font()).lineSpacing());
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(text.left(), second));
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_End);
        EXPECT_EQ(across->value(), across->maximum());
        QTest::mouseMove(viewport, QPoint(text.right(), second));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(text.right(), second));
        const std::string selected = StdText(view.SelectedText());
        EXPECT_GT(selected.size(), 1000u);
        EXPECT_LT(selected.size(), 4096u);
        EXPECT_EQ(line.compare(0, selected.size(), selected), 0) << "not the line's start";

        // Copying everything gives the whole line.
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), QtText("before\n" + line + "\nafter\n"));
    }
}

} // namespace
