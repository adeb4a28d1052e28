// Our registry constants come first: <windows.h> defines the same names as
// macros, with the same values.
#include "settings/RegistryStore.h"

#include <windows.h>

namespace {

HKEY AsHkey(TRegKey key) { return reinterpret_cast<HKEY>(key); }

// Empty texts go to the system as null pointers.
const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// The system registry through advapi32, in its 32-bit view unless the 64-bit
// one is asked for: the game is a 32-bit program whose installer writes its
// key there on 64-bit Windows, and the original tool, a 32-bit program
// itself, kept its own key there too.
class TSystemRegistryStore : public IRegistryStore {
public:
    long OpenKey(TRegKey base, const std::string& subKey, std::uint32_t access, bool create, TRegKey& key) override {
        if ((access & KEY_WOW64_64KEY) == 0) access |= KEY_WOW64_32KEY;
        HKEY opened = nullptr;
        const LONG result = create ? RegCreateKeyExA(AsHkey(base), subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                     access, nullptr, &opened, nullptr)
                                   : RegOpenKeyExA(AsHkey(base), OrNull(subKey), 0, access, &opened);
        if (result == ERROR_SUCCESS) key = reinterpret_cast<TRegKey>(opened);
        return result;
    }

    long QueryValue(TRegKey key, const std::string& name, std::uint32_t& type, char* data,
                    std::uint32_t& size) override {
        DWORD valueType = REG_NONE;
        DWORD byteSize = size;
        const LONG result =
            RegQueryValueExA(AsHkey(key), OrNull(name), nullptr, &valueType, reinterpret_cast<LPBYTE>(data), &byteSize);
        type = valueType;
        size = byteSize;
        return result;
    }

    long SetStringValue(TRegKey key, const std::string& name, const std::string& text) override {
        return RegSetValueExA(AsHkey(key), OrNull(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>(text.size() + 1));
    }

    long CloseKey(TRegKey key) override { return RegCloseKey(AsHkey(key)); }
};

} // namespace

std::unique_ptr<IRegistryStore> CreateRegistryStore() { return std::make_unique<TSystemRegistryStore>(); }
