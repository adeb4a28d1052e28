#pragma once

#include <string>
#include <vector>

// The Windows command-line rules (those of CommandLineToArgv and the Microsoft
// C runtime), so that one command-line string means the same arguments on
// every platform.
//
// The program name ends at the first blank (space or tab) outside double
// quotes; its quotes are dropped and backslashes are kept as they are.
// Arguments are separated by blanks; double quotes group; 2n backslashes
// before a quote give n backslashes and the quote groups, 2n+1 give n
// backslashes and a literal quote; inside quotes "" gives a literal quote;
// other backslashes are literal.

// The arguments of the text after a program name.
std::vector<std::string> SplitArguments(const std::string& text);

// One argument as SplitArguments reads it back: bare when it holds no blank
// or quote, else quoted and escaped.
std::string QuotedArgument(const std::string& argument);

// The same in quotes whatever it holds: "X:\\" for X:\.
std::string AlwaysQuotedArgument(const std::string& argument);

// The command line that hands a Windows program exactly these arguments: the
// program in quotes, then each argument, quoted and escaped where it needs it.
std::string JoinCommandLine(const std::string& program, const std::vector<std::string>& arguments);
