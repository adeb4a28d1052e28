#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "settings/RegistryConstants.h"
#include "settings/RegistryException.h"
#include "settings/RegistryStore.h"

// A registry accessor that opens keys with an access mask of its user's choice,
// so that settings can be read with query rights alone. At most one key is open
// at a time; it is closed when the accessor goes.
class TRegistryEx {
public:
    TRegistryEx(); // this platform's store
    explicit TRegistryEx(std::unique_ptr<IRegistryStore> store);
    ~TRegistryEx();
    TRegistryEx(const TRegistryEx&) = delete;
    TRegistryEx& operator=(const TRegistryEx&) = delete;

    void SetRootKey(TRegKey rootKey); // closes any open key
    void SetAccess(std::uint32_t access) { FAccess = access; }

    // Opens, or with canCreate creates, the key at path with FAccess and makes it
    // the current key. A path starting with a backslash is taken from the root
    // key, any other from the current key when one is open.
    bool OpenKeyWithAccess(const std::string& path, bool canCreate);
    // The same with KEY_ALL_ACCESS in place of FAccess.
    bool OpenKey(const std::string& path, bool canCreate);
    void CloseKey();

    bool ValueExists(const std::string& name);
    // The value's text up to its first NUL; empty when the value is missing.
    std::string ReadString(const std::string& name);
    void WriteString(const std::string& name, const std::string& value);

private:
    bool OpenKeyWithMask(const std::string& path, bool canCreate, std::uint32_t access);

    std::unique_ptr<IRegistryStore> FStore;
    TRegKey FRootKey = HKEY_CURRENT_USER;
    TRegKey FCurrentKey = 0; // 0 when none is open
    std::uint32_t FAccess = KEY_ALL_ACCESS;
};
