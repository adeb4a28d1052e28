#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "settings/RegFile.h"
#include "settings/RegFileStoreIO.h"
#include "settings/RegistryStore.h"

// The registry kept in one .reg file. The file is parsed once and parsed again
// only when it is no longer the version parsed (another process replaced it),
// so that changes made by others are still seen; a value is written by
// replacing the file. A missing file is an empty registry. A malformed file
// raises ERegistryException naming the file and the line.
class TRegFileStore : public IRegistryStore {
public:
    explicit TRegFileStore(std::string fileName);

    const std::string& FileName() const { return FFileName; }

    long OpenKey(TRegKey base, const std::string& subKey, std::uint32_t access, bool create, TRegKey& key) override;
    long QueryValue(TRegKey key, const std::string& name, std::uint32_t& type, char* data,
                    std::uint32_t& size) override;
    long SetStringValue(TRegKey key, const std::string& name, const std::string& text) override;
    long CloseKey(TRegKey key) override;

private:
    struct TOpenKey {
        TRegKey Root = 0;
        std::string Path;
        std::uint32_t Access = 0;
    };

    // Edits the parsed file (empty when there is no file) and says whether it changed.
    using TEdit = std::function<long(std::optional<TRegFile>& file, bool& changed)>;

    const TOpenKey* FindKey(TRegKey key) const;
    // The file as it is now, parsed again only when it changed since.
    long Load(const TRegFile*& file);
    // Parses the file again, its bytes from read, unless what is held is this version.
    long Reparse(const TStoreFileVersion& version, const std::function<long(std::string& bytes)>& read);
    // Applies edit to the file under the writers' lock and stores the result.
    long Change(const TEdit& edit);
    long CreateKey(TRegKey root, const std::string& path);

    std::string FFileName;
    std::optional<TRegFile> FParsed;  // the file as last parsed or written
    TStoreFileVersion FParsedVersion; // the version FParsed stands for
    std::map<TRegKey, TOpenKey> FOpenKeys;
    TRegKey FNextKey = 1;
};
