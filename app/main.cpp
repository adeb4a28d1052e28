// The program's start: the application, its three windows in their order, the
// event loop, and the windows' destruction in the reverse order.
#include <QApplication>
#include <QTimer>

#include "system/InheritedState.h"
#include "settings/GameSearch.h"
#include "ui/About.h"
#include "ui/ApplicationTitle.h"
#include "ui/FirstStart.h"
#include "ui/OpenFolder.h"
#include "ui/MainWindow.h"
#include "ui/Resources.h"

int main(int argc, char** argv) {
    ResetInheritedState();
    QApplication application(argc, argv);
    SetApplicationTitle();
    QApplication::setWindowIcon(TrovaskIcon());

    // Without a settings file the program sets itself up before the settings load.
    RunFirstStart(ThisUsersPlaces());
    // Creating the main window loads the settings, before any other window exists.
    TfrmTrovask frmTrovask;
    TfrmOpenFolder frmOpenFolder;
    TfrmAbout frmAbout;
    frmTrovask.SetFolderChooser(frmOpenFolder);
    frmTrovask.SetAboutBox(frmAbout);

    frmTrovask.show();
    // A supported switch (see README): end at the first idle moment once shown,
    // through the ordinary exit. Start-up timing and installed-package checks use it.
    if (qEnvironmentVariableIsSet("TROVASK_QUIT_WHEN_IDLE")) QTimer::singleShot(0, &application, &QApplication::quit);
    return QApplication::exec();
    // Leaving the scope destroys the About box, the folder chooser, then the
    // main window, which writes the package location back.
}
