#pragma once

class QWidget;

// Lets a window grow while its controls keep their places relative to the
// edges they are anchored to. A control's anchors come from its layout file:
// the dynamic property "anchors" lists the edges of its parent that it keeps
// its distance to ("left", "top", "right", "bottom"; left and top when the
// property is missing, as for every control without it). Anchored to both
// edges of a direction, the control grows with its parent; to the far edge
// alone, it moves. A widget without anchors that holds anchored controls
// (a page of a tab widget) grows with its parent.
//
// clientArea's minimum size is the size the layout was drawn at; the window
// cannot be made smaller.
void AnchorControls(QWidget& clientArea);
