#include "engine/ActivityLog.h"

#include <optional>

#include "engine/Exception.h"
#include "engine/TextFile.h"

TActivityLog::TActivityLog(const std::string& fileName, bool deleteExisting) : FFileName(fileName) {
    // A file that is missing or in use simply stays as it is; a folder is never removed.
    if (deleteExisting) DeletePlainFile(FFileName);
}

void TActivityLog::Add(const std::string& line) {
    FLines.push_back(line);
    Flush();
}

void TActivityLog::Flush() {
    std::optional<TPlainFile> file;
    try {
        file.emplace(FFileName, TPlainFile::TMode::Append);
    } catch (const EInOutError&) {
        file.emplace(FFileName, TPlainFile::TMode::Create);
    }
    // A line leaves the queue only once it is on disk; if a write fails, the
    // file is still closed (quietly, by its destructor) and the failure passes on.
    while (!FLines.empty()) {
        FLineBuffer.assign(FLines.front()).append("\r\n"); // one write per line, no allocation per line
        file->Write(FLineBuffer);
        FLines.pop_front();
    }
    file->Close();
}

std::string ComposeLogFileName(const std::string& installedPath, const std::string& caption,
                               const std::string& guidText) {
    // The GUID's first group: from its second character up to the first hyphen.
    const std::size_t hyphen = guidText.find('-');
    const std::string group =
        hyphen == std::string::npos || hyphen < 2 ? std::string() : guidText.substr(1, hyphen - 1);
    return installedPath + caption + "_" + group + ".log";
}
