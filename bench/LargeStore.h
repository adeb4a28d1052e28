#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// A large settings store for the benchmarks: UTF-16 text of about 30 MB with
// LargeStoreKeys keys of another program, the program's own keys last.
constexpr int LargeStoreKeys = 150000;

// ASCII text as UTF-16LE with a byte-order mark, as the registry editors export.
inline std::string Utf16(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + 2 * text.size());
    for (char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// The store's text, with the program's folders as given.
inline std::string LargeStoreText(const std::string& installedPath, const std::string& packageLocation,
                                  const std::string& gameFolder) {
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
    char line[256];
    for (int key = 0; key < LargeStoreKeys; ++key) {
        std::snprintf(line, sizeof line,
                      "[HKEY_LOCAL_MACHINE\\Software\\Vendor\\Program\\Key%06d]\r\n"
                      "\"Setting\"=\"C:\\\\Program Files\\\\Program\\\\%06d\"\r\n\r\n",
                      key, key);
        text += line;
    }
    text += "[HKEY_LOCAL_MACHINE\\Software\\Ostrelund\\Trovask]\r\n";
    text += "\"InstalledPath\"=\"" + installedPath + "\"\r\n";
    text += "\"PackageLocation\"=\"" + packageLocation + "\"\r\n\r\n";
    text += "[HKEY_LOCAL_MACHINE\\Software\\Unreal Technology\\Installed Apps\\UnrealTournament]\r\n";
    text += "\"Folder\"=\"" + gameFolder + "\"\r\n";
    return Utf16(text);
}

// The file read the least costly way: in one piece, into room of its size.
inline std::string ReadWhole(const std::string& name) {
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in) std::abort();
    return bytes;
}
