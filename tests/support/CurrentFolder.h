#pragma once

#include <QDir>
#include <QString>

// The program's current folder as the platform writes folders: Qt gives it
// with forward slashes everywhere, the program's own texts use backslashes on Windows.
inline QString CurrentFolder() { return QDir::toNativeSeparators(QDir::currentPath()); }
