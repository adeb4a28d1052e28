#include "system/MessageThread.h"

#include <windows.h>

void DispatchThreadMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}
