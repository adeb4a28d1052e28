#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// A command line read by the Windows rules (those of CommandLineToArgv and the
// Microsoft C runtime), so that one command-line string means the same
// arguments on every platform.
//
// The program name ends at the first blank (space or tab) outside double
// quotes; its quotes are dropped and backslashes are kept as they are.
// Arguments are separated by blanks; double quotes group; 2n backslashes
// before a quote give n backslashes and the quote groups, 2n+1 give n
// backslashes and a literal quote; inside quotes "" gives a literal quote;
// other backslashes are literal.

// The program name and then the arguments; an empty line gives no words.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// The arguments of the text after a program name.
std::vector<std::string> SplitArguments(const std::string& text);

// The readings that process creation tries, in order, when no program is
// named apart from the command line: a line that starts with a quote names
// its program by the program-name rule alone; otherwise each prefix that ends
// before a blank, shortest first, then the whole line, so that an unquoted
// path with blanks is still found. Each reading is handed to accept as the
// name to look for and the position where its arguments begin; the readings
// are made one at a time, each from the last, and the walk stops at the first
// one accepted. Returns whether one was.
using TProgramCandidateAcceptor = std::function<bool(const std::string& program, std::size_t argumentsStart)>;
bool FindProgramCandidate(const std::string& commandLine, const TProgramCandidateAcceptor& accept);
