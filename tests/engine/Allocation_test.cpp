// The engine against its memory: what reading and joining a long command line
// costs, and what a failed allocation becomes. This program counts, and on
// demand refuses, every allocation made through operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/Activity.h"
#include "system/CommandLine.h"
#include "engine/ActivityLog.h"
#include "engine/Installation.h"
#include "engine/PackageExport.h"
#include "system/Platform.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/FakeWindowViews.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"

namespace {

std::atomic<std::size_t> GAllocated{0};         // bytes asked for since the last reset
std::atomic<std::size_t> GRefuseFrom{SIZE_MAX}; // requests of at least this many bytes fail

void* Allocate(std::size_t size) {
    if (size >= GRefuseFrom.load()) throw std::bad_alloc();
    GAllocated += size;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Refuses big requests for one scope.
class TRefuseBigAllocations {
public:
    explicit TRefuseBigAllocations(std::size_t from) { GRefuseFrom = from; }
    ~TRefuseBigAllocations() { GRefuseFrom = SIZE_MAX; }
};

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace {

// Bytes allocated to read an argument text of length characters (one-letter
// arguments, some quoted and escaped) and to join it again into a Windows
// command line, as the export step and the Windows start do.
std::size_t BytesToSplitAndJoin(std::size_t length) {
    std::string text;
    while (text.size() < length) text += "x \"a\\\"b\" ";
    text.resize(length);
    GAllocated = 0;
    const std::string line = JoinCommandLine("ucc", SplitArguments(text));
    EXPECT_GT(line.size(), length / 2);
    return GAllocated;
}

TEST(CommandLine, CostGrowsLinearlyWithTheLine) {
    constexpr long long Length = 10000;
    const long long shorter = static_cast<long long>(BytesToSplitAndJoin(Length));
    const long long longer = static_cast<long long>(BytesToSplitAndJoin(2 * Length));
    // What the added characters cost: a few bytes each, not a copy of the line each.
    EXPECT_LT(longer - shorter, 100 * Length) << shorter << " bytes, then " << longer;
}

// Refuses big allocations from the moment the export step reports a chosen line.
class TRefusingView : public TQuietRunWindow {
public:
    TRefusingView(std::string trigger, std::size_t from) : FTrigger(std::move(trigger)), FFrom(from) {}
    void SetCurrentActivity(const std::string& text) override {
        if (text == FTrigger) FRefuse = std::make_unique<TRefuseBigAllocations>(FFrom);
    }
    void KeepAlive() override {}
    void ClearResults() override {}
    void AddResultLines(std::vector<std::string>) override {}
    void ShowLogPage() override {}
    void StopRefusing() { FRefuse.reset(); }

private:
    std::string FTrigger;
    std::size_t FFrom;
    std::unique_ptr<TRefuseBigAllocations> FRefuse;
};

// A game whose tool is the stand-in, and an export step that runs it with the
// view refusing memory; what escaped, what the step said and what the log holds.
class ExportStepWithoutMemory : public ::testing::Test {
protected:
    struct TOutcome {
        TExportOutcome FResult;
        bool FEscaped = false;
        std::string FLog;
    };

    ExportStepWithoutMemory() {
        namespace fs = std::filesystem;
        fs::create_directories(FDir.Path() / "Game" / "System");
        fs::create_directories(FDir.Path() / "Installed");
        InstallStandin(FDir.Path() / "Game" / "System" / "ucc");
        FInstallation.FGameFolder = FDir.File("Game");
        FInstallation.FInstalledPath = FDir.File("Installed") + PathDelim;
    }

    TOutcome Export(TRefusingView& view, const std::string& package, const std::string& destination) {
        TActivity activity(view);
        activity.OpenLog(FDir.File("run.log"));
        TPackageExporter exporter(FInstallation, activity, view);
        TOutcome outcome;
        try {
            outcome.FResult = exporter.ExportPackage(package, "Class", destination, FDir.Path().string());
        } catch (const std::bad_alloc&) {
            outcome.FEscaped = true;
        }
        view.StopRefusing();
        activity.CloseLog();
        outcome.FLog = ReadFileBytes(FDir.File("run.log"));
        return outcome;
    }

    bool InstalledFolderEmpty() const { return std::filesystem::is_empty(FDir.Path() / "Installed"); }

    TTempDir FDir;
    TInstallation FInstallation;
};

TEST_F(ExportStepWithoutMemory, WhileReadingTheOutputIsReportedInTheLog) {
    // The stand-in prints the destination in every object line, so each is longer than allowed.
    const std::string destination = FDir.File(std::string(200, 'd')) + PathDelim + std::string(200, 'e');
    TRefusingView view("=================", 300); // the rule under "ucc output:"
    const TOutcome outcome = Export(view, "Pkg.u", destination);
    EXPECT_FALSE(outcome.FEscaped) << "std::bad_alloc escaped the export step";
    EXPECT_TRUE(outcome.FResult.Failed());
    EXPECT_NE(outcome.FLog.find("ucc output:\r\n=================\r\n- Error occured: Out of memory\r\n"),
              std::string::npos)
        << outcome.FLog;
    EXPECT_TRUE(InstalledFolderEmpty());
}

// The output goes into the log a piece at a time: no request grows with its size.
TEST_F(ExportStepWithoutMemory, OutputOfAnySizeNeedsNoBigAllocation) {
    constexpr int Lines = 300000; // some 15 MB of output
    TEnvOverride lines("UCC_STANDIN_LINES", std::to_string(Lines));
    TRefusingView view("=================", 4 << 20);
    const TOutcome outcome = Export(view, "Pkg.u", "out");
    EXPECT_FALSE(outcome.FEscaped) << "std::bad_alloc escaped the export step";
    EXPECT_EQ(outcome.FResult.Text(), "Exported " + std::to_string(Lines));
    const std::string last = "Exported Class Object" + std::to_string(Lines - 1) + " to out/Object" +
                             std::to_string(Lines - 1) +
                             ".uc\r\nSuccess - 0 error(s), 0 warning(s)\r\n=================\r\n";
    const std::string& log = outcome.FLog;
    EXPECT_EQ(log.size() >= last.size() ? log.substr(log.size() - last.size()) : log, last);
    EXPECT_TRUE(InstalledFolderEmpty());
}

// Lack of memory while the tool's start is prepared is a failed start,
// reported in the log like any other.
TEST_F(ExportStepWithoutMemory, WhileStartingTheToolIsReportedInTheLog) {
    const std::string package(50000, 'p');
    const std::string commandLine = ComposeExportCommandLine(FInstallation.FGameFolder, package, "Class", "out");
    TRefusingView view("  " + commandLine, 40000);
    const TOutcome outcome = Export(view, package, "out");
    EXPECT_FALSE(outcome.FEscaped) << "std::bad_alloc escaped the export step";
    EXPECT_TRUE(outcome.FResult.Failed());
    EXPECT_EQ(outcome.FLog, "\r\nCommand Line:\r\n  " + commandLine + "\r\n- Error occured: Out of memory\r\n");
    EXPECT_TRUE(InstalledFolderEmpty());
    EXPECT_FALSE(ChildProcessLeft());
}

} // namespace
