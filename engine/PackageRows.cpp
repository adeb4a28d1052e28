/*
 * Keeps the rows in slots, with their selected and deleted states in a parallel vector, and tells
 * a display about changes in batches. A deletion marks its slot and enters it in a sorted list, so
 * slot numbers hold still until ShowChanges closes the gaps. Callers' indexes count live slots
 * alone; IndexOf and SlotOf convert between the two. Updates nest by a depth counter, and the
 * display hears nothing until it is back at zero. Functions taking a shown row use the slot
 * numbers the display last heard.
 */
#include "engine/PackageRows.h"

#include <algorithm>
#include <stdexcept>

int TPackageRows::TRow::Index() const { return FList.IndexOf(FSlot); }

bool TPackageRows::TRow::IsSelected() const { return FList.FStates[static_cast<std::size_t>(FSlot)].Selected; }

void TPackageRows::TRow::SetText(TPackageColumn column, const std::string& text) {
    FTexts.at(ColumnIndex(column)) = text;
    if (column == TPackageColumn::ExportTo) FExportToFilled = false;
    FList.CellChanged(FSlot, column);
}

void TPackageRows::TRow::FillExportTo(const std::string& destination) {
    SetText(TPackageColumn::ExportTo, destination);
    // Must follow SetText, which clears the mark for any new Export To text.
    FExportToFilled = true;
}

void TPackageRows::TRow::SetFilePath(const std::string& path) {
    FFilePath = path;
    // The path has no column of its own; FullText gives it for Package, so that cell is reported
    // as changed.
    FList.CellChanged(FSlot, TPackageColumn::Package);
}

void TPackageRows::TRow::SetResult(const std::string& text, const std::string& fullText) {
    // Stored before SetText, which may notify the display at once: a display asking for the full
    // text then would otherwise get the previous account.
    FResultFullText = fullText;
    SetText(TPackageColumn::Result, text);
}

TPackageRows::TPackageRows() = default;

TPackageRows::~TPackageRows() = default;

int TPackageRows::Count() const { return static_cast<int>(FSlots.size() - FDeletedSlots.size()); }

IPackageRow& TPackageRows::Add() {
    // Rows are held by pointer, so a reference to one stays good when the vector grows or the
    // slots are renumbered.
    FSlots.push_back(std::make_unique<TRow>(*this, static_cast<int>(FSlots.size())));
    FStates.emplace_back();
    TRow& row = *FSlots.back();
    ShowChanges();
    return row;
}

IPackageRow& TPackageRows::Item(int index) {
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return *FSlots[static_cast<std::size_t>(SlotOf(index))];
}

void TPackageRows::Delete(int index) {
    const int slot = static_cast<TRow&>(Item(index)).FSlot;
    TSlotState& state = FStates[static_cast<std::size_t>(slot)];
    // FSelCount covers live rows only, so it is lowered before the state that tells of the
    // selection is overwritten.
    if (state.Selected) --FSelCount;
    state = {false, true};
    // Walks delete top to bottom, so the slot nearly always goes at the end.
    FDeletedSlots.insert(std::lower_bound(FDeletedSlots.begin(), FDeletedSlots.end(), slot), slot);
    // Outside an update this destroys the row object at once; inside one the object lasts until
    // the outermost EndUpdate.
    ShowChanges();
}

int TPackageRows::SelCount() const { return FSelCount; }

IPackageRow* TPackageRows::Selected() { return FirstFrom(0, true); }

IPackageRow* TPackageRows::GetNextItem(const IPackageRow& start, bool selectedOnly) {
    // Goes by slot, not index, so the search also works from a row already marked as deleted in an
    // open update.
    return FirstFrom(static_cast<const TRow&>(start).FSlot + 1, selectedOnly);
}

TPackageRows::TRow* TPackageRows::FirstFrom(int slot, bool selectedOnly) const {
    for (auto i = static_cast<std::size_t>(slot); i < FStates.size(); ++i) {
        if (!FStates[i].Deleted && (!selectedOnly || FStates[i].Selected)) return FSlots[i].get();
    }
    return nullptr;
}

void TPackageRows::BeginUpdate() { ++FUpdateDepth; }

void TPackageRows::EndUpdate() {
    if (FUpdateDepth > 0) --FUpdateDepth;
    ShowChanges();
}

const std::string& TPackageRows::Text(int shownRow, TPackageColumn column) const {
    // The limit is what the display has been told, not the number of slots: with 3 rows shown and
    // 2 added in an open update, row 3 is still refused.
    if (shownRow < 0 || shownRow >= FShownRows) throw std::out_of_range("no shown row " + std::to_string(shownRow));
    return FSlots[static_cast<std::size_t>(shownRow)]->FTexts.at(ColumnIndex(column));
}

const std::string& TPackageRows::FullText(int shownRow, TPackageColumn column) const {
    const std::string& text = Text(shownRow, column);
    const TRow& row = *FSlots[static_cast<std::size_t>(shownRow)];
    if (column == TPackageColumn::Package && !row.FFilePath.empty()) return row.FFilePath;
    if (column == TPackageColumn::Result) return row.FResultFullText;
    return text;
}

bool TPackageRows::IsShownRowSelected(int shownRow) const {
    return shownRow >= 0 && shownRow < FShownRows && FStates[static_cast<std::size_t>(shownRow)].Selected;
}

void TPackageRows::SetShownRowSelected(int shownRow, bool selected) {
    if (shownRow < 0 || shownRow >= FShownRows) return;
    TSlotState& state = FStates[static_cast<std::size_t>(shownRow)];
    // A row deleted in an open update is still on display; selecting it again would count a row
    // that is gone. An unchanged state returns too, or FSelCount would drift.
    if (state.Deleted || state.Selected == selected) return;
    state.Selected = selected;
    FSelCount += selected ? 1 : -1;
}

// A walk deletes top to bottom, so the row asked about nearly always stands
// after every deleted slot: that case costs no search.
int TPackageRows::IndexOf(int slot) const {
    if (FDeletedSlots.empty() || FDeletedSlots.back() < slot) return slot - static_cast<int>(FDeletedSlots.size());
    // With slots 1 and 4 deleted, slot 3 has one deleted slot before it and so index 2.
    const auto deletedBefore =
        std::lower_bound(FDeletedSlots.begin(), FDeletedSlots.end(), slot) - FDeletedSlots.begin();
    return slot - static_cast<int>(deletedBefore);
}

// The slot of the live row with this index: the index plus the deleted slots
// before it, which are those with at most `index` live slots before them. The
// deleted slot j (counting from 0) has FDeletedSlots[j] - j live slots before it.
int TPackageRows::SlotOf(int index) const {
    const auto deleted = static_cast<int>(FDeletedSlots.size());
    if (deleted == 0 || FDeletedSlots.back() - (deleted - 1) <= index) return index + deleted;
    std::size_t low = 0, high = FDeletedSlots.size();
    // The live slots before a deleted one never get fewer along the sorted list, so halving works.
    // With slots 1 and 4 deleted they are 1 and 3: index 2 passes the first alone and gives slot
    // 3, while index 3 passes both and took the short way above to slot 5.
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (FDeletedSlots[middle] - static_cast<int>(middle) <= index)
            low = middle + 1;
        else
            high = middle;
    }
    return index + static_cast<int>(low);
}

void TPackageRows::CellChanged(int slot, TPackageColumn changed) {
    const int column = ColumnIndex(changed);
    // A first row above the last means that no change is noted yet.
    if (FChangedFirstRow > FChangedLastRow) {
        FChangedFirstRow = FChangedLastRow = slot;
        FChangedFirstColumn = FChangedLastColumn = column;
    } else {
        // One rectangle covers all changes: row 2 column 0 and row 7 column 2 are reported as rows
        // 2 to 7, columns 0 to 2.
        FChangedFirstRow = std::min(FChangedFirstRow, slot);
        FChangedLastRow = std::max(FChangedLastRow, slot);
        FChangedFirstColumn = std::min(FChangedFirstColumn, column);
        FChangedLastColumn = std::max(FChangedLastColumn, column);
    }
    ShowChanges();
}

// In this order, because each step renumbers what the next one sees: cells
// changed in the rows the display knows, deleted rows gone, added rows shown.
void TPackageRows::ShowChanges() {
    if (FUpdateDepth > 0) return;
    ShowChangedCells();
    RemoveDeletedSlots();
    ShowAddedRows();
}

void TPackageRows::ShowChangedCells() {
    // Rows not yet shown are cut off here, as ShowAddedRows announces them whole. With no change
    // noted, 0 to -1 is empty and no call is made.
    const int lastRow = std::min(FChangedLastRow, FShownRows - 1);
    if (FDisplay && FChangedFirstRow <= lastRow)
        FDisplay->CellsChanged(FChangedFirstRow, lastRow, FChangedFirstColumn, FChangedLastColumn);
    FChangedFirstRow = 0;
    FChangedLastRow = -1;
}

// One removal for all deleted rows, so that a display pays once however many left.
void TPackageRows::RemoveDeletedSlots() {
    if (FDeletedSlots.empty()) return;
    if (FDisplay) FDisplay->RowsRemoving();
    // Maps old slots to new ones, -1 for a deleted row: with slot 1 of 4 deleted it reads 0, -1,
    // 1, 2.
    std::vector<int> newSlot(FSlots.size(), -1);
    int kept = 0, keptShown = 0;
    for (std::size_t slot = 0; slot < FSlots.size(); ++slot) {
        if (FStates[slot].Deleted) continue;
        newSlot[slot] = kept;
        FSlots[slot]->FSlot = kept;
        // Rows added in the same update are kept but not counted as shown, so that ShowAddedRows
        // still finds them: 3 shown, one of these deleted and 2 added leave 2 shown of 4 slots.
        if (static_cast<int>(slot) < FShownRows) ++keptShown;
        FStates[static_cast<std::size_t>(kept)] = FStates[slot];
        // Up to the first deleted slot this moves a pointer onto itself, which unique_ptr
        // withstands.
        FSlots[static_cast<std::size_t>(kept++)] = std::move(FSlots[slot]);
    }
    FSlots.resize(static_cast<std::size_t>(kept));
    FStates.resize(static_cast<std::size_t>(kept));
    FDeletedSlots.clear();
    FShownRows = keptShown;
    if (FDisplay) FDisplay->RowsRemoved(newSlot);
}

void TPackageRows::ShowAddedRows() {
    const int rows = static_cast<int>(FSlots.size());
    if (rows <= FShownRows) return;
    if (FDisplay) FDisplay->RowsAdding(FShownRows, rows - 1);
    // Raised between the two calls, so the new rows can be read through Text by the time RowsAdded
    // runs, but not during RowsAdding.
    FShownRows = rows;
    if (FDisplay) FDisplay->RowsAdded();
}
