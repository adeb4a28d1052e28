#include "system/InheritedState.h"

// Windows has no child signal, and a child receives only the handles that
// were made inheritable by this program itself: nothing to undo.
void ResetInheritedState() noexcept {}
