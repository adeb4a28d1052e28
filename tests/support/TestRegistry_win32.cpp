/*
 * Puts a test's keys and values into the real Windows registry, reads them back as .reg-like text
 * and removes them again. Write clears the previous set, then remembers the new keys and their
 * view, which the destructor needs for the last removal. Contents reads the live values of the
 * remembered keys, while Expected formats the keys it is given without touching the registry; the
 * two texts match only when keys, values and their order agree.
 */
#include "tests/support/TestRegistry.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>

namespace {

HKEY AsHkey(TRegKey key) { return reinterpret_cast<HKEY>(key); }

REGSAM ViewFlag(TRegistryView view) { return view == TRegistryView::Bits32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY; }

std::string RootName(TRegKey root) {
    return AsHkey(root) == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

// The data text of a .reg line, turned into a value's type and bytes.
void SetValue(HKEY key, const TTestValue& value) {
    LONG result;
    if (value.Data.rfind("dword:", 0) == 0) {
        // "dword:0000000a" leaves "0000000a" after the first six characters, read as hexadecimal:
        // 10.
        const DWORD number = std::stoul(value.Data.substr(6), nullptr, 16);
        result = RegSetValueExA(key, value.Name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                sizeof number);
    } else {
        std::string text;
        // Leaves out the outer quotes and drops each escaping backslash, so "C:\\Out" is stored as
        // C:\Out.
        for (std::size_t at = 1; at + 1 < value.Data.size(); ++at) {
            if (value.Data[at] == '\\') ++at;
            text += value.Data[at];
        }
        result = RegSetValueExA(key, value.Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>(text.size() + 1));
    }
    if (result != ERROR_SUCCESS) throw std::runtime_error("cannot set test value " + value.Name);
}

std::string DataText(DWORD type, const std::string& bytes) {
    if (type == REG_DWORD && bytes.size() == 4) {
        char text[16];
        std::snprintf(text, sizeof text, "dword:%08lx",
                      static_cast<unsigned long>(*reinterpret_cast<const DWORD*>(bytes.data())));
        return text;
    }
    std::string quoted = "\"";
    // Stops at the first NUL, which SetValue stores at the end of a string, and puts back the
    // escapes it removed.
    for (const char c : bytes.substr(0, bytes.find('\0'))) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The values of a key in the order the registry lists them, in the form Expected gives.
std::string ListKey(const TTestKey& key, TRegistryView view) {
    HKEY opened = nullptr;
    // A key that cannot be opened gives no text, while an existing empty key still gives its
    // header line.
    if (RegOpenKeyExA(AsHkey(key.Root), key.Path.c_str(), 0, KEY_READ | ViewFlag(view), &opened) != ERROR_SUCCESS)
        return "";
    std::string text = "[" + RootName(key.Root) + "\\" + key.Path + "]\n";
    for (DWORD index = 0;; ++index) {
        char name[256];
        // Both sizes are set anew on each pass, because RegEnumValueA overwrites them with the
        // lengths it found.
        DWORD nameSize = sizeof name;
        BYTE data[4096];
        DWORD dataSize = sizeof data;
        DWORD type = REG_NONE;
        if (RegEnumValueA(opened, index, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
        text += "\"" + std::string(name, nameSize) +
                "\"=" + DataText(type, std::string(reinterpret_cast<char*>(data), dataSize)) + "\n";
    }
    RegCloseKey(opened);
    return text;
}

// Removes what a test wrote: every value of its keys (the program may have
// added some), then each key that is left empty.
void Remove(const std::vector<TTestKey>& keys, TRegistryView view) {
    // Backwards, so that subkeys listed after their parent go first: RegDeleteKeyExA refuses a key
    // that still has subkeys.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        HKEY opened = nullptr;
        if (RegOpenKeyExA(AsHkey(key->Root), key->Path.c_str(), 0, KEY_ALL_ACCESS | ViewFlag(view), &opened) !=
            ERROR_SUCCESS)
            continue;
        for (;;) {
            char name[256];
            DWORD nameSize = sizeof name;
            // Index 0 each time, since a deletion renumbers the remaining values; a failed
            // deletion must end the loop, or it would meet the same value forever.
            if (RegEnumValueA(opened, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            if (RegDeleteValueA(opened, name) != ERROR_SUCCESS) break;
        }
        DWORD subKeys = 0, values = 0;
        RegQueryInfoKeyA(opened, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                         nullptr, nullptr);
        RegCloseKey(opened);
        if (subKeys == 0 && values == 0) RegDeleteKeyExA(AsHkey(key->Root), key->Path.c_str(), ViewFlag(view), 0);
    }
}

} // namespace

// The store is the machine's registry: the tests that fill it remove their keys again.
void KeepOffTheUsersStore() {}

TTestRegistry::TTestRegistry() = default;

TTestRegistry::~TTestRegistry() { Remove(FWritten, FView); }

void TTestRegistry::Write(const std::vector<TTestKey>& keys, TRegistryView view) {
    // Works on the old keys in their old view, so it must run before both are replaced.
    Remove(FWritten, FView);
    // Remembered before the first key is created, so that the destructor also clears a set left
    // half written by an exception.
    FWritten = keys;
    FView = view;
    for (const TTestKey& key : keys) {
        HKEY created = nullptr;
        if (RegCreateKeyExA(AsHkey(key.Root), key.Path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS | ViewFlag(view), nullptr, &created, nullptr) != ERROR_SUCCESS)
            throw std::runtime_error("cannot create test key " + key.Path);
        for (const TTestValue& value : key.Values) SetValue(created, value);
        RegCloseKey(created);
    }
}

std::string TTestRegistry::Contents(TRegistryView view) const {
    std::string text;
    for (const TTestKey& key : FWritten) text += ListKey(key, view);
    return text;
}

std::string TTestRegistry::Expected(const std::vector<TTestKey>& keys) const {
    std::string text;
    for (const TTestKey& key : keys) {
        // Data is copied as it stands, so to match Contents it must already have DataText's form,
        // such as eight lower-case digits for a number.
        text += "[" + RootName(key.Root) + "\\" + key.Path + "]\n";
        for (const TTestValue& value : key.Values) text += "\"" + value.Name + "\"=" + value.Data + "\n";
    }
    return text;
}
