#pragma once

#include <iterator>

// The package list's columns, left to right: a row's package, its export type,
// its destination folder and what its last export came to.
enum class TPackageColumn { Package, ExportType, ExportTo, Result };

// A column's place, counting from 0 at the left, as a display numbers it.
constexpr int ColumnIndex(TPackageColumn column) { return static_cast<int>(column); }

// Each column's caption and width in pixels, in the order above.
struct TPackageColumnLook {
    TPackageColumn Column;
    const char* Caption;
    int Width;
};

constexpr TPackageColumnLook PackageColumns[] = {
    {TPackageColumn::Package, "Package", 225},
    {TPackageColumn::ExportType, "Export Type", 100},
    {TPackageColumn::ExportTo, "Export To", 352},
    {TPackageColumn::Result, "Result", 160},
};
constexpr int PackageColumnCount = static_cast<int>(std::size(PackageColumns));

constexpr bool LooksInColumnOrder() {
    for (int place = 0; place < PackageColumnCount; ++place)
        if (ColumnIndex(PackageColumns[place].Column) != place) return false;
    return true;
}
static_assert(LooksInColumnOrder(), "each column's look sits at the column's place");

// The column at a display's place; the place is one of [0, PackageColumnCount).
constexpr TPackageColumn ColumnAt(int place) { return PackageColumns[place].Column; }
