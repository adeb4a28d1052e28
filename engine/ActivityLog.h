#pragma once

#include <string>
#include <vector>

// The activity log of one export run: every added line or block of lines is
// written through to the file at once (opened, appended in one write,
// closed), each line ending in CR LF.
class TActivityLog {
public:
    TActivityLog(const std::string& fileName, bool deleteExisting);
    virtual ~TActivityLog() = default;
    TActivityLog(const TActivityLog&) = delete;
    TActivityLog& operator=(const TActivityLog&) = delete;

    // Throws EInOutError when the line cannot be written; it then stays
    // pending and is written first by the next Add.
    void Add(const std::string& line);
    // The same for a block of lines, which are written together or not at all.
    void Add(const std::vector<std::string>& lines);

private:
    // Writes the pending lines; only Add calls it, so that there always are some.
    void Flush();

    std::string FFileName;
    std::string FPending; // the lines not yet on disk, each with its CR LF, as written
};

// The log file's name: installedPath (as a folder, a delimiter added when
// missing) + caption + "_" + the GUID's first group + ".log".
std::string ComposeLogFileName(const std::string& installedPath, const std::string& caption,
                               const std::string& guidText);
