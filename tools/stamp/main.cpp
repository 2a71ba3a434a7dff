// shopfront-stamp: writes a product's id and pictures into a copy of the template program.

#include <iostream>
#include <string>
#include <vector>

#include "stamp_cli.h"

#ifdef _WIN32
#include <filesystem>

#include "base/utf8_path.h"

// Wide arguments, so that paths outside the console's code page arrive intact.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8OfPath(std::filesystem::path(argv[i])));
  return RunStampCommand(args, std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
  return RunStampCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
#endif
