// The log view's repaint with one very long line in view (a tool that prints
// its output without line breaks), at the main window's memo size: the time
// of a repaint, of a mouse move that extends a selection, the horizontal
// range, and the peak memory; then a page whose every line is long. Printed
// as figures; the median of several rounds. Usage: long_line_bench [megabytes...] (default 1 30).
#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ui/LogView.h"

namespace {

constexpr int Rounds = 9;

template <typename TWork>
double MedianMs(TWork work) {
    std::vector<double> times;
    for (int round = 0; round < Rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work(round);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The process's peak resident memory as Linux reports it; empty elsewhere.
std::string PeakMemory() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return line.substr(6);
    return " n/a";
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1, 30};
    for (const int megabytes : sizes) {
        TLogView view;
        view.resize(561, 289); // the memo at the main window's opening size
        view.show();
        std::vector<std::string> lines = {"", "**** LOG ****", "ucc output:", "================="};
        std::string line;
        line.reserve(static_cast<std::size_t>(megabytes) << 20);
        for (int i = 0; line.size() < (static_cast<std::size_t>(megabytes) << 20); ++i)
            line += "Exported Class Object" + std::to_string(i) + " to out; ";
        lines.push_back(std::move(line));
        lines.push_back("=================");
        view.AddLines(std::move(lines));
        QCoreApplication::processEvents();
        const double repaint = MedianMs([&](int) { view.viewport()->repaint(); });
        QWidget* viewport = view.viewport();
        const int y = viewport->contentsRect().top() + view.fontMetrics().height() * 4 + 2;
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(10, y));
        const double move = MedianMs([&](int round) {
            QTest::mouseMove(viewport, QPoint(20 + 10 * round, y));
            viewport->repaint();
        });
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(20 + 10 * Rounds, y));
        std::printf("%d MB line: repaint %.2f ms, mouse move with repaint %.2f ms (median of %d); "
                    "horizontal range 0..%d; peak memory%s\n",
                    megabytes, repaint, move, Rounds, view.horizontalScrollBar()->maximum(), PeakMemory().c_str());
    }
    // Every line in view a long one.
    TLogView page;
    page.resize(561, 289);
    page.show();
    std::string wide;
    for (int i = 0; wide.size() < (std::size_t(1) << 16); ++i) wide += "Exported Class Object" + std::to_string(i) + "; ";
    page.AddLines(std::vector<std::string>(100, wide));
    QCoreApplication::processEvents();
    const double again = MedianMs([&](int) { page.viewport()->repaint(); });
    // Each round a page further down: every line in view is laid out anew.
    const double paged = MedianMs([&](int round) {
        page.verticalScrollBar()->setValue(round * page.verticalScrollBar()->pageStep() % 80);
        page.viewport()->repaint();
    });
    std::printf("a page of 64 KB lines: repaint %.2f ms, after a page down %.2f ms (median of %d)\n", again, paged,
                Rounds);
    return 0;
}
