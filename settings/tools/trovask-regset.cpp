// Sets registry values in the program's store for the installer, through the
// same store code the program uses, so that hand edits in the file survive.
//
//   trovask-regset store                         print the store file's name
//   trovask-regset get KEY NAME                  print a text value; exit 1 when missing
//   trovask-regset set-if-missing KEY NAME TEXT  create the key if needed and store
//                                                TEXT unless NAME exists; print "set" or "kept"
//
// KEY names its root: HKEY_LOCAL_MACHINE\Software\Ostrelund\Trovask
#include <filesystem>
#include <iostream>
#include <string>

#include "settings/RegFile.h"
#include "settings/RegFileStoreIO.h"
#include "settings/RegistryEx.h"

namespace {

constexpr int Missing = 1;
constexpr int Usage = 2;
constexpr int Failed = 3;

int ShowUsage() {
    std::cerr << "usage: trovask-regset store\n"
                 "       trovask-regset get KEY NAME\n"
                 "       trovask-regset set-if-missing KEY NAME TEXT\n"
                 "KEY starts with its root, e.g. HKEY_LOCAL_MACHINE\\Software\\Ostrelund\\Trovask\n";
    return Usage;
}

// Takes the root key from KEY and opens the rest for reading; false when missing.
bool OpenForReading(TRegistryEx& registry, const std::string& key, std::string& path) {
    const std::size_t slash = key.find('\\');
    TRegKey root = 0;
    if (slash == std::string::npos || slash + 1 == key.size() ||
        !RootKeyFromName(key.substr(0, slash), root))
        throw Exception("'" + key + "' does not start with a root key and go on beneath it");
    path = key.substr(slash + 1);
    registry.SetRootKey(root);
    registry.SetAccess(KEY_QUERY_VALUE);
    return registry.OpenKeyWithAccess(path, false);
}

int Get(const std::string& key, const std::string& name) {
    TRegistryEx registry;
    std::string path;
    if (!OpenForReading(registry, key, path) || !registry.ValueExists(name)) return Missing;
    std::cout << registry.ReadString(name) << "\n";
    return 0;
}

int SetIfMissing(const std::string& key, const std::string& name, const std::string& text) {
    TRegistryEx registry;
    std::string path;
    if (OpenForReading(registry, key, path) && registry.ValueExists(name)) {
        std::cout << "kept\n";
        return 0;
    }
    const std::string store = DefaultStoreFileName();
    std::filesystem::create_directories(std::filesystem::path(store).parent_path());
    if (!registry.OpenKey("\\" + path, true))
        throw Exception("cannot create " + key + " in " + store + " (is it writable?)");
    registry.WriteString(name, text);
    std::cout << "set\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "store" && argc == 2) {
            std::cout << DefaultStoreFileName() << "\n";
            return 0;
        }
        if (command == "get" && argc == 4) return Get(argv[2], argv[3]);
        if (command == "set-if-missing" && argc == 5) return SetIfMissing(argv[2], argv[3], argv[4]);
        return ShowUsage();
    } catch (const std::exception& failure) {
        std::cerr << "trovask-regset: " << failure.what() << "\n";
        return Failed;
    }
}
