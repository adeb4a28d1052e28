#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "settings/RegistryStore.h"

class TRegFile;

// The registry kept in one .reg file. Every operation reads the file afresh, so
// changes made by other processes are seen at once; a value is written by
// replacing the file. A missing file is an empty registry. A malformed file
// raises ERegistryException naming the file and the line.
class TRegFileStore : public IRegistryStore {
public:
    explicit TRegFileStore(std::string fileName);

    const std::string& FileName() const { return FFileName; }

    long OpenKey(TRegKey base, const std::string& subKey, std::uint32_t access, bool create,
                 TRegKey& key) override;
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

    const TOpenKey* FindKey(TRegKey key) const;
    long Load(TRegFile& file) const;
    long CreateKey(TRegKey root, const std::string& path) const;

    std::string FFileName;
    std::map<TRegKey, TOpenKey> FOpenKeys;
    TRegKey FNextKey = 1;
};
