#pragma once

#include <iterator>
#include <string_view>

// The package list's columns, left to right, with their widths in pixels.
// The first shows a row's caption; each later one the sub-item before it.
struct TPackageColumn {
    const char* Caption;
    int Width;
};

constexpr TPackageColumn PackageColumns[] = {
    {"Package", 225},
    {"Export Type", 100},
    {"Export To", 352},
    {"Result", 160},
};
constexpr int PackageColumnCount = static_cast<int>(std::size(PackageColumns));

// The sub-item shown in the column of that caption; -1 for the caption's own column or none.
constexpr int SubItemShownIn(std::string_view caption) {
    for (int column = 0; column < PackageColumnCount; ++column)
        if (caption == PackageColumns[column].Caption) return column - 1;
    return -1;
}

// A row's sub-items: its export type, its destination folder and what its last export came to.
constexpr int ExportTypeColumn = SubItemShownIn("Export Type");
constexpr int ExportToColumn = SubItemShownIn("Export To");
constexpr int ResultColumn = SubItemShownIn("Result");
static_assert(ExportTypeColumn >= 0 && ExportToColumn >= 0 && ResultColumn >= 0, "each sub-item has a column");
