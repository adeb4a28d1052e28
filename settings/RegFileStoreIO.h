#pragma once

#include <functional>
#include <string>

// The file-system side of the .reg file store: where the file lives, what this
// user may do with it, reading it, and replacing it safely.

// The file named by TROVASK_REGISTRY, else $XDG_CONFIG_HOME/trovask/registry.reg
// (XDG_CONFIG_HOME defaulting to ~/.config). Raises ERegistryException when no
// home folder can be found.
std::string DefaultStoreFileName();

struct TStoreFileAccess {
    bool Exists = false;
    bool Readable = false;
    bool Writable = false;  // the file and its folder; for a missing file, its folder
};

// A file or folder that carries no read (write) permission bit at all counts as
// unreadable (read-only) for everyone, the superuser too, so that a store can be
// made read-only by its mode bits alone.
TStoreFileAccess ProbeStoreFile(const std::string& fileName);

// The whole file; a Win32 error code on failure (ERROR_FILE_NOT_FOUND when missing).
long ReadStoreFile(const std::string& fileName, std::string& bytes);

// Receives the file's bytes (null when there is no file) and fills in the bytes
// it should hold instead, or returns an error code to leave it as it is.
using TStoreFileChange = std::function<long(const std::string* current, std::string& changed)>;

// Applies change under an exclusive lock, so that writers do not lose each
// other's changes, and replaces the file atomically: readers see the old file
// or the new one, never a part. Nothing is written when the bytes stay the same.
long ChangeStoreFile(const std::string& fileName, const TStoreFileChange& change);
