#include "engine/Activity.h"

#include <utility>
#include <vector>

#include "system/Exception.h"
#include "system/TextFile.h"

namespace {
constexpr char CtrlZ = '\x1A'; // ends the text of a log file
}

void TActivity::WriteActivity(const std::string& text) {
    // The log comes first: when the line cannot be written, the label keeps its old text.
    if (FLog) FLog->Add(text);
    FWindow.SetCurrentActivity(text);
}

void TActivity::WriteActivities(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    if (FLog) FLog->Add(lines);
    FWindow.SetCurrentActivity(lines.back());
}

void TActivity::WriteError(const std::string& message) {
    WriteActivity("**** ERROR ****");
    WriteActivity(message);
}

// The memo gets the whole copy as one fill, the lines read before a failure
// and its report included.
void TActivity::WriteLogToScreen(const std::string& fileName) {
    std::vector<std::string> lines;
    try {
        TTextReader reader(fileName, CtrlZ);
        lines = {"", "**** LOG ****"};
        std::string line;
        while (reader.ReadLine(line)) {
            if (line.find("**** STATS ****") != std::string::npos) break;
            lines.push_back(std::move(line));
        }
    } catch (const EInOutError& error) {
        lines.push_back("WriteLogToScreen: " + error.Message());
    }
    FWindow.AddResultLines(std::move(lines));
}
