// Windows only: the process interface beside <windows.h>, which defines the
// plain Win32 names as macros and comes first here on purpose.
#include <windows.h>

#include "system/Process.h"

#include <gtest/gtest.h>

namespace {

static_assert(PROCESS_INFINITE == INFINITE);
static_assert(PROCESS_STILL_ACTIVE == STILL_ACTIVE);

} // namespace
