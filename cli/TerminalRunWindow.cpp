#include "cli/TerminalRunWindow.h"

#include "cli/PackageReport.h"
#include "settings/TrovaskConstants.h"

// The log files are named as the window's are.
std::string TTerminalRunWindow::Caption() const { return ApplicationTitle; }

void TTerminalRunWindow::KeepAlive() { FReport.Waiting(); }
