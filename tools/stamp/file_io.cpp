#include "file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <system_error>

#include "base/utf8_path.h"

#ifdef _WIN32
#include <io.h>  // _commit
#else
#include <unistd.h>  // fsync
#endif

namespace fs = std::filesystem;

namespace {

// Data reaches the disk before the rename makes it the output, so a crash leaves the old
// output or the new one, never a torn file under the output's name.
bool FlushToDisk(std::FILE* f) {
  if (std::fflush(f) != 0) return false;
#ifdef _WIN32
  return _commit(_fileno(f)) == 0;
#else
  return fsync(fileno(f)) == 0;
#endif
}

std::string TemporaryName(const fs::path& target) {
  std::random_device random;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".tmp-%08x", static_cast<unsigned>(random()));
  return Utf8OfPath(target.filename()) + suffix;
}

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using OpenFile = std::unique_ptr<std::FILE, CloseFile>;

std::optional<Bytes> ReadOpenFile(std::FILE* f, uintmax_t announced_size, uint64_t max_size,
                                  const std::string& limit_text, std::string& error, size_t spare) {
  Bytes bytes;
  if (announced_size > max_size) {
    error = "is over " + limit_text;
    return std::nullopt;
  }
  // The file and the room behind it must fit this process's address space: on a 32-bit host
  // the sum of a file near 4 GB and the spare room would wrap around.
  if (announced_size > bytes.max_size() || spare > bytes.max_size() - announced_size) {
    error = "is too large to read into memory";
    return std::nullopt;
  }
  // Straight into place: one copy, no growing.
  bytes.reserve(static_cast<size_t>(announced_size) + spare);
  bytes.resize(static_cast<size_t>(announced_size));
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  // Whatever the size did not announce (a growing file, a pipe).
  uint8_t chunk[1 << 16];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (bytes.size() > max_size) {
      error = "is over " + limit_text;
      return std::nullopt;
    }
  }
  if (std::ferror(f) != 0) {
    error = "cannot be read: read error";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::optional<Bytes> ReadWholeFile(const fs::path& path, uint64_t max_size, const std::string& limit_text,
                                   std::string& error, size_t spare) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    error = "is a directory, not a file";
    return std::nullopt;
  }
#ifdef _WIN32
  const OpenFile f(_wfopen(path.wstring().c_str(), L"rb"));
#else
  const OpenFile f(std::fopen(path.c_str(), "rb"));
#endif
  if (!f) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return std::nullopt;
  }
  // A file whose size cannot be told is read as it comes.
  const uintmax_t size = fs::file_size(path, ec);
  try {
    return ReadOpenFile(f.get(), ec ? 0 : size, max_size, limit_text, error, spare);
  } catch (const std::bad_alloc&) {
    error = "cannot be read: not enough memory";
  } catch (const std::length_error&) {
    error = "is too large to read into memory";
  }
  return std::nullopt;
}

bool WriteFileAtomically(const fs::path& target, const Bytes& bytes, const fs::path& permissions_from,
                         std::string& error) {
  const fs::path temporary = target.parent_path() / PathOfUtf8(TemporaryName(target));
#ifdef _WIN32
  std::FILE* f = _wfopen(temporary.wstring().c_str(), L"wb");
#else
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
#endif
  if (f == nullptr) {
    error = std::string("cannot be written: ") + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && FlushToDisk(f);
  const int saved_errno = errno;
  const bool closed = std::fclose(f) == 0;
  std::error_code ec;
  if (!written || !closed) {
    fs::remove(temporary, ec);
    error = std::string("cannot be written: ") + std::strerror(saved_errno);
    return false;
  }
  fs::permissions(temporary, fs::status(permissions_from, ec).permissions(), ec);
  fs::rename(temporary, target, ec);
  if (ec) {
    error = "cannot be written: " + ec.message();
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}
