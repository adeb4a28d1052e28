// Windows: the Win32 process calls, one for one.
#include "engine/ProcessNative.h"

#include <windows.h>

#include <cstring>
#include <vector>

// Windows keeps everything about a child in its handles.
class TProcessNative {};

// TProcessNative is complete only in this file, so the delete has to be compiled here, where the
// destructor is known.
void TProcessNativeDeleter::operator()(TProcessNative* native) const noexcept { delete native; }

namespace {

HANDLE AsHandle(THandle handle) { return reinterpret_cast<HANDLE>(handle); }
THandle FromHandle(HANDLE handle) { return reinterpret_cast<THandle>(handle); }

// Null stays null, which asks Windows for default security and a handle that child processes do
// not inherit.
LPSECURITY_ATTRIBUTES AsSecurityAttributes(const void* attributes) {
    return static_cast<LPSECURITY_ATTRIBUTES>(const_cast<void*>(attributes));
}

} // namespace

bool NativeCreateProcess(const TCreateProcessArgs& args, TProcessInformation& info, TProcessNativePtr&,
                         std::uint32_t& error) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // Windows looks at the three standard handles below only when dwFlags holds
    // STARTF_USESTDHANDLES, so the caller must set that flag along with them.
    startup.dwFlags = args.StartupInfo.dwFlags;
    startup.hStdInput = AsHandle(args.StartupInfo.hStdInput);
    startup.hStdOutput = AsHandle(args.StartupInfo.hStdOutput);
    startup.hStdError = AsHandle(args.StartupInfo.hStdError);

    // The call takes the command line as writable text, so it gets a copy.
    std::vector<char> commandLine;
    // The + 1 takes in the closing zero: "ucc make" has 8 characters and fills 9 bytes. With no
    // command line the vector stays empty and the call gets null.
    if (args.CommandLine) commandLine.assign(args.CommandLine, args.CommandLine + std::strlen(args.CommandLine) + 1);

    PROCESS_INFORMATION created{};
    const BOOL inheritHandles = args.InheritHandles ? ~BOOL(0) : BOOL(0);
    if (!CreateProcessA(args.ApplicationName, args.CommandLine ? commandLine.data() : nullptr,
                        AsSecurityAttributes(args.ProcessAttributes), AsSecurityAttributes(args.ThreadAttributes),
                        inheritHandles, args.CreationFlags, const_cast<char*>(args.Environment),
                        args.CurrentDirectory, &startup, &created)) {
        // Read at once, before another call can replace the thread's last error; info is left as
        // it was.
        error = GetLastError();
        return false;
    }
    // From here the caller owns both handles, and each needs its own close.
    info.hProcess = FromHandle(created.hProcess);
    info.hThread = FromHandle(created.hThread);
    info.dwProcessId = created.dwProcessId;
    info.dwThreadId = created.dwThreadId;
    return true;
}

bool NativeWaitForProcess(const TProcessInformation& info, TProcessNative*, std::uint32_t timeout) {
    // False only when the time ran out. A wait that fails also gives true, so true alone does not
    // prove that the process has ended.
    return WaitForSingleObject(AsHandle(info.hProcess), timeout) != WAIT_TIMEOUT;
}

bool NativeGetExitCodeProcess(const TProcessInformation& info, TProcessNative*, std::uint32_t& exitCode,
                              std::uint32_t& error) {
    // A process still running is no failure: the call succeeds with STILL_ACTIVE (259), so the
    // code is final only after the wait.
    DWORD code = 0;
    if (!GetExitCodeProcess(AsHandle(info.hProcess), &code)) {
        error = GetLastError();
        return false;
    }
    exitCode = code;
    return true;
}

void NativeTerminateProcess(const TProcessInformation& info, TProcessNative*, std::uint32_t exitCode) noexcept {
    // The call only starts the termination and may return before the process is gone; wait on the
    // handle to be sure of its end.
    TerminateProcess(AsHandle(info.hProcess), exitCode);
}

void NativeCloseThreadHandle(THandle thread) noexcept { CloseHandle(AsHandle(thread)); }

void NativeCloseProcessHandle(THandle process, TProcessNativePtr& native) noexcept {
    CloseHandle(AsHandle(process));
    native.reset();
}
