#include "engine/Activity.h"

#include "engine/Exception.h"
#include "engine/TextFile.h"

namespace {
constexpr char CtrlZ = '\x1A'; // ends the text of a log file
}

void TActivity::WriteActivity(const std::string& text) {
    // The log comes first: when the line cannot be written, the label keeps its old text.
    if (FLog) FLog->Add(text);
    FView.SetCurrentActivity(text);
}

void TActivity::WriteError(const std::string& message) {
    WriteActivity("**** ERROR ****");
    WriteActivity(message);
}

void TActivity::WriteLogToScreen(const std::string& fileName) {
    try {
        TTextReader reader(fileName, CtrlZ);
        FView.AddResultLine("");
        FView.AddResultLine("**** LOG ****");
        std::string line;
        while (reader.ReadLine(line)) {
            if (line.find("**** STATS ****") != std::string::npos) break;
            FView.AddResultLine(line);
        }
    } catch (const EInOutError& error) {
        FView.AddResultLine("WriteLogToScreen: " + error.Message());
    }
}
