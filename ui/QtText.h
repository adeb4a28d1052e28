#pragma once

#include <QString>

#include <string>

// The program's 8-bit text is the system's own code page (UTF-8 on Linux, the
// ANSI code page on Windows); these carry it to and from the widgets.
inline QString QtText(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string StdText(const QString& text) { return text.toLocal8Bit().toStdString(); }
