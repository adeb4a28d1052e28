#pragma once

#include <QProxyStyle>

class QWidget;

// The frames of a window's controls as this program draws them: a group's a
// groove of two lines with its caption set into the top, a list's and the
// log's a plain line, the log's in the highlight colour while it has the
// focus. Everything else is the application's style. A style sheet would say
// the same, but would style every control of the window and load its engine.
class TFrameStyle : public QProxyStyle {
public:
    TFrameStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

// Gives the group boxes, lists and log views inside area the frames above.
// The style belongs to area.
void UseFrameStyle(QWidget& area);
