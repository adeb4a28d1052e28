/*
 * Asks the system whether standard error's descriptor is a terminal.
 */
#include "cli/Terminal.h"

#include <unistd.h>

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }
