#pragma once

#include <signal.h>

// POSIX only, for the programs' signal watchers: installs `action` for the
// signal and keeps its former action in `former`, unless the starter had this
// program ignore the signal (nohup, trap '' INT): then it stays ignored.
// Returns whether the action was installed; `former` is filled either way, so
// that putting it back is always right.
bool TakeSignalUnlessIgnored(int number, const struct sigaction& action, struct sigaction& former);
