/*
 * Backs the registry here with a TRegFileStore on the default settings file.
 */
#include "settings/RegistryStore.h"

#include "settings/RegFileStore.h"
#include "settings/RegFileStoreIO.h"

std::unique_ptr<IRegistryStore> CreateRegistryStore() {
    return std::make_unique<TRegFileStore>(DefaultStoreFileName());
}
