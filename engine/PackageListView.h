#pragma once

#include <string>
#include <vector>

// One row of the package list: caption Package, sub-item 0 Export Type,
// sub-item 1 Export To. A row stays valid while other rows are deleted.
class IPackageRow {
public:
    virtual int Index() const = 0;
    virtual bool IsSelected() const = 0;
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual std::string SubItem(int index) const = 0;
    virtual void SetSubItem(int index, const std::string& text) = 0;
    virtual void AddSubItem(const std::string& text) = 0;

protected:
    ~IPackageRow() = default;
};

// The list of package rows, as the list view offers it.
class IPackageList {
public:
    virtual ~IPackageList() = default;
    virtual int Count() const = 0;
    virtual IPackageRow& Add() = 0;                 // a new unselected row at the end
    virtual IPackageRow& Item(int index) = 0;       // counting from 0
    virtual void Delete(int index) = 0;
    virtual int SelCount() const = 0;
    virtual IPackageRow* Selected() = 0;            // the first selected row, or none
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

// The rest of the main window that the list commands touch: the scope boxes
// (exactly one of which is checked), the pop-up switch, "Export" and the
// package file dialog.
class IPackageCommandsView {
public:
    virtual ~IPackageCommandsView() = default;
    virtual bool ExportAllChecked() const = 0;      // cbExportAll.Checked
    virtual bool ExportSelectedChecked() const = 0; // cbExportSelected.Checked
    // Setting a box to a new value runs its click handler; to the value it has, nothing.
    virtual void SetExportAllChecked(bool checked) = 0;
    virtual void SetExportSelectedChecked(bool checked) = 0;
    virtual void SetPopupEnabled(bool on) = 0;     // pmExportType automatic pop-up
    virtual void SetExportEnabled(bool on) = 0;    // btnExport.Enabled
    // The package file dialog, started in initialDir. True and the chosen full
    // paths when the user confirms; false when the user cancels.
    virtual bool ExecuteOpenDialog(const std::string& initialDir, std::vector<std::string>& files) = 0;
};
