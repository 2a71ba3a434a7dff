// shopfront-layout: checks a layout document (or a product reply) the way the program reads it.

#include <iostream>
#include <string>
#include <vector>

#include "layout_cli.h"

#ifdef _WIN32
#include <filesystem>

#include "base/utf8_path.h"

// Wide arguments, so that paths outside the console's code page arrive intact.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8OfPath(std::filesystem::path(argv[i])));
  return RunLayoutCommand(args, std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
  return RunLayoutCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
#endif
