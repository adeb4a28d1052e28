#include "engine/ActivityLog.h"

#include <optional>

#include "system/Exception.h"
#include "system/Platform.h"
#include "system/TextFile.h"

TActivityLog::TActivityLog(const std::string& fileName, bool deleteExisting) : FFileName(fileName) {
    // A file that is missing or in use simply stays as it is; a folder is never removed.
    if (deleteExisting) DeletePlainFile(FFileName);
}

void TActivityLog::Add(const std::string& line) {
    FPending.append(line).append("\r\n");
    Flush();
}

void TActivityLog::Add(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) FPending.append(line).append("\r\n");
    Flush();
}

void TActivityLog::Flush() {
    std::optional<TPlainFile> file;
    try {
        file.emplace(FFileName, TPlainFile::TMode::Append);
    } catch (const EInOutError&) {
        file.emplace(FFileName, TPlainFile::TMode::Create);
    }
    // Lines stay pending until they are on disk; a failed write leaves none of
    // its bytes, the file is still closed (quietly, by its destructor) and the
    // write's exception is thrown on to the caller.
    file->Write(FPending);
    FPending.clear();
    file->Close();
}

std::string ComposeLogFileName(const std::string& installedPath, const std::string& caption,
                               const std::string& guidText) {
    // The GUID's first group: from its second character up to the first hyphen.
    const std::size_t hyphen = guidText.find('-');
    const std::string group =
        hyphen == std::string::npos || hyphen < 2 ? std::string() : guidText.substr(1, hyphen - 1);
    // The log goes inside the folder, as the capture files do, whether or not its name ends in a delimiter.
    std::string folder = installedPath;
    if (!folder.empty() && folder.back() != PathDelim) folder += PathDelim;
    return folder + caption + "_" + group + ".log";
}
