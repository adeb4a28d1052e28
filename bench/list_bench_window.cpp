// The same operations on the main window's own list, shown on the offscreen
// platform: the commands and the run act on the list view's rows, and each
// timed step includes the layout and painting that the window does after it.
#include <QApplication>
#include <QItemSelection>
#include <QItemSelectionModel>

#include <benchmark/benchmark.h>

#include "bench/ListStages.h"
#include "engine/Activity.h"
#include "engine/ExportRun.h"
#include "engine/Installation.h"
#include "engine/PackageList.h"
#include "system/Platform.h"
#include "tests/support/TempDir.h"
#include "ui/PackageTableModel.h"
#include "ui/MainWindow.h"

namespace {

// One application for every window the benchmark makes, on the offscreen
// platform unless the caller chose another.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "list_bench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv); // lives until the process ends
}

// Every other row selected in one go, as whole rows. (Qt's selection model
// merges each Ctrl+click into the ranges it holds, a cost of its own that
// grows with the ranges; the list's part is following the selection.)
void SelectEveryOtherRow(QAbstractItemView& view) {
    QAbstractItemModel* model = view.model();
    const int lastColumn = model->columnCount() - 1;
    QItemSelection rows;
    for (int row = 0; row < model->rowCount(); row += 2)
        rows.select(model->index(row, 0), model->index(row, lastColumn));
    view.selectionModel()->select(rows, QItemSelectionModel::Select);
}

void Settle() { QApplication::processEvents(); }

// The window, shown, with its list; the commands and the run act on the
// window's list and controls, with an export step that only records.
struct TWindowScenario {
    TTempDir dir;
    TInstallation installation{dir.WithDelim(), dir.File("Game"), dir.WithDelim()};
    TfrmTrovask window;
    IPackageList& list = dynamic_cast<TPackageTableModel&>(*window.lvPackages->model()).Rows();
    TActivity activity{window};
    TPackageListCommands commands{list, window, activity, installation};
    TArgumentRecorder exporter;
    TExportRun run{window, list, activity, installation, exporter};

    TWindowScenario() {
        window.show();
        Settle();
    }

    double Through(TStage timed, int rows) {
        const std::vector<std::string> files = PackageFiles(installation.FGameFolder, PathDelim, rows);
        window.SetOpenPackageDialog([&files](const std::string&, std::vector<std::string>& chosen) {
            chosen = files;
            return true;
        });
        auto settled = [](std::function<void()> step) {
            return [step] {
                step();
                Settle();
            };
        };
        const double seconds = TimeStage(timed, {
                                                    settled([&] { commands.AddPackages(); }),
                                                    settled([&] {
                                                        SelectEveryOtherRow(*window.lvPackages);
                                                        WalkSelectedRows(list, [](IPackageRow&) {});
                                                    }),
                                                    settled([&] { commands.SetExportType("Sound"); }),
                                                    settled([&] { commands.DeleteSelected(); }),
                                                    settled([&] { run.Run(); }),
                                                });
        if (timed == TStage::Run) CheckRunExported(exporter, rows);
        return seconds;
    }
};

void WindowOperation(benchmark::State& state, TStage stage) {
    EnsureApplication();
    for (auto _ : state) {
        TWindowScenario scenario;
        state.SetIterationTime(scenario.Through(stage, static_cast<int>(state.range(0))));
    }
}

const bool Registered = [] {
    const std::pair<const char*, TStage> operations[] = {{"window/add", TStage::Add},
                                                         {"window/select_every_other", TStage::Select},
                                                         {"window/set_type", TStage::SetType},
                                                         {"window/delete_selected", TStage::Delete},
                                                         {"window/run_walk", TStage::Run}};
    for (const auto& [name, stage] : operations)
        benchmark::RegisterBenchmark(name, WindowOperation, stage)->Apply(MeasureSizes);
    return true;
}();

} // namespace
