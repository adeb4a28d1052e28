// The program's start: its arguments, the application, its three windows in
// their order, the packages named, the event loop, and the windows'
// destruction in the reverse order.
#include <QApplication>
#include <QTimer>

#include <string>
#include <vector>

#include "app/ProgramArguments.h"
#include "app/RowsAtExit.h"
#include "system/InheritedState.h"
#include "settings/GameSearch.h"
#include "ui/About.h"
#include "ui/ApplicationTitle.h"
#include "ui/FirstStart.h"
#include "ui/FormOnDemand.h"
#include "ui/OpenFolder.h"
#include "ui/MainWindow.h"
#include "ui/Resources.h"

int main(int argc, char** argv) {
    ResetInheritedState();
    int exitCode = 0;
    // --help and --version need no display; Qt's options wait for Qt.
    if (EndsAtOnce(ReadProgramArguments({argv + 1, argv + argc}, true), exitCode)) return exitCode;
    QApplication application(argc, argv);
    // What Qt left of the arguments: the packages named, or an option neither knows.
    const TProgramArguments arguments = ReadProgramArguments({argv + 1, argv + argc}, false);
    if (EndsAtOnce(arguments, exitCode)) return exitCode;
    const std::vector<std::string> packages = AbsolutePaths(arguments.Paths);
    SetApplicationTitle();
    QApplication::setWindowIcon(TrovaskIcon());

    // Without a settings file the program sets itself up before the settings load.
    RunFirstStart(ThisUsersPlaces());
    // Creating the main window loads the settings, before any other window exists.
    TfrmTrovask frmTrovask;
    // The folder chooser and the About box are made when first shown.
    TFormOnDemand<TfrmOpenFolder> frmOpenFolder;
    TFormOnDemand<TfrmAbout> frmAbout;
    frmTrovask.SetFolderChooser(frmOpenFolder.Source());
    frmTrovask.SetAboutBox(frmAbout.Source());

    frmTrovask.show();
    // Listed once the settings have loaded; without them each is refused with a line.
    if (!packages.empty()) frmTrovask.AddPackagePaths(packages);
    // A supported switch (see README): end at the first idle moment once shown,
    // through the ordinary exit. Start-up timing and installed-package checks use it.
    if (qEnvironmentVariableIsSet("TROVASK_QUIT_WHEN_IDLE")) QTimer::singleShot(0, &application, &QApplication::quit);
    const int result = QApplication::exec();
    if (const QString rows = qEnvironmentVariable("TROVASK_ROWS_AT_EXIT"); !rows.isEmpty())
        WriteRowsAtExit(frmTrovask, rows);
    return result;
    // Leaving the scope destroys the About box, the folder chooser (those that
    // were made), then the main window, which writes the package location back.
}
