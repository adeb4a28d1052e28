#pragma once

#include <string>
#include <utility>

#include "system/Platform.h"

// The temporary file that catches a child's standard output and error. It is
// made in a given folder under a new name starting "IB", and the handle that
// made it is the one the child gets as its standard output and error (on
// Linux a descriptor that stays close-on-exec; on Windows an inheritable
// handle). What the child wrote is read back
// through a second handle on the same file, taken when the file is opened:
// the name is never opened again, so nothing swapped in under it meanwhile
// (a link to another file, a FIFO) is ever read. Destroying the object closes
// the handles and deletes the file.
class TCaptureFile {
public:
    TCaptureFile() = default;
    ~TCaptureFile();
    TCaptureFile(const TCaptureFile&) = delete;
    TCaptureFile& operator=(const TCaptureFile&) = delete;

    // Makes the empty file, readable and writable by its owner only; false
    // when it cannot be made. Throws EInOutError, before any attempt, when the
    // folder's name is too long for the platform's temporary names.
    bool Make(const std::string& folder);
    // Opens the made file for reading back; false when it cannot be opened.
    bool Open();
    void CloseHandle() noexcept;
    // Hands over the handle for reading back, from the file's start; the caller closes it.
    THandle TakeReader() { return std::exchange(FReader, NullHandle); }

    const std::string& FileName() const { return FFileName; }
    THandle Handle() const { return FHandle; }

private:
    std::string FFileName; // empty until made
    THandle FHandle = NullHandle;
    THandle FReader = NullHandle;
};
