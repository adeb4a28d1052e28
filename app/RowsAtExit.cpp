/*
 * Finds the package list inside the main window by its object name and writes two of its columns
 * to a file, reading them through the view's model.
 */
#include "app/RowsAtExit.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QTreeView>

namespace {

// The column whose header reads caption; -1 when none does.
int ColumnOf(const QAbstractItemModel& model, const QString& caption) {
    for (int column = 0; column < model.columnCount(); ++column)
        if (model.headerData(column, Qt::Horizontal).toString() == caption) return column;
    return -1;
}

} // namespace

void WriteRowsAtExit(const QWidget& mainWindow, const QString& fileName) {
    const auto* list = mainWindow.findChild<QTreeView*>(QStringLiteral("lvPackages"));
    QFile file(fileName);
    // The list and model are tested before the file is opened, so without them an existing file
    // keeps its contents.
    if (!list || !list->model() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    const QAbstractItemModel& model = *list->model();
    const int package = ColumnOf(model, QStringLiteral("Package"));
    const int result = ColumnOf(model, QStringLiteral("Result"));
    for (int row = 0; row < model.rowCount(); ++row) {
        // A column not found is -1, which gives an invalid index and so an empty cell; the tab is
        // still written.
        const QString line = model.index(row, package).data().toString() + QLatin1Char('\t') +
                             model.index(row, result).data().toString() + QLatin1Char('\n');
        file.write(line.toLocal8Bit());
    }
}
