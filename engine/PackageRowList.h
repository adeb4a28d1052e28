#pragma once

#include <string>

#include "engine/PackageColumns.h"

// One row of the package list, a text in each column. A row stays valid
// while other rows are deleted.
class IPackageRow {
public:
    virtual int Index() const = 0;
    virtual bool IsSelected() const = 0;
    virtual std::string Text(TPackageColumn column) const = 0;
    // Setting Export To makes it the user's choice.
    virtual void SetText(TPackageColumn column, const std::string& text) = 0;
    // Export To filled in with a default destination that the user never
    // chose, and whether it holds one: such a value follows the row's type.
    virtual void FillExportTo(const std::string& destination) = 0;
    virtual bool ExportToFilled() const = 0;
    // The chosen package file's full path; the Package column shows its name.
    virtual std::string FilePath() const = 0;
    virtual void SetFilePath(const std::string& path) = 0;
    // What the row's last export came to: the Result's text and its full account.
    virtual void SetResult(const std::string& text, const std::string& fullText) = 0;

protected:
    ~IPackageRow() = default;
};

// The list of package rows, as the list view offers it.
class IPackageList {
public:
    virtual ~IPackageList() = default;
    virtual int Count() const = 0;
    virtual IPackageRow& Add() = 0;           // a new unselected row at the end
    virtual IPackageRow& Item(int index) = 0; // counting from 0
    virtual void Delete(int index) = 0;
    virtual int SelCount() const = 0;
    virtual IPackageRow* Selected() = 0; // the first selected row, or none
    // The first row below `start` (that is selected, when selectedOnly), or none.
    virtual IPackageRow* GetNextItem(const IPackageRow& start, bool selectedOnly) = 0;
    // Between the two, changes may reach the screen only at EndUpdate, all at once.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
};

// Holds the list in one update for its lifetime, however the scope is left.
class TListUpdate {
public:
    explicit TListUpdate(IPackageList& list) : FList(list) { FList.BeginUpdate(); }
    ~TListUpdate() { FList.EndUpdate(); }
    TListUpdate(const TListUpdate&) = delete;
    TListUpdate& operator=(const TListUpdate&) = delete;

private:
    IPackageList& FList;
};
