#pragma once
// The command line of shopfront-stamp: stamping a template, and inspecting an executable.

#include <ostream>
#include <string>
#include <vector>

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 2;

// Runs the tool on `args` (UTF-8, without the program name). Results go to `out`, every
// error as one line to `err`. Returns the exit code.
int RunStampCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
