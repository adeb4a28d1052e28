#pragma once

#include <QTreeView>

// The package list view: a tree view in report style whose repaints after a
// selection change cost the same however many rows the selection holds. The
// tree view would look up every selected range's rows one by one, each lookup
// searching its rows from the visible ones, so that selecting every other row
// of a long list took time growing with the square of its length; a repaint
// of the visible rows, all there is to repaint, costs nothing of the kind.
class TPackageListView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;

    // The column's texts, cut to fit, lose their middle rather than their end,
    // so that a path keeps its last folders.
    void ElideInTheMiddle(int column);

protected:
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
};
