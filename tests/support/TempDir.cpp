/*
 * Makes a randomly named folder that lives as long as its object, and moves whole files to and
 * from strings in binary mode, so that line ends stay unchanged.
 */
#include "tests/support/TempDir.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#include "system/Platform.h"

TTempDir::TTempDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() / ("trovask-test-" + std::to_string(random()));
        std::error_code error;
        // False for a name already taken as well as for an error, so only a folder made here is
        // adopted; either way another name is tried.
        if (std::filesystem::create_directory(candidate, error)) {
            FPath = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TTempDir::~TTempDir() {
    std::error_code error;
    // Missing owner rights on the folder would block its removal; the error_code forms keep the
    // destructor from throwing.
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(FPath, error);
}

std::string TTempDir::WithDelim() const { return FPath.string() + PathDelim; }

std::string ReadFileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + name);
}
