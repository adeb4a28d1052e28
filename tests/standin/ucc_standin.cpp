// A stand-in for the game's `ucc batchexport <package> <type> <ext> <folder>`.
// It behaves as far as Trovask can see: it prints a banner and one line per
// exported object, may write files, and exits with a chosen code. Environment:
//   UCC_STANDIN_LINES=N        object lines to print (default 3)
//   UCC_STANDIN_EOL=crlf|lf|cr|mixed line end (default crlf); mixed cycles crlf, lf, cr
//   UCC_STANDIN_STREAMS=out|err|both  where lines go; both alternates, flushing each line
//   UCC_STANDIN_SILENT=1       print nothing at all
//   UCC_STANDIN_PROGRESS=1     print progress lines ending in a bare CR before the objects
//   UCC_STANDIN_FAIL=FORM      fail as the real tool does, after its banner (see FailureForms):
//                              1 (a missing file), load, gpf, assert, commandlet (exit code 0),
//                              mkdir (the folder cannot be made), class (an unknown class)
//   UCC_STANDIN_OBJECT_FAULT=F the second object does not export as the others (see ObjectFaults):
//                              cantexport, mips, format, png; stripped: a class whose source is
//                              gone, exported empty with a note
//   UCC_STANDIN_BEFORE_469C=1  a tool older than patch 469c: no PNG exporter, so the first
//                              texture asked for as PNG ends the run as the original release did
//   UCC_STANDIN_MUSIC=K,K,...  class Music: one song per kind listed (it, xm, s3m, mod, or raw:
//                              data of no kind), written as its tracker data whatever the extension
// Class Level exports the map's one level, MyLevel.
//   UCC_STANDIN_WARNINGS=N     the closing line's warning count (default 0)
//   UCC_STANDIN_SIGNAL=N       after its lines, end by signal N (flushed first)
//   UCC_STANDIN_WRITE_FILES=1  write one file per object into the destination folder
//   UCC_STANDIN_EXIT=N         exit code (default 0; a failure form's own code when that is set)
//   UCC_STANDIN_SLEEP_MS=N     run this long before exiting
//   UCC_STANDIN_REPORT=FILE    append the working folder, arguments and open handles to FILE
//   UCC_STANDIN_REMOVE_OUTPUT=1  delete the file its standard output goes to before exiting
//   UCC_STANDIN_LINGER_MS=N    leave a background process that holds the output N ms longer;
//                              it runs as "ucc linger N", and the report names it as "child=PID"
//   UCC_STANDIN_IGNORE_TERM=1  ignore SIGTERM, the background process too
//   UCC_STANDIN_LINGER_SETSID=1  the background process leaves the tool's session (Linux; setsid)

#include <chrono>
#include <csignal>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "StandinPlatform.h"

namespace {

std::string Env(const char* name, const char* fallback = "") {
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

long EnvNumber(const char* name, long fallback) {
    const std::string value = Env(name);
    return value.empty() ? fallback : std::strtol(value.c_str(), nullptr, 10);
}

void Report(const std::string& file, int argc, char** argv) {
    std::ofstream out(file, std::ios::app | std::ios::binary);
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    out << "cwd=" << (error ? "?" : cwd.string()) << "\n";
    out << "argc=" << argc - 1 << "\n";
    for (int i = 1; i < argc; ++i) out << "arg=" << argv[i] << "\n";
    out.flush();
    for (const auto& [handle, target] : OpenHandles()) out << "fd=" << handle << " " << target << "\n";
}

class TPrinter {
public:
    TPrinter(const std::vector<std::string>& eols, const std::string& streams) : FEols(eols), FStreams(streams) {}
    void Line(const std::string& text) {
        FILE* stream = stdout;
        if (FStreams == "err" || (FStreams == "both" && FCount % 2 == 1)) stream = stderr;
        std::fputs(text.c_str(), stream);
        std::fputs(FEols[static_cast<std::size_t>(FCount) % FEols.size()].c_str(), stream);
        if (FStreams == "both") std::fflush(stream);
        ++FCount;
    }

private:
    std::vector<std::string> FEols;
    std::string FStreams;
    long FCount = 0;
};

// How the game's tool fails: the lines it prints and its exit code. It exits
// with 0 when the commandlet is unknown, and a failing commandlet's result
// does not reach the exit code.
struct TFailureForm {
    const char* Name;
    std::vector<std::string> Lines; // "%p" stands for the package
    int ExitCode;
};

const std::vector<TFailureForm>& FailureForms() {
    static const std::vector<TFailureForm> forms = {
        {"1", {"Failed to load '%p': Can't find file '%p'"}, 1},
        {"load", {"Failed loading package %p", "Exiting due to error"}, 1},
        {"gpf",
         {"General protection fault!", "History: UObject::LoadPackage <- UBatchExportCommandlet::Main <- main",
          "Exiting due to error"},
         1},
        {"assert",
         {"Assertion failed: Linker [File:UnObj.cpp] [Line: 731]", "History: UObject::GetPackageLinker <- main",
          "Exiting due to error"},
         1},
        {"commandlet", {"Commandlet batchexport not found"}, 0},
        {"mkdir",
         {"Failed to make directory %f", "History: UBatchExportCommandlet::Main <- main", "Exiting due to error"},
         1},
        {"class",
         {"Failed to find object 'Class %t'", "History: UObject::StaticLoadObject <- UBatchExportCommandlet::Main",
          "Exiting due to error"},
         1},
    };
    return forms;
}

// How one object fails to export, as the current tool prints it; "%o" stands
// for the object, "%t" for its target file. None ends the run.
struct TObjectFault {
    const char* Name;
    const char* Line;
    bool Exported; // the object is exported all the same (empty)
};

const std::vector<TObjectFault>& ObjectFaults() {
    static const std::vector<TObjectFault> faults = {
        {"cantexport", "Can't export %o to file %t", false},
        {"mips", "Unable to export texture: %o (Empty Mips and CompMips)!", false},
        {"format", "Unable to export Format: BGRA8 as PCX!", false},
        {"png", "Unable to export file to PNG", false},
        {"stripped", "%o appears to be a source-stripped class. The exported source code will be empty", true},
    };
    return faults;
}

const TObjectFault* ObjectFault() {
    for (const TObjectFault& fault : ObjectFaults())
        if (Env("UCC_STANDIN_OBJECT_FAULT") == fault.Name) return &fault;
    return nullptr;
}

bool SameWord(std::string a, std::string b) {
    for (std::string* word : {&a, &b})
        for (char& c : *word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a == b;
}

// A song's stored data: a module of the tracker whose signature stands at its
// place, padded so that the last place (1080) fits.
std::string TrackerData(const std::string& kind) {
    std::string data(1200, '\0');
    const auto put = [&data](std::size_t at, const char* signature) {
        data.replace(at, std::strlen(signature), signature);
    };
    if (kind == "it") put(0, "IMPM");
    if (kind == "xm") put(0, "Extended Module: ");
    if (kind == "s3m") put(44, "SCRM");
    if (kind == "mod") put(1080, "M.K.");
    if (kind == "raw") put(0, "not a module");
    return data;
}

std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start <= list.size()) {
        const auto comma = list.find(',', start);
        parts.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

// The line with each "%x" replaced by its text.
std::string Filled(std::string line, const std::vector<std::pair<std::string, std::string>>& fields) {
    for (const auto& [field, text] : fields)
        for (auto at = line.find(field); at != std::string::npos; at = line.find(field, at + text.size()))
            line.replace(at, field.size(), text);
    return line;
}

// The background process of UCC_STANDIN_LINGER_MS: holds the output, then writes a late line.
void Linger(long ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    std::puts("late line from a background process");
}

} // namespace

int main(int argc, char** argv) {
    UseBinaryStreams();
    if (Env("UCC_STANDIN_IGNORE_TERM") == "1") std::signal(SIGTERM, SIG_IGN);
    if (argc == 3 && std::strcmp(argv[1], "linger") == 0) {
        Linger(std::strtol(argv[2], nullptr, 10));
        return 0;
    }
    if (!Env("UCC_STANDIN_REPORT").empty()) Report(Env("UCC_STANDIN_REPORT"), argc, argv);

    const std::string eolName = Env("UCC_STANDIN_EOL", "crlf");
    const std::vector<std::string> eols = eolName == "lf"      ? std::vector<std::string>{"\n"}
                                          : eolName == "cr"    ? std::vector<std::string>{"\r"}
                                          : eolName == "mixed" ? std::vector<std::string>{"\r\n", "\n", "\r"}
                                                               : std::vector<std::string>{"\r\n"};
    TPrinter print(eols, Env("UCC_STANDIN_STREAMS", "out"));
    const bool silent = Env("UCC_STANDIN_SILENT") == "1";

    if (argc != 6 || std::strcmp(argv[1], "batchexport") != 0) {
        if (!silent) print.Line("Usage: ucc batchexport <package> <type> <ext> <folder>");
        return 1;
    }
    const std::string package = argv[2], type = argv[3], ext = argv[4], folder = argv[5];

    if (!silent) {
        print.Line("=======================================");
        print.Line("ucc stand-in: batch export for tests");
        print.Line("=======================================");
        if (Env("UCC_STANDIN_PROGRESS") == "1")
            for (int percent = 0; percent <= 100; percent += 50)
                std::printf("Loading %s... %d%%\r", package.c_str(), percent);
    }
    for (const TFailureForm& form : FailureForms()) {
        if (Env("UCC_STANDIN_FAIL") != form.Name) continue;
        if (!silent)
            for (const std::string& line : form.Lines)
                print.Line(Filled(line, {{"%p", package}, {"%f", folder}, {"%t", type}}));
        return static_cast<int>(EnvNumber("UCC_STANDIN_EXIT", form.ExitCode));
    }
    const bool music = SameWord(type, "Music"), level = SameWord(type, "Level");
    const std::vector<std::string> songs = Split(Env("UCC_STANDIN_MUSIC", "it"));
    const long lines = level                                        ? 1
                       : music && !Env("UCC_STANDIN_MUSIC").empty() ? static_cast<long>(songs.size())
                                                                    : EnvNumber("UCC_STANDIN_LINES", 3);
    const bool writeFiles = Env("UCC_STANDIN_WRITE_FILES") == "1";
    const TObjectFault* fault = ObjectFault();
    for (long i = 0; i < lines; ++i) {
        const std::string object = level ? "MyLevel" : "Object" + std::to_string(i);
        const std::string target = folder + "/" + object + "." + ext;
        if (i == 0 && Env("UCC_STANDIN_BEFORE_469C") == "1" && SameWord(type, "Texture") && SameWord(ext, "png")) {
            if (!silent)
                for (const std::string& line :
                     {"Can't export " + object + " to file " + target,
                      std::string("History: UExporter::ExportToFile <- UBatchExportCommandlet::Main"),
                      std::string("Exiting due to error")})
                    print.Line(line);
            return 1;
        }
        if (i == 1 && fault) {
            if (!silent) print.Line(Filled(fault->Line, {{"%o", object}, {"%t", target}}));
            if (!fault->Exported) continue;
        }
        if (!silent) print.Line("Exported " + type + " " + object + " to " + target);
        if (!writeFiles) continue;
        std::ofstream file(target, std::ios::binary);
        if (music)
            file << TrackerData(songs[static_cast<std::size_t>(i) % songs.size()]);
        else if (!(i == 1 && fault))
            file << "// " << object << " from " << package << "\n";
    }
    if (!silent)
        print.Line("Success - 0 error(s), " + std::to_string(EnvNumber("UCC_STANDIN_WARNINGS", 0)) + " warning(s)");
    std::fflush(stdout);
    std::fflush(stderr);
    const long signal = EnvNumber("UCC_STANDIN_SIGNAL", 0);
    if (signal > 0) {
        std::signal(static_cast<int>(signal), SIG_DFL);
        std::raise(static_cast<int>(signal));
    }

    if (Env("UCC_STANDIN_REMOVE_OUTPUT") == "1") RemoveOwnOutput();
    const long lingerMs = EnvNumber("UCC_STANDIN_LINGER_MS", 0);
    if (lingerMs > 0) {
        const long long child = StartLingering(argv[0], lingerMs);
        if (!Env("UCC_STANDIN_REPORT").empty())
            std::ofstream(Env("UCC_STANDIN_REPORT"), std::ios::app | std::ios::binary) << "child=" << child << "\n";
    }

    const long sleepMs = EnvNumber("UCC_STANDIN_SLEEP_MS", 0);
    if (sleepMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    return static_cast<int>(EnvNumber("UCC_STANDIN_EXIT", 0));
}
