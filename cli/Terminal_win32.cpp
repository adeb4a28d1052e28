#include "cli/Terminal.h"

#include <windows.h>

// A console answers GetConsoleMode; a file, a pipe and NUL do not.
bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}
