// One package whose tool prints a long output, from the click on "Export" to
// the log shown, through the real main window (offscreen platform) against
// the same run through the engine with a view that does nothing, and against
// the tool alone (its output into a file). Printed as figures and ratios, the
// best of a few rounds. Usage: log_window_bench [lines] (default 200,000).
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/floors/ExportFloors.h"
#include "engine/Activity.h"
#include "engine/ExportRun.h"
#include "engine/Installation.h"
#include "engine/PackageExport.h"
#include "engine/PackageRows.h"
#include "system/Platform.h"
#include "tests/support/FakeWindowViews.h"
#include "tests/support/GameSandbox.h"
#include "tests/support/PackageRowText.h"
#include "tests/support/TestPlatform.h"
#include "ui/ApplicationTitle.h"
#include "ui/MainWindow.h"

namespace {

constexpr int Rounds = 3;
// The stand-in adds a three-line banner and a closing line to its object lines.
constexpr int StandinExtraLines = 4;

double Seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The real window: the package listed, "Export" clicked, and the window
// painted once the run has brought the Log page to the front.
double ThroughTheWindow(const std::string& package) {
    TfrmTrovask window;
    window.show();
    window.SetOpenPackageDialog([&](const std::string&, std::vector<std::string>& files) {
        files = {package};
        return true;
    });
    QTest::mouseClick(window.btnOpenPackage, Qt::LeftButton);
    QCoreApplication::processEvents();
    return Seconds([&] {
        QTest::mouseClick(window.btnExport, Qt::LeftButton);
        if (window.tsTrovask->currentWidget() != window.tshtLog) std::abort();
        QCoreApplication::processEvents();
        window.repaint();
    });
}

class TNoView : public TQuietRunWindow {};

double ThroughTheEngine(const TGameSandbox& sandbox, const std::string& package) {
    TInstallation installation{sandbox.InstalledPath(), sandbox.GameFolder(), ""};
    TPackageRows rows;
    AddPackage(rows, "Pkg.u").SetFilePath(package);
    TNoView view;
    TActivity activity(view);
    TPackageExporter exporter(installation, activity, view);
    return Seconds([&] { TExportRun(view, rows, activity, installation, exporter).Run(); });
}

double ToolAlone(const TGameSandbox& sandbox, const std::string& package) {
    const std::string output = sandbox.InstalledPath() + "alone.out";
    const std::string destination = sandbox.GameFolder() + PathDelim + "Pkg" + PathDelim + "Class";
    const std::string tool = sandbox.GameFolder() + PathDelim + "System" + PathDelim + "ucc";
    return Seconds([&] { SpawnIntoFile(tool, {"batchexport", package, "Class", "uc", destination}, output); });
}

} // namespace

int main(int argc, char** argv) {
    const int lines = argc > 1 ? std::atoi(argv[1]) : 200000;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetApplicationTitle();

    TGameSandbox sandbox;
    sandbox.WriteStore("");
    const std::string package = sandbox.AddPackage("Pkg.u");
    SetEnvironmentValue("UCC_STANDIN_LINES", std::to_string(lines - StandinExtraLines));

    double window = 1e300, engine = 1e300, alone = 1e300;
    for (int round = 0; round < Rounds; ++round) {
        alone = std::min(alone, ToolAlone(sandbox, package));
        engine = std::min(engine, ThroughTheEngine(sandbox, package));
        window = std::min(window, ThroughTheWindow(package));
    }
    std::printf("1 package, %d output lines, best of %d rounds\n", lines, Rounds);
    std::printf("  tool alone %.3f s; engine, view doing nothing %.3f s; real window %.3f s\n", alone, engine, window);
    std::printf("  window / engine %.2f (target <= 1.30); window / tool alone %.2f (target <= 2.00)\n", window / engine,
                window / alone);
    return 0;
}
