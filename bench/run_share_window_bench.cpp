// The whole program's processor time during an export run whose tool sleeps,
// as a share of the run's wall time: the main window (drawn offscreen) kept
// alive while the tool works, the run and its companion thread. The run is
// started by a click on "Export", as the user starts it; once one export at a
// time, once with as many at once as there are processors (and as many times
// the packages, so that the run lasts as long).
#include <QApplication>
#include <QTest>

#include <chrono>
#include <string>
#include <vector>

#include "bench/RunShare.h"
#include "bench/floors/ExportFloors.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/GameSandbox.h"
#include "ui/ApplicationTitle.h"
#include "settings/UserSettings.h"
#include "ui/MainWindow.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    SetApplicationTitle();
    TGameSandbox sandbox;
    sandbox.WriteStore("");
    TEnvOverride toolSleep("UCC_STANDIN_SLEEP_MS", std::to_string(RunShareToolSleepMs));

    const int chosenBefore = TUserSettings().ExportsAtOnce();
    for (const int atOnce : {1, ProcessorCount()}) {
        TUserSettings().StoreExportsAtOnce(atOnce);
        TfrmTrovask window;
        window.show();
        std::vector<std::string> files;
        const int packages = RunSharePackages * atOnce;
        for (int i = 0; i < packages; ++i)
            files.push_back(sandbox.AddPackage("Pkg" + std::to_string(i) + ".u"));
        window.SetOpenPackageDialog([&files](const std::string&, std::vector<std::string>& chosen) {
            chosen = files;
            return true;
        });
        QTest::mouseClick(window.btnOpenPackage, Qt::LeftButton);

        const double processorStart = OwnProcessorSeconds();
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(window.btnExport, Qt::LeftButton);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string what = "main window, " + std::to_string(atOnce) + " at once";
        ReportRunShare(what.c_str(), wall, OwnProcessorSeconds() - processorStart, packages);
    }
    TUserSettings().StoreExportsAtOnce(chosenBefore);
    return 0;
}
