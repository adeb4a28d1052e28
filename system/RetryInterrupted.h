#pragma once

#include <cerrno>

// Calls a system function again for as long as a signal interrupts it (it
// returns -1 with errno EINTR), and returns its first other result. Never
// for close(): Linux has released the descriptor even when it reports EINTR.
template <typename TCall>
auto RetryInterrupted(TCall call) -> decltype(call()) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}
