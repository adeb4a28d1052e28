/*
 * Gives a column a delegate that elides in the middle, and widens a non-empty selection's repaint
 * to the whole viewport.
 */
#include "ui/PackageListView.h"

#include <QItemSelection>
#include <QRegion>
#include <QStyledItemDelegate>

namespace {

class TMiddleElidingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideMiddle;
    }
};

} // namespace

void TPackageListView::ElideInTheMiddle(int column) {
    // The view takes no ownership of a column's delegate; as its parent, it deletes it.
    setItemDelegateForColumn(column, new TMiddleElidingDelegate(this));
}

QRegion TPackageListView::visualRegionForSelection(const QItemSelection& selection) const {
    return selection.isEmpty() ? QRegion() : QRegion(viewport()->rect());
}
