#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    // The folder's path as text, with the path delimiter at its end.
    std::string WithDelim() const;
    std::string File(const std::string& name) const { return (FPath / name).string(); }

private:
    std::filesystem::path FPath;
};

std::string ReadFileBytes(const std::string& name);
// The lines of a file whose lines end in CR LF, as the activity log writes them.
std::vector<std::string> ReadCrLfLines(const std::string& name);
void WriteFileBytes(const std::string& name, const std::string& bytes);
