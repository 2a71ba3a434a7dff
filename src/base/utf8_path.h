#pragma once
// A path named by UTF-8 text (the names of a command line), and a path's name as UTF-8: the
// standard library spells UTF-8 paths in char8_t text. For the command-line tools: a path's
// conversion on Windows brings the standard library's locales (some 600 KB), which the
// program does without.

#include <filesystem>
#include <string>
#include <string_view>

std::filesystem::path PathOfUtf8(std::string_view name);
std::string Utf8OfPath(const std::filesystem::path& path);
