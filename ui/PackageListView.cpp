/*
 * Gives the whole viewport for any non-empty selection, without examining its ranges.
 */
#include "ui/PackageListView.h"

#include <QItemSelection>
#include <QRegion>

QRegion TPackageListView::visualRegionForSelection(const QItemSelection& selection) const {
    return selection.isEmpty() ? QRegion() : QRegion(viewport()->rect());
}
