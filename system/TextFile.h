#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "system/Platform.h"

// One open file, never inherited by child processes, closed when the object
// goes. Every failure is an EInOutError carrying the platform's message.
// Reading denies other writers: opening for reading fails while any writer,
// in this process or another, still holds the file.
class TPlainFile {
public:
    enum class TMode {
        Append, // an existing file, written at its end
        Create, // a new file, or an existing one emptied
        Read,
    };

    TPlainFile(const std::string& fileName, TMode mode);
    // Takes over a handle open for reading (closing it should this fail),
    // with the same check for writers as opening a file for reading.
    explicit TPlainFile(THandle reading);
    ~TPlainFile();
    TPlainFile(const TPlainFile&) = delete;
    TPlainFile& operator=(const TPlainFile&) = delete;

    // Writes all of the bytes, or cuts the file back to its size before the
    // call and throws, so that a failed write leaves no part of its bytes.
    void Write(const std::string& bytes);
    // Fills buffer with up to size bytes; 0 at the end of the file.
    std::size_t Read(char* buffer, std::size_t size);
    // Closes the file, passing on a failure; the destructor closes quietly instead.
    void Close();

private:
    THandle FHandle;
};

// Reads a text file line by line. A line ends at CR LF, at CR alone or at LF
// alone; the character endOfText ends the text; lines have no length limit.
class TTextReader {
public:
    // Opens the file and reads its first part: a file that cannot be read
    // (a folder, say) fails here, before any line is handed out.
    TTextReader(const std::string& fileName, char endOfText);
    // Reads from a handle open for reading, which it takes over (see TPlainFile).
    TTextReader(THandle reading, char endOfText);

    // The next line, or false at the end of the text.
    bool ReadLine(std::string& line);

private:
    bool Fill();

    TPlainFile FFile;
    char FEndOfText;
    std::vector<char> FBuffer;
    std::size_t FPosition = 0;
    std::size_t FLength = 0;
    bool FEnded = false;
};

// Deletes the named file; never a folder. A failure is ignored.
void DeletePlainFile(const std::string& fileName) noexcept;
