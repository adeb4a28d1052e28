#include "ui/LogView.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <iterator>
#include <utility>

#include "ui/QtText.h"

namespace {

// Room between the frame and the text, as a text document leaves it.
constexpr int TextMargin = 4;
// While a drag is held outside the text, the view scrolls a step this often.
constexpr int DragScrollMs = 50;
// A line is shown, laid out and selectable by mouse up to about this many
// bytes, and then says that it goes on: laying out a line of megabytes takes
// seconds a paint and its width overflows the text engine's measures. The
// whole line stays in the view, for copying all.
constexpr std::size_t ShownLineBytes = 2048;

// The bytes of a line that are shown: all, or the first ShownLineBytes cut
// back to the start of a character, so that no UTF-8 sequence is split.
std::size_t ShownBytes(const std::string& line) {
    if (line.size() <= ShownLineBytes) return line.size();
    std::size_t end = ShownLineBytes;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
    return end;
}

QString GoesOnNote(const std::string& line) {
    return QStringLiteral(" \u2026 [%1 bytes in all; copy the line, or open the log file, to see it whole]")
        .arg(line.size());
}

// A line break inside a line starts a new line, as it would in a text.
void SplitLineBreaks(std::vector<std::string>& lines) {
    const auto hasBreak = [](const std::string& line) { return line.find('\n') != std::string::npos; };
    // Lines without breaks, the plain case, are left where they are and cost no second list.
    if (std::none_of(lines.begin(), lines.end(), hasBreak)) return;
    std::vector<std::string> split;
    for (std::string& line : lines) {
        std::size_t start = 0;
        for (std::size_t end; (end = line.find('\n', start)) != std::string::npos; start = end + 1)
            split.push_back(line.substr(start, end - start));
        // The rest after the last break is a line too, even when empty: "a\nb" gives "a" and "b",
        // and "a\n" gives "a" and "". A start still at 0 means no break was found, so the line is
        // moved whole.
        split.push_back(start == 0 ? std::move(line) : line.substr(start));
    }
    lines = std::move(split);
}

} // namespace

TLogView::TLogView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setContentsMargins(TextMargin, TextMargin, TextMargin, TextMargin);
    FDragScroll.setInterval(DragScrollMs);
    connect(&FDragScroll, &QTimer::timeout, this, &TLogView::ScrollTowardDrag);
    UpdateScrollBars();
}

void TLogView::AddLines(std::vector<std::string> lines) {
    // Asked before the lines go in: UpdateScrollBars raises the maximum, and a view at the old end
    // would no longer count as being there.
    const bool followEnd = ShowsLastLine();
    SplitLineBreaks(lines);
    const int first = LineCount();
    if (FLines.empty())
        FLines = std::move(lines);
    else
        FLines.insert(FLines.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    // Byte counts pick the one line worth measuring, so a big fill lays out one line at most. With
    // 30 bytes as the longest so far, new lines of 10, 40 and 35 bytes leave just the 40 to be
    // measured.
    int longest = -1;
    for (int line = first; line < LineCount(); ++line) {
        if (Line(line).size() <= FLongestBytes) continue;
        FLongestBytes = Line(line).size();
        longest = line;
    }
    if (longest >= 0) {
        FLongestLine = longest;
        MeasureLongestLine();
    }
    // Needed even when no wider line came, since the vertical range depends on the number of
    // lines.
    UpdateScrollBars();
    if (followEnd) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
}

void TLogView::Clear() {
    // A long log's memory goes back at once, not when the next one outgrows it.
    std::vector<std::string>().swap(FLines);
    ForgetLayouts();
    FLongestLine = -1;
    FLongestBytes = 0;
    FWidest = 0;
    FAnchor = FCursor = TPlace();
    FSelecting = false;
    FDragScroll.stop();
    UpdateScrollBars();
    viewport()->update();
}

// The end of the text is column 0 of the line after the last, so the last line's break is
// included.
QString TLogView::Text() const { return TextBetween(TPlace(), TPlace{LineCount(), 0}); }

QString TLogView::SelectedText() const { return TextBetween(std::min(FAnchor, FCursor), std::max(FAnchor, FCursor)); }

QString TLogView::TextBetween(TPlace from, TPlace to) const {
    if (!(from < to)) return QString();
    // The lines from the first to the last touched, less what lies outside the two places.
    const bool toIsLine = to.Line < LineCount();
    const int last = toIsLine ? to.Line : LineCount() - 1;
    std::size_t size = 0;
    // A place in a line lies within its shown part: of the last line, only that is needed.
    const auto bytesOf = [&](int line) {
        return line == to.Line ? Line(line).substr(0, ShownBytes(Line(line))) : Line(line);
    };
    for (int line = from.Line; line <= last; ++line) size += Line(line).size() + 1;
    std::string bytes;
    bytes.reserve(size);
    for (int line = from.Line; line <= last; ++line) {
        bytes += bytesOf(line);
        if (line < to.Line) bytes += '\n';
    }
    QString text = QtText(bytes);
    if (toIsLine) text.chop(ShownColumns(to.Line) - to.Column);
    text.remove(0, from.Column);
    return text;
}

void TLogView::SelectAll() {
    FAnchor = TPlace();
    // Lines added later stay outside this selection: the place then becomes the start of the first
    // new line.
    FCursor = TPlace{LineCount(), 0};
    viewport()->update();
}

void TLogView::CopySelection() const {
    if (HasSelection()) QGuiApplication::clipboard()->setText(SelectedText());
}

QString TLogView::ShownText(int line) const {
    const std::string& bytes = Line(line);
    const std::size_t shown = ShownBytes(bytes);
    if (shown == bytes.size()) return QtText(bytes);
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(shown)) + GoesOnNote(bytes);
}

int TLogView::ShownColumns(int line) const {
    const std::string& bytes = Line(line);
    return static_cast<int>(QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(ShownBytes(bytes))).size());
}

void TLogView::LayOut(QTextLayout& layout, int line) const {
    layout.setText(ShownText(line));
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    layout.createLine().setLineWidth(QWIDGETSIZE_MAX);
    layout.endLayout();
}

const TLogView::TLaidOutLine& TLogView::LaidOut(int line) const {
    std::unique_ptr<TLaidOutLine>& laidOut = FLaidOut[line];
    if (!laidOut) {
        laidOut = std::make_unique<TLaidOutLine>();
        LayOut(laidOut->Layout, line);
        laidOut->Columns = ShownColumns(line);
    }
    return *laidOut;
}

// A line's ascent, descent and leading, rounded up as a text layout rounds its lines.
int TLogView::LineHeight() const { return qMax(1, qCeil(QFontMetricsF(font()).lineSpacing())); }

QRect TLogView::TextArea() const { return viewport()->contentsRect(); }

TLogView::TPlace TLogView::PlaceAt(const QPoint& point) const {
    const QRect area = TextArea();
    const int row = qFloor(static_cast<qreal>(point.y() - area.top()) / LineHeight());
    const int line = verticalScrollBar()->value() + row;
    if (line < 0) return TPlace();
    if (line >= LineCount()) return TPlace{LineCount(), 0};
    const TLaidOutLine& laidOut = LaidOut(line);
    const qreal x = point.x() - area.left() + horizontalScrollBar()->value();
    return TPlace{line, std::min(laidOut.Layout.lineAt(0).xToCursor(x), laidOut.Columns)};
}

// Also true when the whole text fits, as both values are 0 then; a fresh view therefore follows
// its end.
bool TLogView::ShowsLastLine() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }

void TLogView::SeeWidth(int width) {
    // FWidest grows here and falls back only in Clear and on a font change. Repainting lines no
    // wider than it leaves the scroll bars alone.
    if (width <= FWidest) return;
    FWidest = width;
    UpdateScrollBars();
}

void TLogView::MeasureLongestLine() {
    if (FLongestLine < 0) return;
    QTextLayout layout;
    LayOut(layout, FLongestLine);
    SeeWidth(qCeil(layout.lineAt(0).naturalTextWidth()));
}

void TLogView::UpdateScrollBars() {
    const QRect area = TextArea();
    const int rows = qMax(1, area.height() / LineHeight());
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, qMax(0, LineCount() - rows));
    vertical->setPageStep(rows);
    vertical->setSingleStep(1);
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, qMax(0, FWidest - area.width()));
    horizontal->setPageStep(qMax(1, area.width()));
    horizontal->setSingleStep(qMax(1, 2 * fontMetrics().averageCharWidth()));
}

bool TLogView::event(QEvent* event) {
    // Ctrl+C and Ctrl+A are the view's own while it has the focus, whatever shortcut the window holds.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key == QKeySequence::Copy || key == QKeySequence::SelectAll) {
            // Accepting the override makes Qt deliver the key as an ordinary press, and
            // keyPressEvent carries it out.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TLogView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const QRect area = TextArea();
    const int height = LineHeight();
    const int left = area.left() - horizontalScrollBar()->value();
    const TPlace from = std::min(FAnchor, FCursor);
    const TPlace to = std::max(FAnchor, FCursor);
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    QTextCharFormat note;
    note.setForeground(palette().brush(QPalette::PlaceholderText));
    const int first = verticalScrollBar()->value();
    int line = first;
    for (int top = area.top(); top < viewport()->height() && line < LineCount(); top += height, ++line) {
        const TLaidOutLine& laidOut = LaidOut(line);
        const QTextLayout& layout = laidOut.Layout;
        const qreal width = layout.lineAt(0).naturalTextWidth();
        QList<QTextLayout::FormatRange> selections;
        const int columns = laidOut.Columns;
        if (columns < layout.text().size())
            selections.push_back({columns, static_cast<int>(layout.text().size()) - columns, note});
        if (from.Line <= line && line <= to.Line) {
            const int start = line == from.Line ? from.Column : 0;
            const int end = line == to.Line ? to.Column : static_cast<int>(layout.text().size());
            if (end > start) selections.push_back({start, end - start, selected});
            // A selected line break shows as a space's width after the text.
            if (line < to.Line)
                painter.fillRect(QRectF(left + width, top, fontMetrics().horizontalAdvance(QLatin1Char(' ')), height),
                                 selected.background());
        }
        layout.draw(&painter, QPointF(left, top), selections);
        SeeWidth(qCeil(width));
    }
    FLaidOut.erase(FLaidOut.begin(), FLaidOut.lower_bound(first));
    FLaidOut.erase(FLaidOut.lower_bound(line), FLaidOut.end());
}

void TLogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TLogView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    ForgetLayouts();
    FWidest = 0;
    MeasureLongestLine();
    UpdateScrollBars();
}

// Keys scroll the view; no key changes the text.
void TLogView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy)
        CopySelection();
    else if (event == QKeySequence::SelectAll)
        SelectAll();
    else if (event == QKeySequence::MoveToStartOfDocument)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    else if (event == QKeySequence::MoveToEndOfDocument)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    else if (event == QKeySequence::MoveToStartOfLine)
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    else if (event == QKeySequence::MoveToEndOfLine)
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    else
        return QAbstractScrollArea::keyPressEvent(event);
    event->accept();
}

// A press starts a selection there; with Shift it moves the selection's free end there.
void TLogView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    FCursor = PlaceAt(event->position().toPoint());
    // With Shift, FAnchor stays and the selection runs from there to the new place.
    if (!(event->modifiers() & Qt::ShiftModifier)) FAnchor = FCursor;
    FSelecting = true;
    viewport()->update();
}

void TLogView::mouseMoveEvent(QMouseEvent* event) {
    if (!FSelecting) return QAbstractScrollArea::mouseMoveEvent(event);
    // Kept for the timer, whose ticks bring no mouse position of their own while the pointer rests
    // outside.
    FDragPoint = event->position().toPoint();
    ExtendSelectionTo(FDragPoint);
    // Back inside, the pointer's own moves extend the selection. A timer already running is not
    // restarted, as frequent moves would keep putting off its next tick.
    if (viewport()->rect().contains(FDragPoint))
        FDragScroll.stop();
    else if (!FDragScroll.isActive())
        FDragScroll.start();
}

// A selection made by mouse is also the desktop's primary selection, where it has one.
void TLogView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !FSelecting) return QAbstractScrollArea::mouseReleaseEvent(event);
    FSelecting = false;
    FDragScroll.stop();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (HasSelection() && clipboard->supportsSelection()) clipboard->setText(SelectedText(), QClipboard::Selection);
}

// The menu goes when closed; it holds up nothing meanwhile, a run included.
void TLogView::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(QStringLiteral("&Copy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(HasSelection());
    connect(copy, &QAction::triggered, this, &TLogView::CopySelection);
    QAction* selectAll = menu->addAction(QStringLiteral("Select All"));
    selectAll->setShortcut(QKeySequence::SelectAll);
    selectAll->setEnabled(LineCount() > 0);
    connect(selectAll, &QAction::triggered, this, &TLogView::SelectAll);
    menu->popup(event->globalPos());
}

// The bars step in different units, lines and pixels, so the picture is not shifted by them;
// paintEvent draws it anew from their values.
void TLogView::scrollContentsBy(int, int) { viewport()->update(); }

void TLogView::ExtendSelectionTo(const QPoint& point) {
    FCursor = PlaceAt(point);
    viewport()->update();
}

// Runs on each tick of FDragScroll. Both directions are checked separately, so a pointer held
// beyond a corner scrolls diagonally.
void TLogView::ScrollTowardDrag() {
    const QRect shown = viewport()->rect();
    if (FDragPoint.y() < shown.top())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (FDragPoint.y() > shown.bottom())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (FDragPoint.x() < shown.left())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (FDragPoint.x() > shown.right())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The pointer has not moved, but after the scroll another place lies under it, so the
    // selection's free end must be found again.
    ExtendSelectionTo(FDragPoint);
}
