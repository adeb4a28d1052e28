/*
 * Remembers where each anchored control was drawn and, whenever the client area is resized, places
 * it afresh from that and the total growth, so errors do not add up. AnchorControls gathers the
 * controls; for each one, Growth works out how far its parent has grown and Follow sets the new
 * rectangle. The call must come once the layout is in place, since the geometry read then counts
 * as drawn.
 */
#include "ui/Anchors.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "ui/EventHook.h"

namespace {

struct TAnchors {
    bool Left = true, Top = true, Right = false, Bottom = false;
};

// A property that is present but empty gives four false edges, unlike a missing one. Names match
// exactly, so no spaces may stand around the commas.
std::optional<TAnchors> AnchorsOf(const QWidget& widget) {
    const QVariant property = widget.property("anchors");
    if (!property.isValid()) return std::nullopt;
    const QStringList edges = property.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto has = [&edges](const char* edge) { return edges.contains(QLatin1String(edge)); };
    return TAnchors{has("left"), has("top"), has("right"), has("bottom")};
}

// How much widget has grown since the layout was drawn, when the client area has grown by clientGrowth.
QSize Growth(const QWidget& widget, const QWidget& clientArea, QSize clientGrowth) {
    // The walk up the parents ends here, so widget must be clientArea or lie inside it.
    if (&widget == &clientArea) return clientGrowth;
    const QSize parentGrowth = Growth(*widget.parentWidget(), clientArea, clientGrowth);
    const std::optional<TAnchors> anchors = AnchorsOf(widget);
    if (!anchors) return parentGrowth;
    // When the parent grows by 100 by 40, a panel anchored left, top and right grows by 100 by 0.
    return {anchors->Left && anchors->Right ? parentGrowth.width() : 0,
            anchors->Top && anchors->Bottom ? parentGrowth.height() : 0};
}

struct TAnchoredControl {
    QWidget* Control;
    TAnchors Anchors;
    QRect Drawn; // its place in the layout
};

// With 60 pixels of parent growth, a control drawn at x 200 moves to 260 when anchored right but
// not left.
void Follow(const TAnchoredControl& anchored, QSize parentGrowth) {
    const TAnchors& a = anchored.Anchors;
    const QRect& drawn = anchored.Drawn;
    const QRect now = anchored.Control->geometry();
    // What no anchor governs stays as it is: a label may have sized itself to its text.
    const int x = a.Right && !a.Left ? drawn.x() + parentGrowth.width() : now.x();
    const int y = a.Bottom && !a.Top ? drawn.y() + parentGrowth.height() : now.y();
    const int width = a.Left && a.Right ? drawn.width() + parentGrowth.width() : now.width();
    const int height = a.Top && a.Bottom ? drawn.height() + parentGrowth.height() : now.height();
    anchored.Control->setGeometry(x, y, width, height);
}

} // namespace

void AnchorControls(QWidget& clientArea) {
    auto controls = std::make_shared<std::vector<TAnchoredControl>>();
    for (QWidget* control : clientArea.findChildren<QWidget*>()) {
        if (const std::optional<TAnchors> anchors = AnchorsOf(*control))
            controls->push_back({control, *anchors, control->geometry()});
    }
    new TEventHook(&clientArea, QEvent::Resize, [&clientArea, controls](QEvent*) {
        const QSize clientGrowth = clientArea.size() - clientArea.minimumSize();
        for (const TAnchoredControl& anchored : *controls)
            Follow(anchored, Growth(*anchored.Control->parentWidget(), clientArea, clientGrowth));
        return false;
    });
}
