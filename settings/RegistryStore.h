#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "settings/RegistryConstants.h"

// The hierarchical key and value store behind TRegistryEx: advapi32 on Windows,
// a .reg file on Linux. Every operation returns a Win32 error code
// (ERROR_SUCCESS on success). A base key is a root key (HKEY_LOCAL_MACHINE, ...)
// or a key this store opened; an empty sub-key path opens the base key anew.
class IRegistryStore {
public:
    virtual ~IRegistryStore() = default;

    // Opens the key at subKey beneath base with the desired access; with create,
    // makes it first when it is missing. On success key receives the new handle.
    virtual long OpenKey(TRegKey base, const std::string& subKey, std::uint32_t access, bool create, TRegKey& key) = 0;

    // Gives the value's type and byte size; with data, also copies the data into
    // it when size (in: the buffer's size) is large enough, else ERROR_MORE_DATA.
    virtual long QueryValue(TRegKey key, const std::string& name, std::uint32_t& type, char* data,
                            std::uint32_t& size) = 0;

    // Stores text as a REG_SZ value, with its terminating NUL.
    virtual long SetStringValue(TRegKey key, const std::string& name, const std::string& text) = 0;

    virtual long CloseKey(TRegKey key) = 0;
};

// This platform's registry. May raise ERegistryException when the store cannot
// be located.
std::unique_ptr<IRegistryStore> CreateRegistryStore();
