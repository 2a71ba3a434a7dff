#pragma once
// Where the running program's file lies: the folder that relative picture names from the
// layout are looked for in, whatever folder the program was started from.

#include <string>

// The folder of the executable (UTF-8, without a trailing separator); empty when Windows
// cannot tell it.
std::string ProgramFolder();
