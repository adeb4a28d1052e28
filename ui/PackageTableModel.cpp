#include "ui/PackageTableModel.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <algorithm>
#include <stdexcept>

#include "ui/QtText.h"

namespace {
const char* const ColumnCaptions[] = {"Package", "Export Type", "Export To"};
constexpr int ColumnCount = 3;
} // namespace

int TPackageTableModel::TRow::Index() const { return FList.IndexOf(FSlot); }

bool TPackageTableModel::TRow::IsSelected() const { return FList.FStates[static_cast<std::size_t>(FSlot)].Selected; }

void TPackageTableModel::TRow::SetText(int column, const std::string& text) {
    FTexts.at(column) = text;
    FList.CellChanged(FSlot, column);
}

TPackageTableModel::TPackageTableModel() = default;

TPackageTableModel::~TPackageTableModel() = default;

void TPackageTableModel::ShowIn(QAbstractItemView& view) {
    FView = &view;
    view.setModel(this);
    connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, this, &TPackageTableModel::FollowSelection);
}

int TPackageTableModel::Count() const { return static_cast<int>(FSlots.size() - FDeletedSlots.size()); }

IPackageRow& TPackageTableModel::Add() {
    FSlots.push_back(std::make_unique<TRow>(*this, static_cast<int>(FSlots.size())));
    FStates.emplace_back();
    TRow& row = *FSlots.back();
    ShowChanges();
    return row;
}

IPackageRow& TPackageTableModel::Item(int index) {
    if (index < 0 || index >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return *FSlots[SlotOf(index)];
}

void TPackageTableModel::Delete(int index) {
    const int slot = static_cast<TRow&>(Item(index)).FSlot;
    TSlotState& state = FStates[static_cast<std::size_t>(slot)];
    if (state.Selected) --FSelCount;
    state = {false, true};
    // Walks delete top to bottom, so the slot nearly always goes at the end.
    FDeletedSlots.insert(std::lower_bound(FDeletedSlots.begin(), FDeletedSlots.end(), slot), slot);
    ShowChanges();
}

int TPackageTableModel::SelCount() const { return FSelCount; }

IPackageRow* TPackageTableModel::Selected() { return const_cast<TRow*>(FirstFrom(0, true)); }

IPackageRow* TPackageTableModel::GetNextItem(const IPackageRow& start, bool selectedOnly) {
    return const_cast<TRow*>(FirstFrom(static_cast<const TRow&>(start).FSlot + 1, selectedOnly));
}

const TPackageTableModel::TRow* TPackageTableModel::FirstFrom(int slot, bool selectedOnly) const {
    for (auto i = static_cast<std::size_t>(slot); i < FStates.size(); ++i) {
        if (!FStates[i].Deleted && (!selectedOnly || FStates[i].Selected)) return FSlots[i].get();
    }
    return nullptr;
}

void TPackageTableModel::BeginUpdate() { ++FUpdateDepth; }

void TPackageTableModel::EndUpdate() {
    if (FUpdateDepth > 0) --FUpdateDepth;
    ShowChanges();
}

// A walk deletes top to bottom, so the row asked about nearly always stands
// after every deleted slot: that case costs no search.
int TPackageTableModel::IndexOf(int slot) const {
    if (FDeletedSlots.empty() || FDeletedSlots.back() < slot) return slot - static_cast<int>(FDeletedSlots.size());
    const auto deletedBefore = std::lower_bound(FDeletedSlots.begin(), FDeletedSlots.end(), slot) - FDeletedSlots.begin();
    return slot - static_cast<int>(deletedBefore);
}

// The slot of the live row with this index: the index plus the deleted slots
// before it, which are those with at most `index` live slots before them. The
// deleted slot j (counting from 0) has FDeletedSlots[j] - j live slots before it.
int TPackageTableModel::SlotOf(int index) const {
    const auto deleted = static_cast<int>(FDeletedSlots.size());
    if (deleted == 0 || FDeletedSlots.back() - (deleted - 1) <= index) return index + deleted;
    std::size_t low = 0, high = FDeletedSlots.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (FDeletedSlots[middle] - static_cast<int>(middle) <= index)
            low = middle + 1;
        else
            high = middle;
    }
    return index + static_cast<int>(low);
}

void TPackageTableModel::FollowSelection(const QItemSelection& selected, const QItemSelection& deselected) {
    if (!FFollowingSelection) return;
    MarkSelected(deselected, false);
    MarkSelected(selected, true);
}

void TPackageTableModel::MarkSelected(const QItemSelection& ranges, bool selected) {
    for (const QItemSelectionRange& range : ranges) {
        for (int slot = range.top(); slot <= range.bottom() && slot < FShownRows; ++slot) {
            TSlotState& state = FStates[static_cast<std::size_t>(slot)];
            if (state.Deleted || state.Selected == selected) continue;
            state.Selected = selected;
            FSelCount += selected ? 1 : -1;
        }
    }
}

void TPackageTableModel::CellChanged(int slot, int column) {
    if (FChangedFirstRow > FChangedLastRow) {
        FChangedFirstRow = FChangedLastRow = slot;
        FChangedFirstColumn = FChangedLastColumn = column;
    } else {
        FChangedFirstRow = std::min(FChangedFirstRow, slot);
        FChangedLastRow = std::max(FChangedLastRow, slot);
        FChangedFirstColumn = std::min(FChangedFirstColumn, column);
        FChangedLastColumn = std::max(FChangedLastColumn, column);
    }
    ShowChanges();
}

// In this order, because each step renumbers what the next one sees: cells
// changed in the rows the view knows, deleted rows gone, added rows shown.
void TPackageTableModel::ShowChanges() {
    if (FUpdateDepth > 0) return;
    ShowChangedCells();
    RemoveDeletedSlots();
    ShowAddedRows();
}

void TPackageTableModel::ShowChangedCells() {
    const int lastRow = std::min(FChangedLastRow, FShownRows - 1);
    if (FChangedFirstRow <= lastRow)
        emit dataChanged(index(FChangedFirstRow, FChangedFirstColumn), index(lastRow, FChangedLastColumn));
    FChangedFirstRow = 0;
    FChangedLastRow = -1;
}

// One layout change for all deleted rows: deleting them one by one would cost
// the view's selection, which keeps ranges of rows, time for every range at
// every deletion. The view's current row and scroll position follow the rows
// that stay. Its selection is dropped before the change and made again after
// it, in one go, from the rows' own flags: carried through the change, each
// selected row would be tracked on its own.
void TPackageTableModel::RemoveDeletedSlots() {
    if (FDeletedSlots.empty()) return;
    QItemSelectionModel* selection = FView ? FView->selectionModel() : nullptr;
    const QModelIndex current = selection ? selection->currentIndex() : QModelIndex();
    if (selection) {
        FFollowingSelection = false;
        selection->clearSelection();
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    std::vector<int> newSlot(FSlots.size(), -1);
    int kept = 0, keptShown = 0;
    for (std::size_t slot = 0; slot < FSlots.size(); ++slot) {
        if (FStates[slot].Deleted) continue;
        newSlot[slot] = kept;
        FSlots[slot]->FSlot = kept;
        if (static_cast<int>(slot) < FShownRows) ++keptShown;
        FStates[static_cast<std::size_t>(kept)] = FStates[slot];
        FSlots[static_cast<std::size_t>(kept++)] = std::move(FSlots[slot]);
    }
    FSlots.resize(static_cast<std::size_t>(kept));
    FStates.resize(static_cast<std::size_t>(kept));
    FDeletedSlots.clear();
    FShownRows = keptShown;

    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& old : from) {
        const int row = newSlot[static_cast<std::size_t>(old.row())];
        to.append(row < 0 ? QModelIndex() : index(row, old.column()));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (selection) {
        selection->select(SelectedRows(), QItemSelectionModel::Select);
        FFollowingSelection = true;
    }

    // As when the view deletes a row itself: the current row moves to the
    // next row that stays, or the last one.
    if (current.isValid() && !selection->currentIndex().isValid() && FShownRows > 0) {
        int next = 0;
        for (int slot = 0; slot < current.row(); ++slot) next += newSlot[static_cast<std::size_t>(slot)] >= 0;
        selection->setCurrentIndex(index(std::min(next, FShownRows - 1), current.column()),
                                   QItemSelectionModel::NoUpdate);
    }
}

QItemSelection TPackageTableModel::SelectedRows() const {
    QItemSelection rows;
    for (int first = 0; first < FShownRows; ++first) {
        if (!FStates[static_cast<std::size_t>(first)].Selected) continue;
        int last = first;
        while (last + 1 < FShownRows && FStates[static_cast<std::size_t>(last + 1)].Selected) ++last;
        rows.select(index(first, 0), index(last, ColumnCount - 1));
        first = last;
    }
    return rows;
}

void TPackageTableModel::ShowAddedRows() {
    const int rows = static_cast<int>(FSlots.size());
    if (rows <= FShownRows) return;
    beginInsertRows({}, FShownRows, rows - 1);
    FShownRows = rows;
    endInsertRows();
}

int TPackageTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FShownRows; }

int TPackageTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// Each cell's text is also its tooltip, so that a text cut off at the
// column's fixed width can still be read whole.
QVariant TPackageTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= FShownRows || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const std::string& text = FSlots[static_cast<std::size_t>(index.row())]->FTexts.at(index.column());
    if (text.empty() && role == Qt::ToolTipRole) return {};
    return QtText(text);
}

QVariant TPackageTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return {};
    return QString::fromLatin1(ColumnCaptions[section]);
}
