#pragma once

#include <functional>
#include <memory>

#include "settings/RegistryConstants.h"
#include "settings/RegistryStore.h"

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

// The values each user chooses for themselves, kept in the user's part of the
// registry (on Linux the settings file's HKEY_CURRENT_USER keys). The program
// creates them as the user changes them.
class TUserSettings {
public:
    using TStoreFactory = std::function<std::unique_ptr<IRegistryStore>()>;
    explicit TUserSettings(TStoreFactory store = CreateRegistryStore) : FStore(std::move(store)) {}

    // "Exports at once": how many packages a run exports side by side. 1 (one
    // after another) when none is stored or what is stored is no number;
    // never more than the processors.
    int ExportsAtOnce() const;
    // Stores the value, kept between 1 and the processors; false when the
    // registry cannot take it or the program's own key is missing (the value
    // then lasts for this session only).
    bool StoreExportsAtOnce(int count) const;

private:
    TStoreFactory FStore;
};

// The processors this machine runs programs on; at least 1.
int ProcessorCount();

// A number of exports at once that this machine can take: between 1 and ProcessorCount().
int FitExportsAtOnce(int count);
