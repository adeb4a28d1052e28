#include "system/Process.h"

#include <string>

#include "system/ProcessNative.h"

namespace {

// Destroying a started object ends a child that still runs with this code,
// the largest positive 32-bit value, which no ordinary exit gives.
constexpr std::uint32_t TerminateOnFreeExitCode = 0x7FFFFFFFu;

std::string WithErrorCode(const std::string& message, std::uint32_t code) {
    return message + "  Win32 error code: " + std::to_string(code);
}

} // namespace

TProcess::TProcess() = default;

TProcess::~TProcess() {
    if (FTerminateOnFree) Terminate(TerminateOnFreeExitCode);
    CloseHandles();
}

void TProcess::SetStdOutput(THandle handle) {
    FStdOutput = handle;
    FStdHandlesSet = true;
}

void TProcess::SetStdError(THandle handle) {
    FStdError = handle;
    FStdHandlesSet = true;
}

void TProcess::Execute() {
    if (FChild) throw EProcessAlreadyStarted("Process has already been started.");
    const TLaunch launch{FProgram,        FArguments,     FWorkingFolder, FEnvironment,
                         FInheritHandles, FStdHandlesSet, FStdOutput,     FStdError};
    std::uint32_t error = 0;
    FChild = StartChild(launch, error);
    if (!FChild) throw EProcessError(WithErrorCode("Unable to execute the process.", error));
}

bool TProcess::WaitFor(std::uint32_t timeout) {
    if (!FChild) throw EProcessNotStarted("Process has not been started.");
    return WaitForChild(*FChild, timeout);
}

std::uint32_t TProcess::GetExitCode() {
    if (!FChild) throw EProcessNotStarted("Process has not been started.");
    std::uint32_t exitCode = 0;
    std::uint32_t error = 0;
    if (!QueryChildExitCode(*FChild, exitCode, error))
        throw EProcessError(WithErrorCode("Unable to get the process's exit code.", error));
    return exitCode;
}

TProcessEnd TProcess::HowItEnded() {
    if (!FChild) throw EProcessNotStarted("Process has not been started.");
    TProcessEnd end;
    std::uint32_t error = 0;
    if (!QueryChildEnd(*FChild, end, error))
        throw EProcessError(WithErrorCode("Unable to get the process's exit code.", error));
    return end;
}

void TProcess::Terminate(std::uint32_t exitCode) noexcept {
    if (FChild) TerminateChild(*FChild, exitCode);
}

void TProcess::Stop() noexcept {
    if (FChild) StopChild(*FChild);
}

void TProcess::CloseHandles() noexcept { FChild.reset(); }

std::uint32_t TProcess::ProcessId() const { return FChild ? ChildId(*FChild) : 0; }
