#pragma once
// The files the layout tool is given: read whole, up to a size no layout or reply comes near.

#include <optional>
#include <string>

// The bytes of the file `name` (UTF-8); nullopt with the reason ("is a directory", "cannot be
// opened", "is over 256 MB", "cannot be read") in `error`.
std::optional<std::string> ReadInputFile(const std::string& name, std::string& error);
