#pragma once

// The threads of this process (Linux: /proc/self/task).
int ThreadCount();

// The same, once it has come down to at most count, or after a generous
// while: a thread that has just been joined may still be listed a moment.
int ThreadCountSettledTo(int count);
