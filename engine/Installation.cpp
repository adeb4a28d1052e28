#include "engine/Installation.h"

#include "system/UserFolders.h"

void SettleExportRoot(TInstallation& installation) {
    if (!installation.FExportFolder.empty())
        installation.FExportRoot = installation.FExportFolder;
    else if (CanCreateFoldersIn(installation.FGameFolder))
        installation.FExportRoot = installation.FGameFolder;
    else if (const std::string own = UserExportFolder(); !own.empty())
        installation.FExportRoot = own;
    else // nowhere better: the export says why the folder cannot be made
        installation.FExportRoot = installation.FGameFolder;
}
