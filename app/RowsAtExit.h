#pragma once

#include <QString>

class QWidget;

// A supported switch (see README): TROVASK_ROWS_AT_EXIT names a file that
// gets, at the program's exit, one line per row of the package list: its
// Package and Result cells, tab-separated, in the platform's 8-bit text. It lets
// a check of the installed program see each row's outcome as the window shows it.
void WriteRowsAtExit(const QWidget& mainWindow, const QString& fileName);
