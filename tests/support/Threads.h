#pragma once

// The threads of this process (Linux: /proc/self/task; Windows: the main thread
// and those started as std::thread starts them, not the system's workers).
int ThreadCount();

// The same, once it has come down to at most count, or after a generous
// while: a thread that has just been joined may still be listed a moment.
int ThreadCountSettledTo(int count);

// Processor time so far, in seconds, of every thread of this process but the
// calling one.
double OtherThreadsProcessorSeconds();
