#pragma once

#include <QAbstractTableModel>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/PackageListView.h"

class QAbstractItemView;
class QItemSelection;

// The package list of the list view: the rows, in order, each with its three
// texts kept as the program's own bytes and the user's selection flag, shown
// by the view through this model. A walk over the rows costs time in
// proportion to the list's length, and a row's index, or the row at an index,
// a logarithm of it: a deleted row keeps its slot, so that the rows after it
// need no renumbering, until the view is told of the change.
//
// Changes reach the view when they are made or, between BeginUpdate and
// EndUpdate, all at once at the end: deleted rows then leave in one layout
// change that keeps the others' selection, and changed cells are repainted
// as one block.
class TPackageTableModel : public QAbstractTableModel, public IPackageList {
    Q_OBJECT
public:
    class TRow;

    TPackageTableModel();
    ~TPackageTableModel() override;

    // Becomes the view's model and follows the user's selection in it.
    void ShowIn(QAbstractItemView& view);

    int Count() const override;
    IPackageRow& Add() override;
    IPackageRow& Item(int index) override;
    void Delete(int index) override;
    int SelCount() const override;
    IPackageRow* Selected() override;
    IPackageRow* GetNextItem(const IPackageRow& start, bool selectedOnly) override;
    void BeginUpdate() override;
    void EndUpdate() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    friend class TRow;

    void FollowSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void MarkSelected(const QItemSelection& ranges, bool selected);
    void CellChanged(int slot, int column);
    // Tells the view what changed since it was last told, unless an update is open.
    void ShowChanges();
    void ShowChangedCells();
    void RemoveDeletedSlots();
    // The shown rows whose flag is set, as runs of whole rows.
    QItemSelection SelectedRows() const;
    void ShowAddedRows();
    // A live row's index from its slot, and back.
    int IndexOf(int slot) const;
    int SlotOf(int index) const;
    const TRow* FirstFrom(int slot, bool selectedOnly) const;

    // A slot's flags, apart from its row, so that walks skip rows without touching them.
    struct TSlotState {
        bool Selected = false;
        bool Deleted = false;
    };

    QAbstractItemView* FView = nullptr;
    std::vector<std::unique_ptr<TRow>> FSlots;
    std::vector<TSlotState> FStates; // one per slot
    std::vector<int> FDeletedSlots; // ascending; emptied when the view is told
    int FShownRows = 0;             // the rows the view knows of: the first slots
    int FSelCount = 0;
    int FUpdateDepth = 0;
    bool FFollowingSelection = true; // off while the view's selection is made again from the flags
    // The block of cells changed since the view was last told; empty when first > last.
    int FChangedFirstRow = 0, FChangedLastRow = -1, FChangedFirstColumn = 0, FChangedLastColumn = -1;
};

// One row: caption Package (column 0), sub-items Export Type and Export To.
class TPackageTableModel::TRow : public IPackageRow {
public:
    TRow(TPackageTableModel& list, int slot) : FList(list), FSlot(slot) {}

    int Index() const override;
    bool IsSelected() const override;
    std::string Caption() const override { return FTexts[0]; }
    void SetCaption(const std::string& caption) override { SetText(0, caption); }
    std::string SubItem(int index) const override { return FTexts.at(1 + index); }
    void SetSubItem(int index, const std::string& text) override { SetText(1 + index, text); }
    void AddSubItem(const std::string& text) override { SetText(1 + FSubItemCount++, text); }

private:
    friend class TPackageTableModel;
    void SetText(int column, const std::string& text);

    TPackageTableModel& FList;
    int FSlot;
    std::array<std::string, 3> FTexts;
    int FSubItemCount = 0;
};
