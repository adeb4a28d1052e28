#pragma once

#include <deque>
#include <string>

// The activity log of one export run: every added line is written through
// to the file at once (opened, appended, closed), ending in CR LF.
class TActivityLog {
public:
    TActivityLog(const std::string& fileName, bool deleteExisting);
    virtual ~TActivityLog() = default;
    TActivityLog(const TActivityLog&) = delete;
    TActivityLog& operator=(const TActivityLog&) = delete;

    // Throws EInOutError when the line cannot be written; it then stays
    // pending and is written first by the next Add.
    void Add(const std::string& line);

private:
    // Writes the pending lines; only Add calls it, so that there always is one.
    void Flush();

    std::string FFileName;
    std::deque<std::string> FLines;
    std::string FLineBuffer; // a line with its CR LF, as written
};

// The log file's name: installedPath + caption + "_" + the GUID's first group + ".log".
std::string ComposeLogFileName(const std::string& installedPath, const std::string& caption,
                               const std::string& guidText);
