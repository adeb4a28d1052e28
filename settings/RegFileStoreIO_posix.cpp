#include "settings/RegFileStoreIO.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "system/RetryInterrupted.h"
#include "settings/RegistryConstants.h"
#include "settings/RegistryException.h"

namespace {

// A descriptor closed when it goes out of scope.
class TFd {
public:
    explicit TFd(int fd) : FFd(fd) {}
    ~TFd() {
        if (FFd >= 0) close(FFd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }
    int Release() {
        const int fd = FFd;
        FFd = -1;
        return fd;
    }

private:
    int FFd;
};

// Another process made the file between our look and our write; look again.
constexpr long Retry = -1;
constexpr mode_t NewFileMode = 0644;
// A settings file is a few kilobytes; one past this is no settings file, and
// reading it would only fill memory.
constexpr std::size_t MaxStoreBytes = std::size_t(128) << 20;
// As many links as the kernel follows in one name.
constexpr int MaxLinks = 40;

long CodeFromErrno(int error, long fallback) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return ERROR_FILE_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        default:
            return fallback;
    }
}

std::string FolderOf(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

std::string BaseNameOf(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

// Some permission bit of kind must be set, and the kernel must agree for our
// effective IDs: the bits bind the superuser too, for whom access(2) says yes.
bool Permitted(const std::string& path, mode_t bits, int mode) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && (status.st_mode & bits) != 0 &&
           faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

// The link a name is, or an empty text when it is none.
std::string LinkTarget(const std::string& name) {
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t length = readlink(name.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::string();
    return std::string(target.data(), static_cast<std::size_t>(length));
}

// The file a symbolic link leads to, so that the new file replaces the target
// and the link stays; for a link whose target does not exist yet, that target,
// so that the store is made there. A name that is no link stands for itself.
// Links are followed a bounded number of times: beyond that (a loop, a long
// chain) the store cannot be used, and that is said at once.
std::string Resolved(const std::string& fileName) {
    std::string name = fileName;
    for (int link = 0; link < MaxLinks; ++link) {
        if (char* real = realpath(name.c_str(), nullptr)) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
        const std::string target = LinkTarget(name);
        if (target.empty()) return name;
        name = target.front() == '/' ? target : FolderOf(name) + "/" + target;
    }
    throw ERegistryException("Cannot use the registry store '" + fileName + "': too many links (more than " +
                             std::to_string(MaxLinks) + ") lead from it.");
}

// A name that is a link here was already followed as far as it goes; looking
// again would find the same.
bool IsLink(const std::string& name) {
    struct stat status;
    return lstat(name.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool FileWritable(const std::string& fileName) {
    return Permitted(fileName, 0222, W_OK) && Permitted(FolderOf(fileName), 0222, W_OK | X_OK);
}

TStoreFileVersion VersionOf(const struct stat& status) {
    TStoreFileVersion version;
    version.Device = static_cast<std::uint64_t>(status.st_dev);
    version.Inode = static_cast<std::uint64_t>(status.st_ino);
    version.Size = static_cast<std::uint64_t>(status.st_size);
    version.ModifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    version.ModifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    version.ChangedSeconds = static_cast<std::int64_t>(status.st_ctim.tv_sec);
    version.ChangedNanoseconds = static_cast<std::int64_t>(status.st_ctim.tv_nsec);
    return version;
}

long VersionOfOpen(int fd, TStoreFileVersion& version) {
    struct stat status;
    if (fstat(fd, &status) != 0) return CodeFromErrno(errno, ERROR_READ_FAULT);
    version = VersionOf(status);
    return ERROR_SUCCESS;
}

// Reads the file into place, in room sized once from its size: a large store
// is neither copied through a buffer nor moved as the text grows. Room is
// added only should the file have grown meanwhile.
[[noreturn]] void ThrowTooLarge(const std::string& fileName) {
    throw ERegistryException("The registry store '" + fileName + "' is larger than " +
                             std::to_string(MaxStoreBytes >> 20) + " MB: it is not read.");
}

// Opens the store for reading without blocking (a FIFO put there) and refuses
// anything but a regular file of a settings file's size; -1 with errno when
// the open fails.
int OpenStoreFile(const std::string& fileName) {
    const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return fd;
    TFd opened(fd);
    struct stat status;
    if (fstat(fd, &status) != 0) return -1;
    if (!S_ISREG(status.st_mode))
        throw ERegistryException("The registry store '" + fileName + "' is not a regular file: it is not read.");
    if (static_cast<std::uint64_t>(status.st_size) > MaxStoreBytes) ThrowTooLarge(fileName);
    return opened.Release();
}

long ReadAll(int fd, std::string& bytes, const std::string& fileName) {
    struct stat status;
    const std::size_t expected =
        fstat(fd, &status) == 0 && status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
    // One byte over the size, so that the read that finds the end needs no more room.
    bytes.resize(expected + 1);
    std::size_t length = 0;
    for (;;) {
        // A file that grows while it is read is held to the same limit.
        if (length > MaxStoreBytes) ThrowTooLarge(fileName);
        if (length == bytes.size()) bytes.resize(std::min(2 * bytes.size(), MaxStoreBytes + 1));
        const ssize_t count = RetryInterrupted([&] { return read(fd, &bytes[length], bytes.size() - length); });
        if (count < 0) return CodeFromErrno(errno, ERROR_READ_FAULT);
        if (count == 0) break;
        length += static_cast<std::size_t>(count);
    }
    bytes.resize(length);
    return ERROR_SUCCESS;
}

long WriteAll(int fd, const char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = RetryInterrupted([&] { return write(fd, bytes + done, size - done); });
        if (count < 0) return CodeFromErrno(errno, ERROR_WRITE_FAULT);
        done += static_cast<std::size_t>(count);
    }
    return ERROR_SUCCESS;
}

// The store file held open and locked by a writer.
class TLockedStoreFile : public ILockedStoreFile {
public:
    TLockedStoreFile(int fd, const TStoreFileVersion& version, const std::string& fileName)
        : FFd(fd), FVersion(version), FFileName(fileName) {}
    bool Exists() const override { return FFd >= 0; }
    const TStoreFileVersion& Version() const override { return FVersion; }
    long Read(std::string& bytes) override { return ReadAll(FFd, bytes, FFileName); }

private:
    int FFd;
    TStoreFileVersion FVersion;
    const std::string& FFileName;
};

void SyncFolder(const std::string& folder) {
    TFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0) fsync(fd.Get());
}

// Writes bytes to a new file in the same folder, flushes it to disk and puts it
// in place: over the old file (renamed), or, for a file that must not exist yet,
// as a new name (linked, which fails when the name has meanwhile appeared).
// On success, written is the version of the file put in place.
long PutInPlace(const std::string& fileName, const TStoreFileBytes& bytes, const struct stat* old,
                TStoreFileVersion& written) {
    const std::string folder = FolderOf(fileName);
    std::string temporary = folder + "/." + BaseNameOf(fileName) + ".XXXXXX";
    TFd fd(mkostemp(&temporary[0], O_CLOEXEC));
    if (fd.Get() < 0) return CodeFromErrno(errno, ERROR_WRITE_FAULT);

    long result = ERROR_SUCCESS;
    if (fchmod(fd.Get(), old ? old->st_mode & 07777 : NewFileMode) != 0)
        result = CodeFromErrno(errno, ERROR_WRITE_FAULT);
    // Keep the owner when the superuser edits someone's store; others cannot.
    if (old && (old->st_uid != geteuid() || old->st_gid != getegid()) &&
        fchown(fd.Get(), old->st_uid, old->st_gid) != 0) {
    }
    if (result == ERROR_SUCCESS)
        result = bytes([&](const char* piece, std::size_t size) { return WriteAll(fd.Get(), piece, size); });
    if (result == ERROR_SUCCESS && fsync(fd.Get()) != 0) result = CodeFromErrno(errno, ERROR_WRITE_FAULT);
    if (result == ERROR_SUCCESS) {
        if (old) {
            if (rename(temporary.c_str(), fileName.c_str()) != 0) result = CodeFromErrno(errno, ERROR_WRITE_FAULT);
        } else if (link(temporary.c_str(), fileName.c_str()) != 0) {
            result = errno == EEXIST && !IsLink(fileName) ? Retry : CodeFromErrno(errno, ERROR_WRITE_FAULT);
        }
    }
    if (result != ERROR_SUCCESS || !old) unlink(temporary.c_str());
    // Taken last: renaming, linking and unlinking each move the change time.
    if (result == ERROR_SUCCESS) result = VersionOfOpen(fd.Get(), written);
    if (result == ERROR_SUCCESS) SyncFolder(folder);
    return result;
}

std::string Absolute(const std::string& name) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(name, error);
    if (error)
        throw ERegistryException("Cannot locate the registry store: the current folder of '" + name + "' is unknown.");
    return absolute.string();
}

} // namespace

std::string DefaultStoreFileName() {
    if (const char* name = std::getenv("TROVASK_REGISTRY"); name && *name) return Absolute(name);
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/trovask/registry.reg";
    std::string home;
    if (const char* fromEnv = std::getenv("HOME"); fromEnv && *fromEnv) home = fromEnv;
    if (home.empty()) {
        struct passwd entry;
        struct passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty()) throw ERegistryException("Cannot locate the registry store: set TROVASK_REGISTRY or HOME.");
    return home + "/.config/trovask/registry.reg";
}

TStoreFileAccess ProbeStoreFile(const std::string& name) {
    const std::string fileName = Resolved(name);
    TStoreFileAccess access;
    struct stat status;
    if (stat(fileName.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        access.Writable = Permitted(FolderOf(fileName), 0222, W_OK | X_OK);
        return access;
    }
    access.Exists = true;
    access.Readable = Permitted(fileName, 0444, R_OK);
    access.Writable = FileWritable(fileName);
    return access;
}

long StoreFileVersion(const std::string& fileName, TStoreFileVersion& version) {
    struct stat status;
    if (stat(fileName.c_str(), &status) != 0) return CodeFromErrno(errno, ERROR_READ_FAULT);
    version = VersionOf(status);
    return ERROR_SUCCESS;
}

long ReadStoreFile(const std::string& fileName, std::string& bytes, TStoreFileVersion& version) {
    TFd fd(OpenStoreFile(fileName));
    if (fd.Get() < 0) return CodeFromErrno(errno, ERROR_READ_FAULT);
    if (const long result = VersionOfOpen(fd.Get(), version)) return result;
    return ReadAll(fd.Get(), bytes, fileName);
}

long ChangeStoreFile(const std::string& name, const TStoreFileChange& change, TStoreFileVersion& written) {
    for (;;) {
        const std::string fileName = Resolved(name);
        TFd fd(OpenStoreFile(fileName));
        TStoreFileBytes changed;
        if (fd.Get() < 0) {
            if (errno != ENOENT) return CodeFromErrno(errno, ERROR_READ_FAULT);
            TLockedStoreFile none(-1, TStoreFileVersion(), fileName);
            if (const long result = change(none, changed)) return result;
            if (!changed) return ERROR_FILE_NOT_FOUND;
            const long result = PutInPlace(fileName, changed, nullptr, written);
            if (result == Retry) continue;
            return result;
        }
        if (RetryInterrupted([&] { return flock(fd.Get(), LOCK_EX); }) != 0)
            return CodeFromErrno(errno, ERROR_WRITE_FAULT);
        // The writer before us may have replaced the file while we waited for
        // the lock on the old one.
        struct stat held;
        struct stat named;
        if (fstat(fd.Get(), &held) != 0) return CodeFromErrno(errno, ERROR_READ_FAULT);
        if (stat(fileName.c_str(), &named) != 0 || named.st_ino != held.st_ino || named.st_dev != held.st_dev) continue;
        if (!FileWritable(fileName)) return ERROR_ACCESS_DENIED;

        TLockedStoreFile current(fd.Get(), VersionOf(held), fileName);
        if (const long result = change(current, changed)) return result;
        if (!changed) {
            written = current.Version();
            return ERROR_SUCCESS;
        }
        return PutInPlace(fileName, changed, &held, written);
    }
}
