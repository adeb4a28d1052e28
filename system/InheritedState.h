#pragma once

// Undoes what a launcher may have left to this program and its children:
// SIGCHLD goes back to its default disposition, so that children can be
// waited for, and every descriptor above the standard three becomes
// close-on-exec, so that none of them reaches a child. Call it first thing.
void ResetInheritedState() noexcept;
