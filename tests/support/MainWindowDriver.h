#pragma once

// Drives the main window as a user would, for the widget tests: rows added
// through the file dialog seam, rows selected by mouse, the list's pop-up
// menu opened by a right click. Header-only so the support library stays
// free of Qt.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ui/QtText.h"
#include "ui/MainWindow.h"

// The memo's lines: each line the program adds ends in a line break.
inline std::vector<std::string> MemoLines(const TfrmTrovask& window) {
    std::vector<std::string> lines;
    const QString text = window.memoResults->Text();
    if (text.isEmpty()) return lines;
    const QStringList parts = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i == parts.size() - 1 && parts[i].isEmpty()) break;
        lines.push_back(StdText(parts[i]));
    }
    return lines;
}

// One row as the list view shows it; a greyed default in Export To, which the
// row does not hold yet, reads as empty.
struct TShownRow {
    std::string Package, ExportType, ExportTo;
    bool Selected;
    bool operator==(const TShownRow& other) const {
        return Package == other.Package && ExportType == other.ExportType && ExportTo == other.ExportTo &&
               Selected == other.Selected;
    }
};

inline void PrintTo(const TShownRow& row, std::ostream* out) {
    *out << "{" << row.Package << ", " << row.ExportType << ", " << row.ExportTo << ", "
         << (row.Selected ? "selected" : "unselected") << "}";
}

inline std::vector<TShownRow> ShownRows(const TfrmTrovask& window) {
    std::vector<TShownRow> rows;
    const QAbstractItemModel* model = window.lvPackages->model();
    const auto text = [model](int row, int column) { return StdText(model->index(row, column).data().toString()); };
    const auto greyed = [model](int row, int column) {
        return model->index(row, column).data(Qt::ForegroundRole).isValid();
    };
    for (int row = 0; row < model->rowCount(); ++row) {
        const bool selected = window.lvPackages->selectionModel()->isRowSelected(row);
        rows.push_back({text(row, 0), text(row, 1), greyed(row, 2) ? "" : text(row, 2), selected});
    }
    return rows;
}

inline void ShowAndActivate(TfrmTrovask& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Adds rows as if the user chose these files in the dialog.
inline void AddPackages(TfrmTrovask& window, const std::vector<std::string>& files) {
    window.SetOpenPackageDialog([files](const std::string&, std::vector<std::string>& chosen) {
        chosen = files;
        return true;
    });
    QTest::mouseClick(window.btnOpenPackage, Qt::LeftButton);
}

inline QPoint RowCenter(const TfrmTrovask& window, int row) {
    return window.lvPackages->visualRect(window.lvPackages->model()->index(row, 0)).center();
}

// Selects exactly these rows (counting from 0) by mouse: a click below the
// rows clears the selection, a Ctrl+click adds each row.
inline void SelectRows(TfrmTrovask& window, const std::vector<int>& rows) {
    QWidget* viewport = window.lvPackages->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(5, viewport->height() - 3));
    for (int row : rows) QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, RowCenter(window, row));
}

// A right click on the list, through the window system as a user's would go.
// Returns the pop-up menu it opened, or none.
inline QMenu* RightClickList(TfrmTrovask& window) {
    QWidget* viewport = window.lvPackages->viewport();
    const QPoint at = viewport->mapTo(&window, QPoint(20, viewport->height() - 3));
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, at);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Clicks the item with this caption on an open menu.
inline void ClickMenuItem(QMenu* menu, const QString& caption) {
    for (QAction* action : menu->actions()) {
        if (action->text() == caption) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    ADD_FAILURE() << "no menu item " << caption.toStdString();
}

// Picks the item with this caption on an open menu with the keyboard: the
// item is highlighted, then Enter chooses it (or opens its submenu).
inline void ChooseMenuItemByKey(QMenu* menu, const QString& caption) {
    for (QAction* action : menu->actions()) {
        if (action->text() == caption) {
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    }
    ADD_FAILURE() << "no menu item " << caption.toStdString();
}

// Right-clicks the list and follows the captions through the pop-up menu and
// its submenus. The items are chosen with the keyboard, so that a command
// that opens a modal window leaves no mouse click half done behind it.
inline void ChoosePopupItem(TfrmTrovask& window, std::initializer_list<const char*> path) {
    QMenu* menu = RightClickList(window);
    ASSERT_NE(menu, nullptr) << "the pop-up menu did not open";
    for (const char* caption : path) {
        ASSERT_NE(menu, nullptr) << "no submenu opened before " << caption;
        ChooseMenuItemByKey(menu, QString::fromUtf8(caption));
        QMenu* next = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        menu = next != menu ? next : nullptr;
    }
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu is still open";
}

// Opens a main menu and clicks one of its items, as a user would.
inline void ChooseMainMenuItem(TfrmTrovask& window, const QString& menu, const QString& item) {
    QMenuBar* bar = window.mmTrovask;
    for (QAction* action : bar->actions()) {
        if (action->text() != menu) continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(open, nullptr) << "the menu did not open";
        ClickMenuItem(open, item);
        return;
    }
    ADD_FAILURE() << "no menu " << menu.toStdString();
}
