#include "tests/support/Threads.h"

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <initializer_list>

namespace {

// Where a thread began: the start routine the system was given.
const void* StartAddress(DWORD threadId) {
    using TQuery = LONG(WINAPI*)(HANDLE, int, PVOID, ULONG, PULONG);
    static const auto query = reinterpret_cast<TQuery>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread")));
    constexpr int ThreadQuerySetWin32StartAddress = 9;
    void* start = nullptr;
    const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId);
    if (!thread) return nullptr;
    if (query) query(thread, ThreadQuerySetWin32StartAddress, &start, sizeof start, nullptr);
    CloseHandle(thread);
    return start;
}

// Calls visit with the id of each thread of this program; false when the
// system gives no list of threads.
template <typename Visit>
bool ForEachThreadOfThisProgram(Visit visit) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) visit(entry.th32ThreadID);
    CloseHandle(snapshot);
    return true;
}

} // namespace

// The main thread and the threads the program started through the C runtime,
// as std::thread starts them. Left out are the system's workers (thread pools,
// COM) and GoogleTest's own watcher threads, which stay once started. A thread
// that has not begun to run shows no start routine yet; it is counted.
int ThreadCount() {
    MODULEINFO runtime{};
    GetModuleInformation(GetCurrentProcess(), GetModuleHandleA("msvcrt.dll"), &runtime, sizeof runtime);
    const auto* base = static_cast<const char*>(runtime.lpBaseOfDll);
    int count = 1;
    const bool listed = ForEachThreadOfThisProgram([&](DWORD threadId) {
        const auto* start = static_cast<const char*>(StartAddress(threadId));
        if (!start || (start >= base && start < base + runtime.SizeOfImage)) ++count;
    });
    return listed ? count : -1;
}

double OtherThreadsProcessorSeconds() {
    ULONGLONG hundredNs = 0;
    const bool listed = ForEachThreadOfThisProgram([&](DWORD threadId) {
        if (threadId == GetCurrentThreadId()) return;
        const HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, threadId);
        if (!thread) return;
        FILETIME created, ended, kernel, user;
        if (GetThreadTimes(thread, &created, &ended, &kernel, &user)) {
            for (const FILETIME& time : {kernel, user})
                hundredNs += (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
        }
        CloseHandle(thread);
    });
    return listed ? static_cast<double>(hundredNs) / 1e7 : -1;
}
