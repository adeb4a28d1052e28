/*
 * Turns a row's index into its slot by rank search and back by prefix sum, so a deletion renumbers
 * later rows without touching them. A slot is also the row's position in both counts, which is why
 * Add extends FSlots, FLive and FSelected together and Delete leaves an empty slot behind.
 * Selection changes pass through the row's flag setter, which keeps FSelected in step. Index
 * lookups throw when out of range, while Selected and GetNextItem return null when no row
 * qualifies.
 */
#include "tests/support/MemoryPackageList.h"

#include <stdexcept>

void TFenwickCounts::Append(int value) {
    if (FTree.empty()) FTree.push_back(0);
    const int node = static_cast<int>(FTree.size());
    // A node covers (node - lowbit, node]: the value plus its child nodes
    // node-1, node-2, node-4, ... below the lowbit, amortised O(1) in all.
    int sum = value;
    // For node 4 this adds nodes 3 and 2: appending 1, 0, 1, 1 gives the nodes 1, 1, 1, 3.
    for (int step = 1; step < (node & -node); step *= 2) sum += FTree[node - step];
    FTree.push_back(sum);
    FTotal += value;
}

void TFenwickCounts::Add(int position, int delta) {
    // Climbs through the nodes whose range includes the position: with four entries, position 2
    // changes nodes 3 and 4.
    for (int node = position + 1; node < static_cast<int>(FTree.size()); node += node & -node) FTree[node] += delta;
    FTotal += delta;
}

int TFenwickCounts::PrefixSum(int end) const {
    int sum = 0;
    for (int node = end; node > 0; node -= node & -node) sum += FTree[node];
    return sum;
}

// Descends by halving steps and passes a node only while its sum is below the remaining rank,
// which needs counts that are never negative. With counts 1, 0, 1, 1 and rank 2, node 4 (sum 3) is
// refused, node 2 (sum 1) is passed leaving rank 1, and node 3 (sum 1) is refused, so the answer
// is position 2.
int TFenwickCounts::FindByRank(int rank) const {
    if (rank < 1 || rank > FTotal) return -1;
    const int size = static_cast<int>(FTree.size()) - 1;
    int step = 1;
    while (step * 2 <= size) step *= 2;
    int node = 0;
    for (; step > 0; step /= 2) {
        if (node + step <= size && FTree[node + step] < rank) {
            node += step;
            rank -= FTree[node];
        }
    }
    return node; // the 1-based node just after `node` is position `node`
}

class TMemoryPackageList::TRow : public IPackageRow {
public:
    TRow(TMemoryPackageList& owner, int slot) : FOwner(owner), FSlot(slot) { FSubItems.reserve(2); }

    // The live rows before this slot: with slot 1 deleted, the row in slot 3 has index 2.
    int Index() const override { return FOwner.FLive.PrefixSum(FSlot); }
    bool IsSelected() const override { return FSelectedFlag; }
    std::string Caption() const override { return FCaption; }
    void SetCaption(const std::string& caption) override { FCaption = caption; }
    std::string SubItem(int index) const override { return FSubItems.at(static_cast<std::size_t>(index)); }
    void SetSubItem(int index, const std::string& text) override {
        // Replaces existing text only; an index that AddSubItem has not yet filled throws
        // std::out_of_range.
        FSubItems.at(static_cast<std::size_t>(index)) = text;
    }
    void AddSubItem(const std::string& text) override { FSubItems.push_back(text); }

    int Slot() const { return FSlot; }
    bool BelongsTo(const TMemoryPackageList& list) const { return &FOwner == &list; }
    void SetSelectedFlag(bool selected) {
        // A repeated setting must not reach the count, or one row would count as two selected.
        if (selected == FSelectedFlag) return;
        FSelectedFlag = selected;
        FOwner.FSelected.Add(FSlot, selected ? 1 : -1);
    }
    std::string Describe() const {
        std::string text = FCaption;
        for (const std::string& item : FSubItems) text += "|" + item;
        return FSelectedFlag ? text + "*" : text;
    }

private:
    TMemoryPackageList& FOwner;
    int FSlot;
    bool FSelectedFlag = false;
    std::string FCaption;
    std::vector<std::string> FSubItems;
};

TMemoryPackageList::TMemoryPackageList() = default;
// Defined here because destroying the unique_ptr elements needs the complete TRow, which the
// header only declares.
TMemoryPackageList::~TMemoryPackageList() = default;

int TMemoryPackageList::Count() const { return FLive.Total(); }

IPackageRow& TMemoryPackageList::Add() {
    const int slot = static_cast<int>(FSlots.size());
    FSlots.push_back(std::make_unique<TRow>(*this, slot));
    FLive.Append(1);
    // The zero keeps positions in FSelected equal to slots, though a new row starts unselected.
    FSelected.Append(0);
    return *FSlots.back();
}

IPackageRow& TMemoryPackageList::Item(int index) { return RowAtIndex(index); }

TMemoryPackageList::TRow& TMemoryPackageList::RowAtIndex(int index) const {
    const int slot = FLive.FindByRank(index + 1);
    if (slot < 0) throw std::out_of_range("no row at index " + std::to_string(index));
    return *FSlots[static_cast<std::size_t>(slot)];
}

void TMemoryPackageList::Delete(int index) {
    TRow& row = RowAtIndex(index);
    const int slot = row.Slot();
    // Clearing the flag first takes the row out of FSelected; otherwise Selected could find its
    // empty slot. References to the row dangle once the slot is reset.
    row.SetSelectedFlag(false);
    FLive.Add(slot, -1);
    FSlots[static_cast<std::size_t>(slot)].reset();
}

void TMemoryPackageList::EndUpdate() {
    --FUpdateDepth;
    ++FUpdatesEnded;
}

int TMemoryPackageList::SelCount() const { return FSelected.Total(); }

IPackageRow* TMemoryPackageList::Selected() {
    // Rank 1 is the topmost selected row, whatever the order of selecting.
    const int slot = FSelected.FindByRank(1);
    return slot < 0 ? nullptr : FSlots[static_cast<std::size_t>(slot)].get();
}

IPackageRow* TMemoryPackageList::GetNextItem(const IPackageRow& start, bool selectedOnly) {
    const TFenwickCounts& counts = selectedOnly ? FSelected : FLive;
    // The sum includes the start row itself, so one more is the next match after it. With slots 1
    // and 4 selected and a start in slot 2, the sum is 1 and rank 2 finds slot 4. The start row
    // need not be selected.
    const int slot = counts.FindByRank(counts.PrefixSum(SlotOf(start) + 1) + 1);
    return slot < 0 ? nullptr : FSlots[static_cast<std::size_t>(slot)].get();
}

int TMemoryPackageList::SlotOf(const IPackageRow& row) const {
    const auto* own = dynamic_cast<const TRow*>(&row);
    // Slots mean something only within their own list, so a row of another list or another row
    // class is refused.
    if (!own || !own->BelongsTo(*this)) throw std::invalid_argument("the row is not in this list");
    return own->Slot();
}

void TMemoryPackageList::SetSelected(int index, bool selected) { RowAtIndex(index).SetSelectedFlag(selected); }

IPackageRow& TMemoryPackageList::AddPackage(const std::string& package, const std::string& exportType,
                                            const std::string& exportTo) {
    IPackageRow& row = Add();
    row.SetCaption(package);
    row.AddSubItem(exportType);
    row.AddSubItem(exportTo);
    return row;
}

std::vector<std::string> TMemoryPackageList::Snapshot() const {
    std::vector<std::string> rows;
    // A selected row A.u with the default arguments reads "A.u|Class|*", the empty Export To
    // leaving its separator.
    for (int index = 0; index < Count(); ++index) rows.push_back(RowAtIndex(index).Describe());
    return rows;
}
