#pragma once

#include <QAbstractTableModel>
#include <QModelIndex>

#include <vector>

#include "engine/Installation.h"
#include "engine/PackageRows.h"

class QAbstractItemView;
class QItemSelection;

// The package rows as the list view shows them. Each change of the rows
// reaches the view when the rows tell it: deleted rows leave in one layout
// change that keeps the others' selection, and changed cells are repainted
// as one block. The view's selection is the rows' selection flags.
class TPackageTableModel : public QAbstractTableModel, private IPackageRowsDisplay {
    Q_OBJECT
public:
    TPackageTableModel();
    ~TPackageTableModel() override;

    // Becomes the view's model and follows the user's selection in it.
    void ShowIn(QAbstractItemView& view);
    // An empty Export To shows, greyed, the default destination that a run
    // would store, from this installation's export root.
    void ShowDefaultDestinations(const TInstallation& installation) { FInstallation = &installation; }
    TPackageRows& Rows() { return FRows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void CellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) override;
    void RowsRemoving() override;
    void RowsRemoved(const std::vector<int>& newRow) override;
    void RowsAdding(int first, int last) override;
    void RowsAdded() override;

    void FollowSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void MarkSelected(const QItemSelection& ranges, bool selected);
    // The shown rows whose flag is set, as runs of whole rows.
    QItemSelection SelectedRows() const;
    // The default destination shown in an empty Export To; empty when there is none to show.
    std::string DefaultDestinationShown(int row, TPackageColumn column) const;

    TPackageRows FRows;
    QAbstractItemView* FView = nullptr;
    bool FFollowingSelection = true; // off while the view's selection is made again from the flags
    QModelIndex FCurrentBeforeRemoval;
    const TInstallation* FInstallation = nullptr;
};
