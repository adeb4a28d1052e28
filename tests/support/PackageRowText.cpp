/*
 * Fills package lists with rows and flattens a list into one string per row.
 */
#include "tests/support/PackageRowText.h"

#include "engine/PackageColumns.h"

IPackageRow& AddPackage(IPackageList& list, const std::string& package, const std::string& exportType,
                        const std::string& exportTo) {
    IPackageRow& row = list.Add();
    row.SetCaption(package);
    row.SetFilePath(package);
    // The order matters: Snapshot reads the sub-items by index, export type first.
    row.AddSubItem(exportType);
    row.AddSubItem(exportTo);
    return row;
}

std::vector<std::string> Snapshot(IPackageList& list) {
    std::vector<std::string> rows;
    for (int index = 0; index < list.Count(); ++index) {
        IPackageRow& row = list.Item(index);
        std::string text = row.Caption();
        // Caption "A.u" with "Class" and "out" gives "A.u|Class|out", and "A.u|Class|out*" when
        // selected.
        for (int subItem = 0; subItem <= ExportToColumn; ++subItem) text += "|" + row.SubItem(subItem);
        rows.push_back(row.IsSelected() ? text + "*" : text);
    }
    return rows;
}
