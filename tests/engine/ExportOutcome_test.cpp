/*
 * Feeds the lines a tool printed, one at a time, to a TExportClassifier and then tells it how the
 * process ended; the outcome that comes back is checked as short text, full text and failure flag.
 * The lines and the end are weighed together: a signal or a non-zero exit code makes a failure of
 * output that looks fine, and a failure line does so despite exit code 0. The type asked for
 * matters too, as it can change the reason given. Further tests cover the list of exported files
 * and the outcome of a tool that could not be started.
 */
#include "engine/ExportOutcome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

using TLines = std::vector<std::string>;

// The code is unsigned and 32 bits wide, so that a Windows status such as 0xC0000005 is held
// without turning negative.
TProcessEnd Exited(std::uint32_t code) {
    TProcessEnd end;
    end.Kind = TProcessEnd::TKind::Exited;
    end.ExitCode = code;
    return end;
}

// ExitCode keeps its initial value here; the texts expected for a signal name the signal and no
// exit code.
TProcessEnd Signalled(int signal) {
    TProcessEnd end;
    end.Kind = TProcessEnd::TKind::Signalled;
    end.Signal = signal;
    return end;
}

// Put in front of the output in the cases that have any, to show that these lines count neither as
// exported objects nor as failures.
const TLines Banner = {"=======================================", "ucc.exe: UnrealOS execution environment",
                       "Copyright 1999 Epic Games Inc", "======================================="};

// Works on a copy, so Banner stays the same for the next case.
TLines BannerAnd(const TLines& more) {
    TLines lines = Banner;
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// One tool run and what it must come to. ExportType stands last with a default, so that only the
// cases whose type matters have to name it.
struct TCase {
    const char* What;
    TLines Output;
    TProcessEnd End;
    std::string Text;     // the Result column
    std::string FullText; // its tooltip
    std::string ExportType = "Class";
};

// The short text of a failure holds one reason, the full text the whole account in a fixed order:
// the reason, the exit code, then the objects exported and the warnings as far as there are any. A
// tool that exports one class, reports a protection fault and exits with 1 gives "General
// protection fault!", "exit code 1" and "1 object exported" on lines of their own. After a signal
// the signal is the reason and the failure line comes second.
TEST(ExportClassifier, TellsWhatTheToolsOutputAndEndCameTo) {
    // Some cases differ in one detail that turns the result. "Can't export" for PNG blames the
    // tool's version when nothing was exported, but names the object when another one went through
    // before. A History line is the reason only when no failure line came before it. Small exit
    // codes are shown in decimal, 0xC0000005 in hexadecimal.
    const TCase cases[] = {
        {"classes exported",
         BannerAnd({"Exported Class Botpack.Ammo to C:\\UT\\Botpack\\Classes\\Ammo.uc",
                    "Exported Class Botpack.Armor2 to C:\\UT\\Botpack\\Classes\\Armor2.uc",
                    "Success - 0 error(s), 0 warning(s)"}),
         Exited(0), "Exported 2", "Exported 2"},
        {"sounds and textures, warnings counted",
         BannerAnd({"Exported Sound AmbAncient.Looping.Stower51 to /ut/Sounds/Stower51.wav",
                    "Exported Texture GenFX.LensFlar.3 to /ut/Textures/3.pcx", "Success - 0 error(s), 3 warning(s)"}),
         Exited(0), "Exported 2, 3 warnings", "Exported 2, 3 warnings"},
        {"one warning", BannerAnd({"Success - 0 error(s), 1 warning(s)"}), Exited(0), "Nothing exported, 1 warning",
         "Nothing exported, 1 warning"},
        {"no output at all", {}, Exited(0), "Nothing exported", "Nothing exported"},
        {"a package without objects of the type", BannerAnd({"Success - 0 error(s), 0 warning(s)"}), Exited(0),
         "Nothing exported", "Nothing exported"},
        {"an unknown commandlet exits with 0", BannerAnd({"Commandlet batchexport not found"}), Exited(0),
         "Failed: Commandlet batchexport not found", "Failed:\nCommandlet batchexport not found\nexit code 0"},
        {"a file that is not there",
         BannerAnd({"Failed to load 'Missing': Can't find file 'Missing'", "Success - 0 error(s), 0 warning(s)"}),
         Exited(0), "Failed: Failed to load 'Missing': Can't find file 'Missing'",
         "Failed:\nFailed to load 'Missing': Can't find file 'Missing'\nexit code 0"},
        {"the first failure line is named, trailing blanks cut",
         BannerAnd({"Failed loading package Bad.u  ", "History: ULinkerLoad::Verify <- UObject::LoadPackage",
                    "Exiting due to error"}),
         Exited(1), "Failed: Failed loading package Bad.u", "Failed:\nFailed loading package Bad.u\nexit code 1"},
        {"a crash the tool caught",
         BannerAnd({"Exported Class Pkg.A to /o/A.uc", "General protection fault!",
                    "History: UObject::LoadPackage <- UBatchExportCommandlet::Main", "Exiting due to error"}),
         Exited(1), "Failed: General protection fault!",
         "Failed:\nGeneral protection fault!\nexit code 1\n1 object exported"},
        {"an assertion", BannerAnd({"Assertion failed: Linker [File:UnObj.cpp] [Line: 731]", "History: main"}),
         Exited(3), "Failed: Assertion failed: Linker [File:UnObj.cpp] [Line: 731]",
         "Failed:\nAssertion failed: Linker [File:UnObj.cpp] [Line: 731]\nexit code 3"},
        {"a history without its headline", BannerAnd({"History: UObject::StaticLoadObject <- main"}), Exited(0),
         "Failed: History: UObject::StaticLoadObject <- main",
         "Failed:\nHistory: UObject::StaticLoadObject <- main\nexit code 0"},
        {"the tool's own failure count", BannerAnd({"Failure - 1 error(s), 2 warning(s)"}), Exited(0),
         "Failed: Failure - 1 error(s), 2 warning(s)",
         "Failed:\nFailure - 1 error(s), 2 warning(s)\nexit code 0\n2 warnings"},
        {"a non-zero exit with output that looks fine",
         BannerAnd({"Exported Class Pkg.A to /o/A.uc", "Success - 0 error(s), 0 warning(s)"}), Exited(2),
         "Failed: exit code 2", "Failed:\nexit code 2\n1 object exported"},
        {"Windows' access violation", BannerAnd({"Exported Class Pkg.A to /o/A.uc"}), Exited(0xC0000005u),
         "Failed: exit code 0xC0000005", "Failed:\nexit code 0xC0000005\n1 object exported"},
        {"a crash by signal outranks the lines",
         BannerAnd({"Exported Class Pkg.A to /o/A.uc", "Exported Class Pkg.B to /o/B.uc", "Assertion failed: x"}),
         Signalled(SIGSEGV), "Failed: ended by signal SIGSEGV (Segmentation fault)",
         "Failed:\nended by signal SIGSEGV (Segmentation fault)\nAssertion failed: x\n2 objects exported"},
        {"a signal after output that looks complete",
         BannerAnd({"Exported Class Pkg.A to /o/A.uc", "Success - 0 error(s), 0 warning(s)"}), Signalled(SIGABRT),
         "Failed: ended by signal SIGABRT (Aborted)", "Failed:\nended by signal SIGABRT (Aborted)\n1 object exported"},
        {"a failure's words inside an exported line are not a failure",
         BannerAnd({"Exported Class Pkg.A to /o/Can't find file/A.uc"}), Exited(0), "Exported 1", "Exported 1"},
        {"a line that only mentions exporting", BannerAnd({"Exported nothing"}), Exited(0), "Nothing exported",
         "Nothing exported"},
        // What the current tool prints.
        {"an object that could not be exported, the others were",
         BannerAnd({"Exported Texture Pkg.A to /o/A.bmp", "Can't export Pkg.B to file /o/B.bmp",
                    "Exported Texture Pkg.C to /o/C.bmp", "Success - 0 error(s), 0 warning(s)"}),
         Exited(0), "Failed: Can't export Pkg.B to file /o/B.bmp",
         "Failed:\nCan't export Pkg.B to file /o/B.bmp\nexit code 0\n2 objects exported", "Texture as BMP"},
        {"a folder the tool could not make",
         BannerAnd({"Failed to make directory /o/x", "History: UBatchExportCommandlet::Main", "Exiting due to error"}),
         Exited(1), "Failed: Failed to make directory /o/x", "Failed:\nFailed to make directory /o/x\nexit code 1"},
        {"an unknown class",
         BannerAnd({"Failed to find object 'Class Core.Bogus'", "History: UObject::StaticLoadObject",
                    "Exiting due to error"}),
         Exited(1), "Failed: Failed to find object 'Class Core.Bogus'",
         "Failed:\nFailed to find object 'Class Core.Bogus'\nexit code 1", "Bogus"},
        {"a procedural texture",
         BannerAnd({"Unable to export texture: Pkg.Fire (Empty Mips and CompMips)!",
                    "Exported Texture Pkg.A to /o/A.pcx", "Success - 0 error(s), 0 warning(s)"}),
         Exited(0), "Failed: Unable to export texture: Pkg.Fire (Empty Mips and CompMips)!",
         "Failed:\nUnable to export texture: Pkg.Fire (Empty Mips and CompMips)!\nexit code 0\n1 object exported",
         "Texture"},
        {"a texture format PCX cannot take", BannerAnd({"Unable to export Format: BGRA8 as PCX!"}), Exited(0),
         "Failed: Unable to export Format: BGRA8 as PCX!",
         "Failed:\nUnable to export Format: BGRA8 as PCX!\nexit code 0", "Texture"},
        {"a texture that PNG cannot take", BannerAnd({"Unable to export file to PNG"}), Exited(0),
         "Failed: Unable to export file to PNG", "Failed:\nUnable to export file to PNG\nexit code 0",
         "Texture as PNG"},
        {"PNG asked of a tool without the exporter",
         BannerAnd({"Can't export Pkg.A to file /o/A.png", "History: UExporter::ExportToFile", "Exiting due to error"}),
         Exited(1),
         "Failed: this version of the game's tool cannot export Texture as PNG; the game's patch 469c and later can",
         "Failed:\nthis version of the game's tool cannot export Texture as PNG; the game's patch 469c and later can\n"
         "Can't export Pkg.A to file /o/A.png\nexit code 1",
         "Texture as PNG"},
        {"PNG that failed after others exported is the object's own failure",
         BannerAnd({"Exported Texture Pkg.A to /o/A.png", "Can't export Pkg.B to file /o/B.png"}), Exited(0),
         "Failed: Can't export Pkg.B to file /o/B.png",
         "Failed:\nCan't export Pkg.B to file /o/B.png\nexit code 0\n1 object exported", "Texture as PNG"},
        {"a source-stripped class is a warning",
         BannerAnd({"Pkg.Secret appears to be a source-stripped class. The exported source code will be empty",
                    "Exported Class Pkg.Secret to /o/Secret.uc", "Exported Class Pkg.Open to /o/Open.uc",
                    "Success - 0 error(s), 0 warning(s)"}),
         Exited(0), "Exported 2, 1 warning",
         "Exported 2, 1 warning\nPkg.Secret appears to be a source-stripped class. The exported source code will be "
         "empty"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The classifier gathers counts and reasons from line to line, so each case needs a new
        // one, made for its own type.
        TExportClassifier classifier(c.ExportType);
        for (const std::string& line : c.Output) classifier.Line(line);
        // Ended comes after the last line, because the outcome needs both the gathered lines and
        // the way the process ended.
        const TExportOutcome outcome = classifier.Ended(c.End);
        EXPECT_EQ(outcome.Text(), c.Text);
        EXPECT_EQ(outcome.FullText(), c.FullText);
        // The flag must agree with the text. rfind from position 0 tests the start only, so
        // "Failed: " further inside would not count.
        EXPECT_EQ(outcome.Failed(), c.Text.rfind("Failed: ", 0) == 0);
    }
}

// The path is all that follows " to ", blanks included, without the carriage return a line may end
// in. "Can't export" names a file too, but one that was not written, so it is left out; the
// relative C.music is kept as printed.
TEST(ExportClassifier, KeepsTheFilesTheToolSaysItExportedTo) {
    TExportClassifier classifier("Music");
    // The loop may run over the temporary list, since the range keeps it alive until the last
    // pass.
    for (const std::string& line :
         BannerAnd({"Exported Music Pkg.A to /o/My Song.music\r", "Can't export Pkg.B to file /o/B.music",
                    "Exported Music Pkg.C to C.music"}))
        classifier.Line(line);
    EXPECT_EQ(classifier.ExportedFiles(), TLines({"/o/My Song.music", "C.music"}));
}

// No process ran, so the full text has the reason alone and no exit code line. The two blanks
// within the reason are kept.
TEST(ExportClassifier, AFailureBeforeTheToolRanNamesItsReason) {
    const TExportOutcome outcome = FailedOutcome("Unable to execute the process.  Win32 error code: 2");
    EXPECT_TRUE(outcome.Failed());
    EXPECT_EQ(outcome.Text(), "Failed: Unable to execute the process.  Win32 error code: 2");
    EXPECT_EQ(outcome.FullText(), "Failed:\nUnable to execute the process.  Win32 error code: 2");
}

} // namespace
