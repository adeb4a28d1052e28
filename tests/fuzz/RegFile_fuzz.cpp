// Any bytes given to the .reg parser either fail with ERegistryException or
// parse into a file that gives back exactly those bytes, and that still parses
// with the written value readable after a value is written into it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/RegFile.h"
#include "settings/RegistryException.h"
#include "tests/support/RegFileBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string key = "Software\\Fuzz";
    const std::string text = "new \"text\" C:\\x";
    TRegFile file = TRegFile::Empty("fuzz.reg");
    try {
        file = TRegFile::Parse(bytes, "fuzz.reg");
    } catch (const ERegistryException&) {
        return 0;
    }
    if (BytesOf(file) != bytes) __builtin_trap();

    if (!file.KeyExists(HKEY_LOCAL_MACHINE, key)) file.AddKey(HKEY_LOCAL_MACHINE, key);
    if (file.SetString(HKEY_LOCAL_MACHINE, key, "Value", text) != ERROR_SUCCESS) __builtin_trap();
    const TRegFile again = TRegFile::Parse(BytesOf(file), "fuzz.reg");
    const TRegFile::TValue* value = again.FindValue(HKEY_LOCAL_MACHINE, key, "value");
    if (!value || value->Type != REG_SZ || value->Data != text + '\0') __builtin_trap();
    return 0;
}
