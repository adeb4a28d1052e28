#pragma once

#include <QAbstractScrollArea>
#include <QPoint>
#include <QString>
#include <QTextLayout>
#include <QTimer>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A read-only view of a long log, one line per row, never wrapped. The lines
// are kept as the program's 8-bit text, as they were handed over, and decoded
// only where they are drawn or copied: a text document would cost a block per
// line, and a copy of them fresh memory, more than the run that read them. The
// user scrolls by keyboard, wheel or scroll bars, selects by mouse (drag,
// Shift+click) or Ctrl+A, and copies with Ctrl+C or the context menu; typing
// changes nothing, and Tab moves the focus on.
class TLogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TLogView(QWidget* parent = nullptr);

    // Adds the lines at the end in one fill; a line break inside a line starts
    // a new one. A view that showed its last line shows the new last line.
    void AddLines(std::vector<std::string> lines);
    void Clear();

    // The whole text, and the selected part, as the clipboard receives it:
    // each line ends in a line break.
    QString Text() const;
    QString SelectedText() const;
    void SelectAll();
    void CopySelection() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // A place between two characters: the line, and the characters before it on that line.
    struct TPlace {
        int Line = 0;
        int Column = 0;
        bool operator<(const TPlace& other) const {
            return Line != other.Line ? Line < other.Line : Column < other.Column;
        }
        bool operator==(const TPlace& other) const { return Line == other.Line && Column == other.Column; }
    };

    int LineCount() const { return static_cast<int>(FLines.size()); }
    const std::string& Line(int line) const { return FLines[static_cast<std::size_t>(line)]; }
    // What a line shows: all of it, or of a very long line its start and a
    // note that it goes on; and how many characters of the line that is.
    QString ShownText(int line) const;
    int ShownColumns(int line) const;
    // The text between two places, line breaks included.
    QString TextBetween(TPlace from, TPlace to) const;
    void LayOut(QTextLayout& layout, int line) const;
    // A line laid out for drawing, with its shown characters (see ShownColumns).
    struct TLaidOutLine {
        QTextLayout Layout;
        int Columns = 0;
    };
    // The line laid out, kept while it stays in view: a repaint that shows
    // the same lines lays none out again.
    const TLaidOutLine& LaidOut(int line) const;
    void ForgetLayouts() { FLaidOut.clear(); }
    int LineHeight() const;
    QRect TextArea() const;
    // The place nearest to a point of the viewport; below the last line, the end of the text.
    TPlace PlaceAt(const QPoint& point) const;
    bool HasSelection() const { return !(FAnchor == FCursor); }
    bool ShowsLastLine() const;
    // Widens the horizontal range to a line's width when the line is wider than any seen yet.
    void SeeWidth(int width);
    void MeasureLongestLine();
    void UpdateScrollBars();
    void ExtendSelectionTo(const QPoint& point);
    void ScrollTowardDrag();

    std::vector<std::string> FLines;
    // The horizontal range comes from the line with the most bytes, the one
    // measured when added; other lines widen it when drawn wider.
    int FLongestLine = -1;
    std::size_t FLongestBytes = 0;
    int FWidest = 0;
    TPlace FAnchor, FCursor; // the selection runs between them, in either order
    bool FSelecting = false;
    QPoint FDragPoint; // while a drag is held outside the text, the view scrolls toward it
    QTimer FDragScroll;
    mutable std::map<int, std::unique_ptr<TLaidOutLine>> FLaidOut; // the lines in view at the last paint
};
