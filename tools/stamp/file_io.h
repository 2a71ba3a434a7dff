#pragma once
// Whole-file reads with a size limit, and writes that either leave the complete new file
// or nothing: the bytes go to a temporary file beside the target, which is then renamed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/byte_order.h"

// The file's bytes, or nothing with a one-line reason ("is over 16 MB", "cannot be read: ...").
// `spare` more bytes of capacity are reserved behind them, for what the caller will append.
std::optional<Bytes> ReadWholeFile(const std::filesystem::path& path, uint64_t max_size,
                                   const std::string& limit_text, std::string& error, size_t spare = 0);

// Writes `bytes` to `target` through a temporary file in the same folder, giving it the
// permissions of `permissions_from`. On failure nothing is left behind.
bool WriteFileAtomically(const std::filesystem::path& target, const Bytes& bytes,
                         const std::filesystem::path& permissions_from, std::string& error);
