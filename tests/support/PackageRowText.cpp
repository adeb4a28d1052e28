/*
 * Fills rows through the list interfaces and turns them back into text, so that a test can build a
 * list and compare its whole state with expected strings.
 */
#include "tests/support/PackageRowText.h"

#include "engine/PackageColumns.h"

IPackageRow& AddPackage(IPackageList& list, const std::string& package, const std::string& exportType,
                        const std::string& exportTo) {
    IPackageRow& row = list.Add();
    row.SetText(TPackageColumn::Package, package);
    row.SetFilePath(package);
    row.SetText(TPackageColumn::ExportType, exportType);
    row.SetText(TPackageColumn::ExportTo, exportTo);
    return row;
}

std::vector<std::string> Snapshot(IPackageList& list) {
    std::vector<std::string> rows;
    for (int index = 0; index < list.Count(); ++index) {
        IPackageRow& row = list.Item(index);
        std::string text = row.Text(TPackageColumn::Package);
        // An empty column still gets its "|": a selected row with Pkg.u, Class and no Export To
        // gives "Pkg.u|Class|*".
        for (TPackageColumn column : {TPackageColumn::ExportType, TPackageColumn::ExportTo})
            text += "|" + row.Text(column);
        rows.push_back(row.IsSelected() ? text + "*" : text);
    }
    return rows;
}
