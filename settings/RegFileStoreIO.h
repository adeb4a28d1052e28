#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The file-system side of the .reg file store: where the file lives, what this
// user may do with it, reading it, and replacing it safely.

// The file named by TROVASK_REGISTRY, else $XDG_CONFIG_HOME/trovask/registry.reg
// (XDG_CONFIG_HOME defaulting to ~/.config), as an absolute name: a relative
// one is taken against the current folder of the moment, since that moves
// later. Raises ERegistryException when no home folder can be found.
std::string DefaultStoreFileName();

struct TStoreFileAccess {
    bool Exists = false;
    bool Readable = false;
    bool Writable = false; // the file and its folder; for a missing file, its folder
};

// A file or folder that carries no read (write) permission bit at all counts as
// unreadable (read-only) for everyone, the superuser too, so that a store can be
// made read-only by its mode bits alone.
TStoreFileAccess ProbeStoreFile(const std::string& fileName);

// One version of the file: the file that replaces it, or a write to it,
// changes at least one of these. The change time is among them because no
// program can set it: a write that keeps the size and puts the modification
// time back (touch -r, cp -p, rsync -t) still moves it.
struct TStoreFileVersion {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Size = 0;
    std::int64_t ModifiedSeconds = 0;
    std::int64_t ModifiedNanoseconds = 0;
    std::int64_t ChangedSeconds = 0;
    std::int64_t ChangedNanoseconds = 0;

    bool operator==(const TStoreFileVersion& other) const {
        return Device == other.Device && Inode == other.Inode && Size == other.Size &&
               ModifiedSeconds == other.ModifiedSeconds && ModifiedNanoseconds == other.ModifiedNanoseconds &&
               ChangedSeconds == other.ChangedSeconds && ChangedNanoseconds == other.ChangedNanoseconds;
    }
    bool operator!=(const TStoreFileVersion& other) const { return !(*this == other); }
};

// The version of the file there now; a Win32 error code on failure
// (ERROR_FILE_NOT_FOUND when missing).
long StoreFileVersion(const std::string& fileName, TStoreFileVersion& version);

// The whole file and the version it was read from; a Win32 error code on
// failure (ERROR_FILE_NOT_FOUND when missing). Raises ERegistryException,
// naming the file, for anything but a regular file and for one too large to
// be a settings file; it never blocks on what stands under the name.
long ReadStoreFile(const std::string& fileName, std::string& bytes, TStoreFileVersion& version);

// The file as a change finds it, under the lock.
class ILockedStoreFile {
public:
    virtual ~ILockedStoreFile() = default;
    virtual bool Exists() const = 0;
    virtual const TStoreFileVersion& Version() const = 0; // only when it exists
    virtual long Read(std::string& bytes) = 0;            // only when it exists
};

// Hands the bytes a file should hold to sink, in pieces; the first error code
// sink returns ends it and is returned.
using TStoreFileBytes = std::function<long(const std::function<long(const char* bytes, std::size_t size)>& sink)>;

// Looks at the locked file and sets changed to what gives the bytes it should
// hold instead, or leaves changed empty to keep it as it is; or returns an
// error code. What changed refers to must outlive the call to ChangeStoreFile.
using TStoreFileChange = std::function<long(ILockedStoreFile& current, TStoreFileBytes& changed)>;

// The same refusals as ReadStoreFile, and ERegistryException when more links
// lead from the name than the system follows.
// Applies change under an exclusive lock, so that writers do not lose each
// other's changes, and replaces the file atomically: readers see the old file
// or the new one, never a part. On success, written is the version the file
// has afterwards.
long ChangeStoreFile(const std::string& fileName, const TStoreFileChange& change, TStoreFileVersion& written);
