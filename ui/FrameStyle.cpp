#include "ui/FrameStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QStyleOption>
#include <QTreeView>

#include "ui/LogView.h"

namespace {

// A group: its frame starts this far below its top, the caption's middle
// about on the frame's line; the caption sits this far in from the left with
// room on either side, on the window's colour over the line.
constexpr int GroupFrameTop = 6;
constexpr int GroovePair = 2;
constexpr int CaptionLeft = 6;
constexpr int CaptionRoom = 2;

// A line one pixel wide from one end to the other, both included; a pen's
// width would not follow the screen's scale.
void Line(QPainter& painter, int x1, int y1, int x2, int y2, const QColor& colour) {
    painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), colour);
}

// Two lines of one colour and its lighter shade: outside dark at the top and
// left and light at the bottom and right, inside the other way round, so that
// the frame looks cut into the window. Drawn bottom, right, left, then top,
// each over the corners of the ones before.
void DrawGroove(QPainter& painter, const QRect& frame, const QColor& dark) {
    const QColor light = dark.lighter();
    const int left = frame.left();
    const int top = frame.top();
    const int right = frame.right();
    const int bottom = frame.bottom();
    Line(painter, left, bottom, right, bottom, light);
    Line(painter, left + 1, bottom - 1, right - 1, bottom - 1, dark);
    Line(painter, right, top, right, bottom, light);
    Line(painter, right - 1, top + 1, right - 1, bottom - 1, dark);
    Line(painter, left, top, left, bottom, dark);
    Line(painter, left + 1, top + 1, left + 1, bottom - 1, light);
    Line(painter, left, top, right, top, dark);
    Line(painter, left + 1, top + 1, right - 1, top + 1, light);
}

bool IsFramedList(const QWidget* widget) { return qobject_cast<const QAbstractScrollArea*>(widget) != nullptr; }

} // namespace

TFrameStyle::TFrameStyle() : QProxyStyle(QApplication::style()->name()) {}

int TFrameStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    if (metric == PM_DefaultFrameWidth && IsFramedList(widget)) return 1;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QRect TFrameStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                  const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box) return QProxyStyle::subControlRect(control, option, part, widget);
    const QRect frame = box->rect.adjusted(0, GroupFrameTop, 0, 0);
    switch (part) {
    case SC_GroupBoxFrame:
        return frame;
    case SC_GroupBoxContents:
        return frame.adjusted(GroovePair, GroovePair, -GroovePair, -GroovePair);
    case SC_GroupBoxLabel: {
        if (box->text.isEmpty()) return QRect();
        // The text and a blank after it, one line high, as Qt's own styles measure a caption.
        const QFontMetrics& metrics = box->fontMetrics;
        const int width = metrics.size(Qt::TextShowMnemonic, box->text + QLatin1Char(' ')).width();
        return QRect(box->rect.left() + CaptionLeft + CaptionRoom, box->rect.top(), width, metrics.height());
    }
    default:
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
}

void TFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box) return QProxyStyle::drawComplexControl(control, option, painter, widget);
    const QRect label = subControlRect(control, option, SC_GroupBoxLabel, widget);
    const QRect caption = label.isEmpty() ? label : label.adjusted(-CaptionRoom, 0, CaptionRoom, 0);
    painter->save();
    painter->setClipRegion(QRegion(box->rect) - caption);
    DrawGroove(*painter, subControlRect(control, option, SC_GroupBoxFrame, widget), box->palette.color(QPalette::Mid));
    painter->restore();
    if (caption.isEmpty()) return;
    painter->fillRect(caption, box->palette.window());
    QPalette palette = box->palette;
    if (box->textColor.isValid()) palette.setColor(QPalette::WindowText, box->textColor);
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!styleHint(SH_UnderlineShortcut, option, widget)) flags |= Qt::TextHideMnemonic;
    drawItemText(painter, label, flags, palette, box->state & State_Enabled, box->text, QPalette::WindowText);
}

void TFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    if ((element != PE_Widget && element != PE_Frame) || !IsFramedList(widget))
        return QProxyStyle::drawPrimitive(element, option, painter, widget);
    // The line is the control's background, so that the scroll bars' corner
    // is drawn over its end.
    if (element == PE_Frame) return;
    const bool focusShown = qobject_cast<const TLogView*>(widget) && (option->state & State_HasFocus);
    const QColor colour = option->palette.color(focusShown ? QPalette::Highlight : QPalette::Mid);
    const QRect r = option->rect;
    Line(*painter, r.left(), r.top(), r.right(), r.top(), colour);
    Line(*painter, r.left(), r.bottom(), r.right(), r.bottom(), colour);
    Line(*painter, r.left(), r.top(), r.left(), r.bottom(), colour);
    Line(*painter, r.right(), r.top(), r.right(), r.bottom(), colour);
}

void UseFrameStyle(QWidget& area) {
    auto* style = new TFrameStyle;
    style->setParent(&area);
    for (QGroupBox* box : area.findChildren<QGroupBox*>()) box->setStyle(style);
    QList<QAbstractScrollArea*> lists;
    for (QTreeView* list : area.findChildren<QTreeView*>()) lists << list;
    for (TLogView* log : area.findChildren<TLogView*>()) lists << log;
    for (QAbstractScrollArea* list : lists) {
        list->setStyle(style);
        list->setAttribute(Qt::WA_StyledBackground);
    }
}
