#pragma once

#include <string>

#include "engine/Platform.h"

// The temporary file that catches a child's standard output and error. It is
// made in a given folder under a new name starting "IB", then opened for
// writing through a handle that child processes inherit (on Linux the
// descriptor that made the file, made inheritable). Destroying the object
// closes the handle and deletes the file.
class TCaptureFile {
public:
    TCaptureFile() = default;
    ~TCaptureFile();
    TCaptureFile(const TCaptureFile&) = delete;
    TCaptureFile& operator=(const TCaptureFile&) = delete;

    // Makes the empty file, readable and writable by its owner only; false when it cannot be made.
    bool Make(const std::string& folder);
    // Opens the made file for writing, inheritable; false when it cannot be opened.
    bool Open();
    void CloseHandle() noexcept;

    const std::string& FileName() const { return FFileName; }
    THandle Handle() const { return FHandle; }

private:
    std::string FFileName; // empty until made
    THandle FHandle = NullHandle;
};
