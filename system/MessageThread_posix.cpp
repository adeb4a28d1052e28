#include "system/MessageThread.h"

// Nothing posts messages to a thread here: there is no thread queue to drain.
void DispatchThreadMessages() {}
