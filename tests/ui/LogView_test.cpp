// The main window's log view, the memo: filled in one pass, read but never
// changed by the user, its parts selected by mouse and copied, and its
// context menu.
#include "ui/LogView.h"

#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/GameSandbox.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/MainWindowDriver.h"
#include "ui/MainWindow.h"
#include "ui/QtText.h"

namespace {

// A shown main window on an empty store: the memo as the user sees it.
class LogViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        FSandbox.WriteStore("");
        FWindow = std::make_unique<TfrmTrovask>();
        ShowAndActivate(*FWindow);
    }

    TGameSandbox FSandbox;
    std::unique_ptr<TfrmTrovask> FWindow; // made once the store is written
};

// The run's fill of the memo is one change. The user can select and copy the
// log but not change it, and Tab moves on rather than typing a tab.
TEST_F(LogViewTest, MemoIsFilledInOnePassAndOnlyReadByTheUser) {
    TLogView* memo = FWindow->memoResults;
    int rangeChanges = 0;
    QObject::connect(memo->verticalScrollBar(), &QScrollBar::rangeChanged, [&] { ++rangeChanges; });
    std::vector<std::string> lines{"", "**** LOG ****"};
    for (int i = 0; i < 100; ++i) lines.push_back("line " + std::to_string(i));
    FWindow->AddResultLines(lines);
    EXPECT_EQ(rangeChanges, 1);
    EXPECT_EQ(MemoLines(*FWindow), lines);

    const QString filled = memo->Text();
    FWindow->tsTrovask->setCurrentWidget(FWindow->tshtLog);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(memo, "note");
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo->Text(), filled);

    QApplication::clipboard()->clear();
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), filled);

    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_EQ(memo->Text(), filled);
    EXPECT_NE(QApplication::focusWidget(), memo) << "Tab did not move the focus on";
}

// A line break inside a line the memo is given starts a new line, as in a
// text: the second line shown, selected from its start to its end, is the
// part after the break.
TEST_F(LogViewTest, ALineBreakInsideALineStartsANewOne) {
    FWindow->AddResultLines({"one\ntwo", "three\n", "four"});
    EXPECT_EQ(MemoLines(*FWindow), std::vector<std::string>({"one", "two", "three", "", "four"}));
    FWindow->tsTrovask->setCurrentWidget(FWindow->tshtLog);
    QWidget* viewport = FWindow->memoResults->viewport();
    const QRect text = viewport->contentsRect();
    const int secondLine = text.top() + qRound(1.5 * QFontMetricsF(FWindow->memoResults->font()).lineSpacing());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(text.left(), secondLine));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(text.right(), secondLine));
    EXPECT_EQ(FWindow->memoResults->SelectedText(), QStringLiteral("two"));
}

// A part of the log selected by mouse, by a drag or by a click and a
// Shift+click, is what Ctrl+C copies, line breaks included.
TEST_F(LogViewTest, APartSelectedByMouseIsCopied) {
    const std::vector<std::string> lines{"alpha beta", "gamma delta", "epsilon"};
    struct TPlace {
        int Line, Column;
    };
    struct TCase {
        const char* Name;
        bool Drag; // else a click at From and a Shift+click at To
        TPlace From, To;
        const char* Copied;
    };
    const TCase cases[] = {
        {"within a line", true, {1, 2}, {1, 5}, "mma"},
        {"across a line break", true, {0, 6}, {1, 5}, "beta\ngamma"},
        {"backwards", true, {2, 3}, {1, 6}, "delta\neps"},
        {"below the last line", true, {2, 0}, {4, 0}, "epsilon\n"},
        {"a click and a Shift+click", false, {1, 6}, {2, 3}, "delta\neps"},
        {"a Shift+click before the click", false, {2, 3}, {0, 0}, "alpha beta\ngamma delta\neps"},
    };
    FWindow->AddResultLines(lines);
    FWindow->tsTrovask->setCurrentWidget(FWindow->tshtLog);
    TLogView* memo = FWindow->memoResults;
    QWidget* viewport = memo->viewport();
    const QRect text = viewport->contentsRect();
    const QFontMetricsF metrics(memo->font());
    // Before a character, halfway down its line.
    const auto at = [&](TPlace place) {
        const std::string shown = place.Line < static_cast<int>(lines.size()) ? lines[place.Line] : "";
        const QString before = QtText(shown).left(place.Column);
        return QPointF(text.left() + metrics.horizontalAdvance(before),
                       text.top() + (place.Line + 0.5) * metrics.lineSpacing())
            .toPoint();
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Drag) {
            QTest::mousePress(viewport, Qt::LeftButton, {}, at(c.From));
            QTest::mouseMove(viewport, at(c.To));
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(c.To));
        } else {
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at(c.From));
            QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, at(c.To));
        }
        QApplication::clipboard()->clear();
        QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(StdText(QApplication::clipboard()->text()), c.Copied);
        EXPECT_EQ(memo->SelectedText(), QApplication::clipboard()->text());
    }
}

// The memo's context menu copies only once something is selected, and selects all.
TEST_F(LogViewTest, MemoContextMenuSelectsAllAndCopies) {
    FWindow->AddResultLines({"alpha", "beta"});
    FWindow->tsTrovask->setCurrentWidget(FWindow->tshtLog);
    const QPoint inMemo = FWindow->memoResults->viewport()->mapTo(FWindow.get(), QPoint(20, 10));
    const auto openMenu = [&] {
        QTest::mouseClick(FWindow->windowHandle(), Qt::RightButton, {}, inMemo);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    };
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr) << "the context menu did not open";
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&Copy"));
    EXPECT_FALSE(menu->actions()[0]->isEnabled()) << "Copy with nothing selected";
    ClickMenuItem(menu, QStringLiteral("Select All"));

    QApplication::clipboard()->clear();
    menu = openMenu();
    ASSERT_NE(menu, nullptr) << "the context menu did not open again";
    ClickMenuItem(menu, QStringLiteral("&Copy"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha\nbeta\n"));
}

// A line of megabytes (a tool that prints its output without line breaks) is
// shown by its start, can be scrolled across, is selected within by mouse,
// and is still copied whole.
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
