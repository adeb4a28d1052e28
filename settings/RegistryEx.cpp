/*
 * Turns paths, access masks and value names into calls on an IRegistryStore. Both public open
 * methods end in OpenKeyWithMask, which picks the base key and replaces FCurrentKey; the value
 * methods then act on that key. A failed open returns false, while a failed write, or a failed
 * fetch of a value already found, raises ERegistryException.
 */
#include "settings/RegistryEx.h"

#include <cstring>
#include <vector>

namespace {

std::string NamedMessage(const char* format, const std::string& name) {
    std::string message(format);
    // format must contain "%s": without it find gives npos and replace throws std::out_of_range.
    message.replace(message.find("%s"), 2, name);
    return message;
}

} // namespace

TRegistryEx::TRegistryEx() : TRegistryEx(CreateRegistryStore()) {}

TRegistryEx::TRegistryEx(std::unique_ptr<IRegistryStore> store) : FStore(std::move(store)) {}

TRegistryEx::~TRegistryEx() { CloseKey(); }

void TRegistryEx::SetRootKey(TRegKey rootKey) {
    CloseKey();
    FRootKey = rootKey;
}

bool TRegistryEx::OpenKeyWithAccess(const std::string& path, bool canCreate) {
    return OpenKeyWithMask(path, canCreate, FAccess);
}

bool TRegistryEx::OpenKey(const std::string& path, bool canCreate) {
    return OpenKeyWithMask(path, canCreate, KEY_ALL_ACCESS);
}

bool TRegistryEx::OpenKeyWithMask(const std::string& path, bool canCreate, std::uint32_t access) {
    std::string subKey = path;
    const bool relative = subKey.empty() || subKey[0] != '\\';
    // Only one leading backslash goes: "\Software\A" becomes "Software\A", looked up beneath
    // FRootKey even while a key is open.
    if (!relative) subKey.erase(0, 1);

    const bool fromCurrent = FCurrentKey != 0 && relative;
    const TRegKey base = fromCurrent ? FCurrentKey : FRootKey;
    // An empty path always opens the base key anew; it is never created.
    TRegKey key = 0;
    if (FStore->OpenKey(base, subKey, access, canCreate && !subKey.empty(), key) != ERROR_SUCCESS) return false;

    // The old key is closed only now, because base may be that very key and a failed open must
    // leave it current.
    CloseKey();
    FCurrentKey = key;
    return true;
}

void TRegistryEx::CloseKey() {
    if (FCurrentKey == 0) return;
    FStore->CloseKey(FCurrentKey);
    FCurrentKey = 0;
}

bool TRegistryEx::ValueExists(const std::string& name) {
    std::uint32_t type = REG_NONE;
    std::uint32_t size = 0;
    return FStore->QueryValue(FCurrentKey, name, type, nullptr, size) == ERROR_SUCCESS;
}

std::string TRegistryEx::ReadString(const std::string& name) {
    std::uint32_t type = REG_NONE;
    std::uint32_t size = 0;
    if (FStore->QueryValue(FCurrentKey, name, type, nullptr, size) != ERROR_SUCCESS || size == 0) return std::string();
    std::vector<char> data(size);
    if (FStore->QueryValue(FCurrentKey, name, type, data.data(), size) != ERROR_SUCCESS)
        throw ERegistryException(NamedMessage("Failed to get data for '%s'", name));
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw ERegistryException(NamedMessage("Invalid data type for '%s'", name));
    // Stored data need not contain a NUL; then all size bytes are taken.
    const void* nul = std::memchr(data.data(), '\0', size);
    return std::string(data.data(), nul ? static_cast<const char*>(nul) - data.data() : size);
}

void TRegistryEx::WriteString(const std::string& name, const std::string& value) {
    if (FStore->SetStringValue(FCurrentKey, name, value) != ERROR_SUCCESS)
        throw ERegistryException(NamedMessage("Failed to set data for '%s'", name));
}
