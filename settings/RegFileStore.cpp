/*
 * Serves registry calls from one .reg file. An open handle is just a remembered root, path and
 * access mask, so the file is looked at afresh by OpenKey, QueryValue and SetStringValue. Lookups
 * reach it through Load and edits through Change; both share one parsed copy and its version, and
 * Reparse decides whether that copy still matches the disk. OpenKey must come first, since the
 * other calls accept only the handles it gives out.
 */
#include "settings/RegFileStore.h"

#include <cstring>

namespace {

const TRegKey RootKeys[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG};

bool IsRootKey(TRegKey key) {
    for (TRegKey root : RootKeys)
        if (root == key) return true;
    return false;
}

// Rights that reading needs; an open asking for anything else needs to write.
constexpr std::uint32_t ReadingRights = KEY_READ | KEY_WOW64_64KEY | KEY_WOW64_32KEY;

// A sub-key path as the registry takes it: one trailing backslash is allowed,
// a leading one or an empty name between two is not.
bool JoinKeyPath(const std::string& base, std::string subKey, std::string& path) {
    if (!subKey.empty() && subKey.back() == '\\') subKey.pop_back();
    if (subKey.empty()) {
        path = base;
        return true;
    }
    if (subKey.front() == '\\' || subKey.find("\\\\") != std::string::npos) return false;
    // With base "Software", "Demo\" gives "Software\Demo"; with the empty path of a root key it
    // gives "Demo", without a leading backslash. The right side is built before the assignment, so
    // base and path may be the same string, as in OpenKey.
    path = base.empty() ? subKey : base + "\\" + subKey;
    return true;
}

} // namespace

TRegFileStore::TRegFileStore(std::string fileName) : FFileName(std::move(fileName)) {}

const TRegFileStore::TOpenKey* TRegFileStore::FindKey(TRegKey key) const {
    const auto found = FOpenKeys.find(key);
    return found == FOpenKeys.end() ? nullptr : &found->second;
}

// The pointer given out leads into FParsed and holds only until the next Load or Change.
// ReadStoreFile records the version of the bytes it really read, which may be newer than the one
// looked up first.
long TRegFileStore::Load(const TRegFile*& file) {
    TStoreFileVersion now;
    if (const long result = StoreFileVersion(FFileName, now)) {
        FParsed.reset();
        return result;
    }
    const auto readFile = [&](std::string& bytes) { return ReadStoreFile(FFileName, bytes, FParsedVersion); };
    if (const long result = Reparse(now, readFile)) return result;
    file = &*FParsed;
    return ERROR_SUCCESS;
}

long TRegFileStore::Reparse(const TStoreFileVersion& version, const std::function<long(std::string& bytes)>& read) {
    if (FParsed && version == FParsedVersion) return ERROR_SUCCESS;
    // Dropped before reading, so that a failed read or a parse that throws leaves no old copy
    // behind.
    FParsed.reset();
    std::string bytes;
    if (const long result = read(bytes)) return result;
    FParsed = TRegFile::Parse(std::move(bytes), FFileName);
    return ERROR_SUCCESS;
}

// The edit can run twice: when the file was missing and another process creates it meanwhile,
// ChangeStoreFile starts over. An edit must therefore work only from the file it is handed.
long TRegFileStore::Change(const TEdit& edit) {
    TStoreFileVersion written;
    const long result = ChangeStoreFile(
        FFileName,
        [&](ILockedStoreFile& current, TStoreFileBytes& bytes) {
            if (!current.Exists()) {
                FParsed.reset();
            } else if (const long readResult =
                           Reparse(current.Version(), [&](std::string& read) { return current.Read(read); })) {
                return readResult;
            }
            bool changed = false;
            if (const long edited = edit(FParsed, changed)) return edited;
            // Called after the edit has returned, so it may refer only to what outlives this
            // lambda, here the member FParsed.
            if (changed) bytes = [this](const TRegFile::TByteSink& sink) { return FParsed->WriteTo(sink); };
            return ERROR_SUCCESS;
        },
        written);
    // Edited in place: what is held stands for the file only once it is written.
    if (result != ERROR_SUCCESS) {
        FParsed.reset();
    } else if (FParsed) {
        // The replaced file has a new version; without recording it, the next Load would parse our
        // own write again.
        FParsedVersion = written;
    }
    return result;
}

long TRegFileStore::CreateKey(TRegKey root, const std::string& path) {
    return Change([&](std::optional<TRegFile>& file, bool& changed) {
        if (!file) file = TRegFile::Empty(FFileName);
        // Checked again under the lock, as another process may have made the key since OpenKey
        // looked.
        if (!file->KeyExists(root, path)) {
            file->AddKey(root, path);
            changed = true;
        }
        return ERROR_SUCCESS;
    });
}

long TRegFileStore::OpenKey(TRegKey base, const std::string& subKey, std::uint32_t access, bool create, TRegKey& key) {
    TOpenKey opened;
    if (IsRootKey(base)) {
        opened.Root = base;
    } else if (const TOpenKey* baseKey = FindKey(base)) {
        opened.Root = baseKey->Root;
        opened.Path = baseKey->Path;
    } else {
        return ERROR_INVALID_HANDLE;
    }
    if (!JoinKeyPath(opened.Path, subKey, opened.Path)) return ERROR_BAD_PATHNAME;
    opened.Access = access;

    const TStoreFileAccess rights = ProbeStoreFile(FFileName);
    bool exists = false;
    if (rights.Exists) {
        if (!rights.Readable) return ERROR_ACCESS_DENIED;
        const TRegFile* file = nullptr;
        if (const long result = Load(file)) return result;
        exists = file->KeyExists(opened.Root, opened.Path);
    }
    if (exists) {
        // KEY_READ | KEY_SET_VALUE leaves KEY_SET_VALUE after masking, so a read-only store
        // refuses it here rather than at the first write.
        if ((access & ~ReadingRights) != 0 && !rights.Writable) return ERROR_ACCESS_DENIED;
    } else {
        // A missing file has no root keys either: only a named key can be made.
        if (!create || opened.Path.empty()) return ERROR_FILE_NOT_FOUND;
        if (!rights.Writable) return ERROR_ACCESS_DENIED;
        if (const long result = CreateKey(opened.Root, opened.Path)) return result;
    }

    // Numbers are not reused, so a closed handle cannot come to mean a key opened later.
    key = FNextKey++;
    FOpenKeys[key] = opened;
    return ERROR_SUCCESS;
}

long TRegFileStore::QueryValue(TRegKey key, const std::string& name, std::uint32_t& type, char* data,
                               std::uint32_t& size) {
    const TOpenKey* opened = FindKey(key);
    if (!opened) return ERROR_INVALID_HANDLE;
    if ((opened->Access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
    const TRegFile* file = nullptr;
    const long result = Load(file);
    // The file existed when the handle was opened; ERROR_FILE_NOT_FOUND is kept for a missing
    // value.
    if (result == ERROR_FILE_NOT_FOUND) return ERROR_KEY_DELETED;
    if (result != ERROR_SUCCESS) return result;
    if (!file->KeyExists(opened->Root, opened->Path)) return ERROR_KEY_DELETED;
    const TRegFile::TValue* value = file->FindValue(opened->Root, opened->Path, name);
    if (!value) return ERROR_FILE_NOT_FOUND;

    type = value->Type;
    const std::uint32_t needed = static_cast<std::uint32_t>(value->Data.size());
    const std::uint32_t room = size;
    // Set before the checks, so the caller learns the size even without a copy: "abc" needs 4
    // bytes with its NUL, and room for 3 gives ERROR_MORE_DATA with size 4.
    size = needed;
    if (!data) return ERROR_SUCCESS;
    if (room < needed) return ERROR_MORE_DATA;
    std::memcpy(data, value->Data.data(), needed);
    return ERROR_SUCCESS;
}

long TRegFileStore::SetStringValue(TRegKey key, const std::string& name, const std::string& text) {
    const TOpenKey* opened = FindKey(key);
    if (!opened) return ERROR_INVALID_HANDLE;
    if ((opened->Access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
    return Change([&](std::optional<TRegFile>& file, bool& changed) {
        if (!file) return ERROR_KEY_DELETED;
        // The same text again leaves the file as it is.
        const TRegFile::TValue* value = file->FindValue(opened->Root, opened->Path, name);
        // The type counts too: the same text under another type is stored again as REG_SZ.
        if (value && value->Type == REG_SZ && value->Data == text + '\0') return ERROR_SUCCESS;
        if (const long stored = file->SetString(opened->Root, opened->Path, name, text)) return stored;
        changed = true;
        return ERROR_SUCCESS;
    });
}

long TRegFileStore::CloseKey(TRegKey key) { return FOpenKeys.erase(key) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }
