#pragma once

#include "settings/RegistryConstants.h"

// Where a value is kept: a root key, a key beneath it and the value's name.
struct TValuePlace {
    TRegKey Root;
    const char* Key;
    const char* Name;
};

// Where this user's own values are kept, read before the machine's and
// created when first stored. Windows: the key Software\Ostrelund\Trovask
// beneath HKEY_CURRENT_USER for each (the machine's keys are the installers', and a standard user may
// not write them). Linux: the settings file's own keys, since the file is the
// user's: the game's Folder where the installer script writes it, the others
// in the product's key.
TValuePlace UserPackageLocationPlace();
TValuePlace UserExportFolderPlace();
TValuePlace UserGameFolderPlace();
