// Linux only: what a signal does to the child and to what it started.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "system/Process.h"
#include "tests/support/ProcessFixture.h"
#include "tests/support/TestPlatform.h"

namespace {

std::atomic<int> TrappedKills{0};

// From now on every kill aimed at pid or at its group is counted and not
// carried out (seccomp traps it into SIGSYS). Linux on x86-64 or ARM64.
void TrapKillsOf(pid_t pid) {
#if defined(__x86_64__)
    constexpr unsigned arch = AUDIT_ARCH_X86_64;
#else
    constexpr unsigned arch = AUDIT_ARCH_AARCH64;
#endif
    struct sigaction counter = {};
    counter.sa_handler = [](int) { ++TrappedKills; };
    sigemptyset(&counter.sa_mask);
    ASSERT_EQ(sigaction(SIGSYS, &counter, nullptr), 0);
    const auto load = [](std::size_t offset) -> sock_filter {
        return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<__u32>(offset));
    };
    const auto is = [](std::uint32_t value, unsigned char ifSo, unsigned char ifNot) -> sock_filter {
        return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, ifSo, ifNot);
    };
    std::vector<sock_filter> filter = {
        load(offsetof(seccomp_data, arch)),
        is(arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        load(offsetof(seccomp_data, nr)),
        is(SYS_kill, 0, 3),
        load(offsetof(seccomp_data, args)), // the low half of the target
        is(static_cast<std::uint32_t>(pid), 2, 0),
        is(static_cast<std::uint32_t>(-pid), 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
    };
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    ASSERT_EQ(prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
    ASSERT_EQ(prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program), 0);
}

// A child that something else in this program reaped (a wait for any child,
// say) may have its pid taken by another process: it is never signalled.
TEST_F(ProcessTest, NeverSignalsAChildReapedElsewhere) {
    {
        TProcess process;
        UseStandin(process);
        process.Execute();
        const pid_t pid = static_cast<pid_t>(process.ProcessId());
        siginfo_t end = {};
        ASSERT_EQ(waitid(P_PID, static_cast<id_t>(pid), &end, WEXITED), 0);
        TrapKillsOf(pid);
        process.Terminate(1);
        process.Stop();
        process.CloseHandles();
        process.Execute(); // a new child, freed still running
        TrapKillsOf(static_cast<pid_t>(process.ProcessId()));
        ASSERT_EQ(waitid(P_PID, static_cast<id_t>(process.ProcessId()), &end, WEXITED), 0);
    }
    EXPECT_EQ(TrappedKills.load(), 0);
}

// A child that ignores SIGTERM, and its background process too, is killed
// once the grace is over, with everything it started.
TEST_F(ProcessTest, StopKillsWhatIgnoresTheRequestToEnd) {
    TProcess process;
    UseStandin(process, {"UCC_STANDIN_IGNORE_TERM=1", "UCC_STANDIN_LINGER_MS=60000", "UCC_STANDIN_SLEEP_MS=60000"});
    process.Execute();
    const std::uint32_t background = BackgroundProcess();
    ASSERT_NE(background, 0u);

    process.Stop();
    EXPECT_TRUE(process.WaitFor(0));
    const TProcessEnd end = process.HowItEnded();
    EXPECT_EQ(end.Kind, TProcessEnd::TKind::Signalled);
    EXPECT_EQ(end.Signal, SIGKILL);
    EXPECT_EQ(process.GetExitCode(), 128u + SIGKILL);
    EXPECT_TRUE(EndsSoon(background));
}

} // namespace
