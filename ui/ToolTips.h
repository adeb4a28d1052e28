#pragma once

// Tooltips in colours that read: the platform's own tooltip colours, put on
// every tooltip as it shows, since a style may draw them in others (the
// Windows style under Wine gives grey text on white); where even the
// platform's colours lack contrast, black on pale yellow. Takes effect once
// for the whole program; later calls change nothing.
void UseReadableToolTips();
