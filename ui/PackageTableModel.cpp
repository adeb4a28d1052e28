#include "ui/PackageTableModel.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <algorithm>

#include "engine/PackageList.h"
#include "ui/QtText.h"

TPackageTableModel::TPackageTableModel() { FRows.ShowOn(this); }

TPackageTableModel::~TPackageTableModel() { FRows.ShowOn(nullptr); }

void TPackageTableModel::ShowIn(QAbstractItemView& view) {
    FView = &view;
    view.setModel(this);
    connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, this, &TPackageTableModel::FollowSelection);
}

void TPackageTableModel::FollowSelection(const QItemSelection& selected, const QItemSelection& deselected) {
    if (!FFollowingSelection) return;
    MarkSelected(deselected, false);
    MarkSelected(selected, true);
}

void TPackageTableModel::MarkSelected(const QItemSelection& ranges, bool selected) {
    for (const QItemSelectionRange& range : ranges)
        for (int row = range.top(); row <= range.bottom(); ++row) FRows.SetShownRowSelected(row, selected);
}

// A new export type changes the default destination shown beside it.
void TPackageTableModel::CellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    if (firstColumn <= ColumnIndex(TPackageColumn::ExportType))
        lastColumn = std::max(lastColumn, ColumnIndex(TPackageColumn::ExportTo));
    emit dataChanged(index(firstRow, firstColumn), index(lastRow, lastColumn));
}

// One layout change for all deleted rows: deleting them one by one would cost
// the view's selection, which keeps ranges of rows, time for every range at
// every deletion. The view's current row and scroll position follow the rows
// that stay. Its selection is dropped before the change and made again after
// it, in one go, from the rows' own flags: carried through the change, each
// selected row would be tracked on its own.
void TPackageTableModel::RowsRemoving() {
    QItemSelectionModel* selection = FView ? FView->selectionModel() : nullptr;
    FCurrentBeforeRemoval = selection ? selection->currentIndex() : QModelIndex();
    if (selection) {
        FFollowingSelection = false;
        selection->clearSelection();
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TPackageTableModel::RowsRemoved(const std::vector<int>& newRow) {
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& old : from) {
        const int row = newRow[static_cast<std::size_t>(old.row())];
        to.append(row < 0 ? QModelIndex() : index(row, old.column()));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    QItemSelectionModel* selection = FView ? FView->selectionModel() : nullptr;
    if (!selection) return;
    selection->select(SelectedRows(), QItemSelectionModel::Select);
    FFollowingSelection = true;

    // As when the view deletes a row itself: the current row moves to the
    // next row that stays, or the last one.
    const QModelIndex current = FCurrentBeforeRemoval;
    const int shown = FRows.ShownRows();
    if (current.isValid() && !selection->currentIndex().isValid() && shown > 0) {
        int next = 0;
        for (int row = 0; row < current.row(); ++row) next += newRow[static_cast<std::size_t>(row)] >= 0;
        selection->setCurrentIndex(index(std::min(next, shown - 1), current.column()), QItemSelectionModel::NoUpdate);
    }
}

void TPackageTableModel::RowsAdding(int first, int last) { beginInsertRows({}, first, last); }

void TPackageTableModel::RowsAdded() { endInsertRows(); }

QItemSelection TPackageTableModel::SelectedRows() const {
    QItemSelection rows;
    const int shown = FRows.ShownRows();
    for (int first = 0; first < shown; ++first) {
        if (!FRows.IsShownRowSelected(first)) continue;
        int last = first;
        while (last + 1 < shown && FRows.IsShownRowSelected(last + 1)) ++last;
        rows.select(index(first, 0), index(last, PackageColumnCount - 1));
        first = last;
    }
    return rows;
}

int TPackageTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRows.ShownRows(); }

int TPackageTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : PackageColumnCount;
}

// Each cell's tooltip holds its full text (the package file's path, the
// result's whole account), so that a text cut off at the column's width can
// still be read whole.
QVariant TPackageTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= FRows.ShownRows()) return {};
    const TPackageColumn column = ColumnAt(index.column());
    const std::string shownDefault = DefaultDestinationShown(index.row(), column);
    switch (role) {
        case Qt::DisplayRole:
            return QtText(shownDefault.empty() ? FRows.Text(index.row(), column) : shownDefault);
        case Qt::ForegroundRole:
            if (shownDefault.empty() || !FView) return {};
            return FView->palette().brush(QPalette::Disabled, QPalette::Text);
        case Qt::ToolTipRole: {
            const std::string& text = shownDefault.empty() ? FRows.FullText(index.row(), column) : shownDefault;
            return text.empty() ? QVariant() : QVariant(QtText(text));
        }
        default:
            return {};
    }
}

std::string TPackageTableModel::DefaultDestinationShown(int row, TPackageColumn column) const {
    if (!FInstallation || column != TPackageColumn::ExportTo || !FRows.Text(row, column).empty()) return {};
    return DefaultDestination(*FInstallation, PackageNameOf(FRows.Text(row, TPackageColumn::Package)),
                              FRows.Text(row, TPackageColumn::ExportType));
}

QVariant TPackageTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= PackageColumnCount)
        return {};
    return QString::fromLatin1(PackageColumns[section].Caption);
}
