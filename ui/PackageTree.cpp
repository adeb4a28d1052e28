/*
 * Presents a QTreeWidget's top-level items as package rows, with the caption in column 0 and
 * sub-item n in column n + 1. The tree owns the items, so a row reference ends with Delete.
 */
#include "ui/PackageTree.h"

#include <QItemSelectionModel>
#include <QTreeWidget>

#include "ui/QtText.h"

TPackageTreeItem::TPackageTreeItem(QTreeWidget* tree) : QTreeWidgetItem(tree, UserType) {}

int TPackageTreeItem::Index() const {
    return treeWidget()->indexOfTopLevelItem(const_cast<TPackageTreeItem*>(this));
}

bool TPackageTreeItem::IsSelected() const { return isSelected(); }

std::string TPackageTreeItem::Caption() const { return StdText(text(0)); }

void TPackageTreeItem::SetCaption(const std::string& caption) { setText(0, QtText(caption)); }

std::string TPackageTreeItem::SubItem(int index) const { return StdText(text(1 + index)); }

void TPackageTreeItem::SetSubItem(int index, const std::string& text) { setText(1 + index, QtText(text)); }

// With FSubItemCount at 2, the text goes to column 3 and the count becomes 3.
void TPackageTreeItem::AddSubItem(const std::string& text) { setText(1 + FSubItemCount++, QtText(text)); }

int TPackageTree::Count() const { return FTree.topLevelItemCount(); }

IPackageRow& TPackageTree::Add() { return *new TPackageTreeItem(&FTree); }

IPackageRow& TPackageTree::Item(int index) { return *At(index); }

// takeTopLevelItem only detaches the item and hands over its ownership, hence the delete.
void TPackageTree::Delete(int index) { delete FTree.takeTopLevelItem(index); }

int TPackageTree::SelCount() const { return FTree.selectionModel()->selectedRows().size(); }

IPackageRow* TPackageTree::Selected() { return FirstFrom(0, true); }

// Begins one past start, so passing each result back walks the rows until null.
IPackageRow* TPackageTree::GetNextItem(const IPackageRow& start, bool selectedOnly) {
    return FirstFrom(start.Index() + 1, selectedOnly);
}

// The unchecked cast needs every top-level item to be a TPackageTreeItem, as Add makes them.
TPackageTreeItem* TPackageTree::At(int index) const {
    return static_cast<TPackageTreeItem*>(FTree.topLevelItem(index));
}

IPackageRow* TPackageTree::FirstFrom(int index, bool selectedOnly) const {
    for (int i = index; i < Count(); ++i) {
        TPackageTreeItem* item = At(i);
        if (!selectedOnly || item->isSelected()) return item;
    }
    return nullptr;
}
