#pragma once

#include <QTreeWidgetItem>

#include "engine/PackageListView.h"

class QTreeWidget;

// One package row of the list view: the item itself is the row, so a row stays
// valid while other rows are deleted and goes when its own item is deleted.
// Column 0 is the caption, column 1 + i the sub-item i.
class TPackageTreeItem : public QTreeWidgetItem, public IPackageRow {
public:
    explicit TPackageTreeItem(QTreeWidget* tree);

    int Index() const override;
    bool IsSelected() const override;
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
    std::string SubItem(int index) const override;
    void SetSubItem(int index, const std::string& text) override;
    void AddSubItem(const std::string& text) override;

private:
    int FSubItemCount = 0;
};

// The package list as the list view holds it. Every row goes in through Add,
// so every item of the tree is a TPackageTreeItem.
class TPackageTree : public IPackageList {
public:
    explicit TPackageTree(QTreeWidget& tree) : FTree(tree) {}

    int Count() const override;
    IPackageRow& Add() override;
    IPackageRow& Item(int index) override;
    void Delete(int index) override;
    int SelCount() const override;
    IPackageRow* Selected() override;
    IPackageRow* GetNextItem(const IPackageRow& start, bool selectedOnly) override;

private:
    TPackageTreeItem* At(int index) const;
    // The first row from `index` on (that is selected, when selectedOnly), or none.
    IPackageRow* FirstFrom(int index, bool selectedOnly) const;

    QTreeWidget& FTree;
};
