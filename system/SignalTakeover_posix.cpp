/*
 * Looks up the signal's current action before replacing it, so an ignored signal is never briefly
 * handled.
 */
#include "system/SignalTakeover.h"

bool TakeSignalUnlessIgnored(int number, const struct sigaction& action, struct sigaction& former) {
    if (sigaction(number, nullptr, &former) != 0) return false;
    if (!(former.sa_flags & SA_SIGINFO) && former.sa_handler == SIG_IGN) return false;
    return sigaction(number, &action, nullptr) == 0;
}
