#pragma once

// Undoes what a launcher may have left to this program and its children:
// SIGCHLD goes back to its default disposition, so that children can be
// waited for, and every descriptor above the standard three becomes
// close-on-exec, so that none of them reaches a child. A relative HOME is made
// absolute against the folder the program starts in: the current folder
// moves later, and names made from HOME must not move with it. Call it first
// thing.
void ResetInheritedState() noexcept;
