/*
 * Does the floor work with Win32 handles, taking the processor time of the program and its
 * children from a job object. The first ProcessorSeconds call puts the program into the job, and
 * children started afterwards join it by inheritance, so that call has to come before any child
 * whose time should count. Failed calls for timing, spawning, opening or writing abort. Peak
 * memory is reported as unavailable.
 */
#include "ExportFloors.h"

#include <windows.h>

#include <cstdlib>

namespace {

// Every child process, the export step's included, joins this program's job,
// whose accounting keeps the processor time of those that ended.
HANDLE ProgramJob() {
    // Made once, on the first call; the handle stays open until the process ends, since each later
    // reading queries the same job.
    static const HANDLE job = [] {
        const HANDLE made = CreateJobObjectA(nullptr, nullptr);
        if (!made || !AssignProcessToJobObject(made, GetCurrentProcess())) std::abort();
        return made;
    }();
    return job;
}

} // namespace

double ProcessorSeconds() {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!QueryInformationJobObject(ProgramJob(), JobObjectBasicAccountingInformation, &accounting, sizeof accounting,
                                   nullptr))
        std::abort();
    // Both totals are in units of 100 nanoseconds, so 25,000,000 of them make 2.5 s.
    return static_cast<double>(accounting.TotalUserTime.QuadPart + accounting.TotalKernelTime.QuadPart) / 1e7;
}

double OwnProcessorSeconds() {
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) std::abort();
    const auto seconds = [](const FILETIME& time) {
        // The two 32-bit halves are joined before scaling: high 1 and low 0 make 4,294,967,296
        // units, about 429.5 s.
        return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime) /
               1e7;
    };
    return seconds(kernel) + seconds(user);
}

void SpawnIntoFile(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& outputName) {
    // The tool can write to the file only if the handle is inheritable and CreateProcessA is also
    // told to inherit handles.
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    const HANDLE output = CreateFileA(outputName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) std::abort();
    // With no separate application name passed, CreateProcessA takes the program from the first
    // quoted part; the quotes keep paths with spaces whole.
    std::string commandLine = "\"" + program + "\"";
    for (const std::string& argument : arguments) commandLine += " \"" + argument + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started))
        std::abort();
    // The tool holds its own inherited handle, so closing this one does not cut its output short.
    CloseHandle(output);
    WaitForSingleObject(started.hProcess, INFINITE);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
}

void AppendOnce(const std::string& name, const std::string& bytes) {
    // Append access without general write access sends each write to the file's end, and
    // OPEN_ALWAYS keeps what is already there.
    const HANDLE file = CreateFileA(name.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (file == INVALID_HANDLE_VALUE ||
        !WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written != bytes.size())
        std::abort();
    CloseHandle(file);
}

TOpenAppend::TOpenAppend(const std::string& name)
    : FHandle(reinterpret_cast<std::intptr_t>(CreateFileA(name.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr))) {
    // CreateFileA signals failure with INVALID_HANDLE_VALUE, not with null.
    if (reinterpret_cast<HANDLE>(FHandle) == INVALID_HANDLE_VALUE) std::abort();
}

TOpenAppend::~TOpenAppend() { CloseHandle(reinterpret_cast<HANDLE>(FHandle)); }

void TOpenAppend::Write(const std::string& bytes) {
    DWORD written = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(FHandle), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                   nullptr) ||
        written != bytes.size())
        std::abort();
}

// A process's peak working set cannot be started again.
bool ResetPeakMemory() { return false; }
// Placeholder zeros: a caller that heeds the false from ResetPeakMemory does not get as far as
// these.
std::size_t ResidentMemory() { return 0; }
std::size_t PeakResidentMemory() { return 0; }
