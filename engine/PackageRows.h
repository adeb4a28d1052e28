#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/PackageColumns.h"
#include "engine/PackageRowList.h"

// What a display of the rows is told when changes reach it. Rows are
// numbered as the display knows them: changes made inside an update keep
// that numbering until the update ends.
class IPackageRowsDisplay {
public:
    // Texts changed in the block of rows [firstRow, lastRow] by columns [firstColumn, lastColumn].
    virtual void CellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) = 0;
    // Deleted rows leave all at once. newRow holds each row's number after
    // the removal, or -1 for a row that left.
    virtual void RowsRemoving() = 0;
    virtual void RowsRemoved(const std::vector<int>& newRow) = 0;
    // Rows [first, last] join at the end.
    virtual void RowsAdding(int first, int last) = 0;
    virtual void RowsAdded() = 0;

protected:
    ~IPackageRowsDisplay() = default;
};

// The package rows, in order, each with its column texts kept as the
// program's own bytes and the user's selection flag. A walk over the rows
// costs time in proportion to the list's length, and a row's index, or the
// row at an index, a logarithm of it: a deleted row keeps its slot, so that
// the rows after it need no renumbering, until the display is told.
//
// Changes reach the display when they are made or, between BeginUpdate and
// EndUpdate, all at once at the end, in this order: changed cells, deleted
// rows, added rows.
class TPackageRows : public IPackageList {
public:
    class TRow;

    TPackageRows();
    ~TPackageRows() override;
    TPackageRows(const TPackageRows&) = delete;
    TPackageRows& operator=(const TPackageRows&) = delete;

    // The display told of every change from now on; none: no one is told.
    void ShowOn(IPackageRowsDisplay* display) { FDisplay = display; }

    int Count() const override;
    IPackageRow& Add() override;
    IPackageRow& Item(int index) override;
    void Delete(int index) override;
    int SelCount() const override;
    IPackageRow* Selected() override;
    IPackageRow* GetNextItem(const IPackageRow& start, bool selectedOnly) override;
    void BeginUpdate() override;
    void EndUpdate() override;

    // The rows as the display knows them: how many, their texts, their flags.
    int ShownRows() const { return FShownRows; }
    const std::string& Text(int shownRow, TPackageColumn column) const;
    // The full text behind a shown cell: the file's path for the Package, the
    // whole account for the Result, else the cell's own text.
    const std::string& FullText(int shownRow, TPackageColumn column) const;
    bool IsShownRowSelected(int shownRow) const;
    // The user selects or deselects a shown row; a deleted row stays as it is.
    void SetShownRowSelected(int shownRow, bool selected);

private:
    friend class TRow;

    void CellChanged(int slot, TPackageColumn column);
    // Tells the display what changed since it was last told, unless an update is open.
    void ShowChanges();
    void ShowChangedCells();
    void RemoveDeletedSlots();
    void ShowAddedRows();
    // A live row's index from its slot, and back.
    int IndexOf(int slot) const;
    int SlotOf(int index) const;
    TRow* FirstFrom(int slot, bool selectedOnly) const;

    // A slot's flags, apart from its row, so that walks skip rows without touching them.
    struct TSlotState {
        bool Selected = false;
        bool Deleted = false;
    };

    IPackageRowsDisplay* FDisplay = nullptr;
    std::vector<std::unique_ptr<TRow>> FSlots;
    std::vector<TSlotState> FStates; // one per slot
    std::vector<int> FDeletedSlots;  // ascending; emptied when the display is told
    int FShownRows = 0;              // the rows the display knows of: the first slots
    int FSelCount = 0;
    int FUpdateDepth = 0;
    // The block of cells changed since the display was last told; empty when first > last.
    int FChangedFirstRow = 0, FChangedLastRow = -1, FChangedFirstColumn = 0, FChangedLastColumn = -1;
};

// One row: its text in each column.
class TPackageRows::TRow : public IPackageRow {
public:
    TRow(TPackageRows& list, int slot) : FList(list), FSlot(slot) {}

    int Index() const override;
    bool IsSelected() const override;
    std::string Text(TPackageColumn column) const override { return FTexts.at(ColumnIndex(column)); }
    void SetText(TPackageColumn column, const std::string& text) override;
    void FillExportTo(const std::string& destination) override;
    bool ExportToFilled() const override { return FExportToFilled; }
    std::string FilePath() const override { return FFilePath; }
    void SetFilePath(const std::string& path) override;
    void SetResult(const std::string& text, const std::string& fullText) override;

private:
    friend class TPackageRows;
    TPackageRows& FList;
    int FSlot;
    std::array<std::string, PackageColumnCount> FTexts;
    std::string FFilePath;
    std::string FResultFullText;
    bool FExportToFilled = false;
};
