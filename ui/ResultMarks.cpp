/*
 * Turns a row's phase and outcome into an icon painted in code rather than loaded from a picture.
 * Mark looks in FMade first; on a miss it picks one drawing function, has Drawn run it at four
 * pixel sizes, and stores the finished icon under the same key. The drawing functions share one
 * 16-unit grid and set the pen and brush they need, since each size starts with a fresh painter.
 */
#include "ui/ResultMarks.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

using TDraw = std::function<void(QPainter&)>;

// Drawn on a 16 x 16 grid, at each size the list may ask for.
QIcon Drawn(const TDraw& draw) {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        // A new pixmap's content is undefined, so it is cleared before the shape, which leaves the
        // corners see-through.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Maps the grid onto the pixmap: at size 24 the factor is 1.5, so a disc from 1 to 15
        // covers pixels 1.5 to 22.5.
        painter.scale(size / 16.0, size / 16.0);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPen Stroke(const QColor& colour, qreal width) { return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void Disc(QPainter& painter, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1, 1, 14, 14));
}

// A green disc with a white tick.
void Tick(QPainter& painter) {
    Disc(painter, QColor(0x2e, 0x8b, 0x3e));
    painter.setPen(Stroke(Qt::white, 2));
    painter.drawPolyline(QPolygonF({QPointF(4.5, 8.2), QPointF(7, 10.7), QPointF(11.5, 5.5)}));
}

// A red disc with a white cross.
void Cross(QPainter& painter) {
    Disc(painter, QColor(0xc6, 0x28, 0x28));
    painter.setPen(Stroke(Qt::white, 2));
    painter.drawLine(QPointF(5.2, 5.2), QPointF(10.8, 10.8));
    painter.drawLine(QPointF(10.8, 5.2), QPointF(5.2, 10.8));
}

// A grey ring with a bar: ran, but gave nothing.
void Empty(QPainter& painter) {
    painter.setPen(Stroke(QColor(0x75, 0x75, 0x75), 1.6));
    painter.setBrush(Qt::NoBrush);
    // The stroke is centred on the outline: 1.6 wide at 2, it reaches out to 1.2 and stays inside
    // the grid.
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    painter.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
}

// An orange square: stopped by the user.
void Square(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xe0, 0x7b, 0x00));
    painter.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1.5, 1.5);
}

// A dotted grey ring: never ran.
void Dotted(QPainter& painter) {
    QPen pen = Stroke(QColor(0x75, 0x75, 0x75), 1.6);
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(2, 2, 12, 12));
}

// A blue triangle pointing right: the tool runs now.
void Play(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1e, 0x63, 0xc8));
    QPainterPath path;
    path.addPolygon(QPolygonF({QPointF(4, 2.5), QPointF(13.5, 8), QPointF(4, 13.5)}));
    path.closeSubpath();
    painter.drawPath(path);
}

} // namespace

QIcon TResultMarks::Mark(TRowPhase phase, TExportOutcome::TKind kind) {
    using TKind = TExportOutcome::TKind;
    // The kind counts only when the phase is Done; otherwise one fixed value replaces it, so
    // Running with Failed and Running with Stopped share one entry.
    const auto key = std::make_pair(phase, phase == TRowPhase::Done ? kind : TKind::NothingExported);
    if (const auto found = FMade.find(key); found != FMade.end()) return found->second;
    TDraw draw;
    switch (phase) {
        case TRowPhase::None:
            // Leaves before Drawn, which would throw on calling an empty draw.
            return {};
        case TRowPhase::Running:
            draw = Play;
            break;
        case TRowPhase::NotRun:
            draw = Dotted;
            break;
        case TRowPhase::Done:
            switch (kind) {
                case TKind::Exported:
                    draw = Tick;
                    break;
                case TKind::NothingExported:
                    draw = Empty;
                    break;
                case TKind::Failed:
                    draw = Cross;
                    break;
                case TKind::Stopped:
                    draw = Square;
                    break;
            }
            break;
    }
    return FMade.emplace(key, Drawn(draw)).first->second;
}
