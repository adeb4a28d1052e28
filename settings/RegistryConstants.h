#pragma once

#include <cstdint>

// Registry key handles, as the store hands them out. The predefined root keys
// carry their Win32 handle values (sign-extended as Win32 does), so a store on
// advapi32 can pass any key straight through.
using TRegKey = std::uintptr_t;

constexpr TRegKey RootKeyHandle(std::uint32_t value) {
    return static_cast<TRegKey>(static_cast<std::intptr_t>(static_cast<std::int32_t>(value)));
}

// Files that also include <windows.h> must include this header first: Win32
// defines these names as macros.
constexpr TRegKey HKEY_CLASSES_ROOT = RootKeyHandle(0x80000000u);
constexpr TRegKey HKEY_CURRENT_USER = RootKeyHandle(0x80000001u);
constexpr TRegKey HKEY_LOCAL_MACHINE = RootKeyHandle(0x80000002u);
constexpr TRegKey HKEY_USERS = RootKeyHandle(0x80000003u);
constexpr TRegKey HKEY_CURRENT_CONFIG = RootKeyHandle(0x80000005u);

// Access masks.
constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr std::uint32_t KEY_NOTIFY = 0x0010;
constexpr std::uint32_t KEY_WOW64_64KEY = 0x0100;
constexpr std::uint32_t KEY_WOW64_32KEY = 0x0200;
constexpr std::uint32_t KEY_READ = 0x20019;
constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

// Value types.
constexpr std::uint32_t REG_NONE = 0;
constexpr std::uint32_t REG_SZ = 1;
constexpr std::uint32_t REG_EXPAND_SZ = 2;
constexpr std::uint32_t REG_BINARY = 3;
constexpr std::uint32_t REG_DWORD = 4;
constexpr std::uint32_t REG_MULTI_SZ = 7;

// Result codes of the store's operations (Win32 error codes).
constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;
constexpr long ERROR_ACCESS_DENIED = 5;
constexpr long ERROR_INVALID_HANDLE = 6;
constexpr long ERROR_WRITE_FAULT = 29;
constexpr long ERROR_READ_FAULT = 30;
constexpr long ERROR_INVALID_PARAMETER = 87;
constexpr long ERROR_DISK_FULL = 112;
constexpr long ERROR_BAD_PATHNAME = 161;
constexpr long ERROR_MORE_DATA = 234;
constexpr long ERROR_KEY_DELETED = 1018;
constexpr long ERROR_NO_UNICODE_TRANSLATION = 1113;
