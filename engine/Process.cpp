#include "engine/Process.h"

#include <string>

#include "engine/ProcessNative.h"

namespace {

// Destroying a started object ends a child that still runs with this code,
// the largest positive 32-bit value, which no ordinary exit gives.
constexpr std::uint32_t TerminateOnFreeExitCode = 0x7FFFFFFFu;

const char* NullIfEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

std::string WithErrorCode(const std::string& message, std::uint32_t code) {
    return message + "  Win32 error code: " + std::to_string(code);
}

} // namespace

TProcess::TProcess() = default;

TProcess::~TProcess() {
    // Must precede CloseHandles, after which there is no child left to terminate.
    if (FTerminateOnFree) Terminate(TerminateOnFreeExitCode);
    CloseHandles();
}

void TProcess::SetStdOutput(THandle handle) {
    FStartupInfo.hStdOutput = handle;
    FStartupInfo.dwFlags |= PROCESS_STARTF_USESTDHANDLES;
}

void TProcess::SetStdError(THandle handle) {
    FStartupInfo.hStdError = handle;
    FStartupInfo.dwFlags |= PROCESS_STARTF_USESTDHANDLES;
}

void TProcess::Execute() {
    if (Started()) throw EProcessAlreadyStarted("Process has already been started.");

    const TCreateProcessArgs args{NullIfEmpty(FApplicationName), NullIfEmpty(FCommandLine),
                                  FProcessAttributes,           FThreadAttributes,
                                  FInheritHandles,              FCreationFlags,
                                  FEnvironment,                 NullIfEmpty(FCurrentDirectory),
                                  FStartupInfo,                 FProgramRule};
    TProcessInformation info;
    TProcessNativePtr native;
    std::uint32_t error = 0;
    if (!NativeCreateProcess(args, info, native, error))
        throw EProcessError(WithErrorCode("Unable to execute the process.", error));
    FProcessInfo = info;
    FNative = std::move(native);
}

bool TProcess::WaitFor(std::uint32_t timeout) {
    if (!Started()) throw EProcessNotStarted("Process has not been started.");
    return NativeWaitForProcess(FProcessInfo, FNative.get(), timeout);
}

std::uint32_t TProcess::GetExitCode() {
    if (!Started()) throw EProcessNotStarted("Process has not been started.");
    std::uint32_t exitCode = 0;
    std::uint32_t error = 0;
    if (!NativeGetExitCodeProcess(FProcessInfo, FNative.get(), exitCode, error))
        throw EProcessError(WithErrorCode("Unable to get the process's exit code.", error));
    return exitCode;
}

void TProcess::Terminate(std::uint32_t exitCode) noexcept {
    if (Started()) NativeTerminateProcess(FProcessInfo, FNative.get(), exitCode);
}

void TProcess::CloseHandles() noexcept {
    if (FProcessInfo.hThread != NullHandle) {
        NativeCloseThreadHandle(FProcessInfo.hThread);
        FProcessInfo.hThread = NullHandle;
    }
    if (FProcessInfo.hProcess != NullHandle) {
        NativeCloseProcessHandle(FProcessInfo.hProcess, FNative);
        FProcessInfo.hProcess = NullHandle;
    }
}
