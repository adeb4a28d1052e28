#pragma once

// The entry point of a widget test binary: one QApplication for the whole
// binary, made before any test and destroyed after the last. Include this
// header in exactly one file of the binary, instead of linking a main.
#include <QApplication>

#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/TestRegistry.h"
#include "ui/ApplicationTitle.h"

// Failure messages show Qt texts as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

int main(int argc, char** argv) {
    // Widget tests draw nowhere, also when CTest lists them without its environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // There, on Windows, fonts come from one folder (none to set on Linux).
    if (*TROVASK_TEST_FONT_DIR && !qEnvironmentVariableIsSet("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", TROVASK_TEST_FONT_DIR);
    KeepOffTheUsersStore();
    QApplication app(argc, argv);
    SetApplicationTitle();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
