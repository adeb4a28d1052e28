#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/PackageListView.h"

// Counts per position: amortised O(1) append; O(log n) update, prefix sum and rank search.
class TFenwickCounts {
public:
    void Append(int value);
    void Add(int position, int delta);
    int PrefixSum(int end) const; // positions [0, end)
    int Total() const { return FTotal; }
    // The position holding the rank-th unit (counting from 1), or -1 when there is none.
    int FindByRank(int rank) const;

private:
    std::vector<int> FTree; // 1-based Fenwick nodes, FTree[0] unused
    int FTotal = 0;
};

// An in-memory package list that stays fast for tens of thousands of rows:
// rows live in append order by slot, deleted slots are left empty, and two
// Fenwick counts (live rows, selected rows) turn indices into slots.
class TMemoryPackageList : public IPackageList {
public:
    class TRow;

    TMemoryPackageList();
    ~TMemoryPackageList() override;

    int Count() const override;
    IPackageRow& Add() override;
    IPackageRow& Item(int index) override;
    void Delete(int index) override;
    int SelCount() const override;
    IPackageRow* Selected() override;
    IPackageRow* GetNextItem(const IPackageRow& start, bool selectedOnly) override;
    // Nothing here is drawn, so an update only counts how deep it is and how often it ended.
    void BeginUpdate() override { ++FUpdateDepth; }
    void EndUpdate() override;
    int FUpdateDepth = 0;
    int FUpdatesEnded = 0;

    // What the user does with the mouse and keyboard.
    void SetSelected(int index, bool selected);
    // Adds a row as the file dialog would: Package, "Class" and an empty Export To.
    IPackageRow& AddPackage(const std::string& package, const std::string& exportType = "Class",
                            const std::string& exportTo = "");
    // Each row's caption and sub-items joined by "|", and "*" for selected ones: for comparing whole lists.
    std::vector<std::string> Snapshot() const;

private:
    friend class TRow;
    TRow& RowAtIndex(int index) const;
    int SlotOf(const IPackageRow& row) const;

    std::vector<std::unique_ptr<TRow>> FSlots;
    TFenwickCounts FLive;
    TFenwickCounts FSelected;
};
