#pragma once
// The command line of shopfront-layout: `lint [--json] FILE`, `schema`, `reference`, and `preview FILE --out DIR`,
// which only the Windows build can draw (see the README of tools/layout).

#include <ostream>
#include <string>
#include <vector>

inline constexpr int kLintClean = 0;       // no errors (warnings may be there)
inline constexpr int kLintErrors = 1;      // at least one error
inline constexpr int kLintUnreadable = 2;  // the file cannot be read, or the command line is wrong

// Runs the tool on `args` (UTF-8, without the program name). Findings go to `out`, problems
// with the command itself as one line to `err`. Returns the exit code.
int RunLayoutCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
