#pragma once
// Pictures handed over at run time: background tasks store encoded bytes under a name (the
// payment QR picture under "qrcode_runtime") and the drawing code decodes them. Every change
// of a name's bytes raises its version, so the bitmap cache key changes with the picture.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

inline constexpr std::string_view kRuntimeQrPicture = "qrcode_runtime";

struct RuntimePictures {
  std::mutex runtime_picture_lock;                           // held only while a value is copied in or out
  std::map<std::string, std::string, std::less<>> pictures;  // name -> encoded bytes
  std::map<std::string, uint64_t, std::less<>> versions;     // name -> change count; never removed
};

// The one store of the process.
RuntimePictures& ProcessRuntimePictures();

// Replaces the bytes stored for the name and raises its version.
void SetRuntimePicture(RuntimePictures& store, std::string_view name, std::string bytes);

// Removes the bytes stored for the name and raises its version.
void ClearRuntimePicture(RuntimePictures& store, std::string_view name);

// Moves the bytes stored for the name out of the store (raising its version); false when there
// are none.
bool TakeRuntimePicture(RuntimePictures& store, std::string_view name, std::string* bytes);

// A copy of the bytes (empty when none) and the version (0 for a name never set).
std::string GetRuntimePicture(RuntimePictures& store, std::string_view name);
uint64_t GetRuntimeVersion(RuntimePictures& store, std::string_view name);

// Whether non-empty bytes are stored for the name, and if so their version, without copying
// the bytes (the frame asks this every time it draws the picture).
bool PeekRuntimePicture(RuntimePictures& store, std::string_view name, uint64_t* version);

// The bytes and the version they belong to, read together; false when there are no bytes.
bool CopyRuntimePicture(RuntimePictures& store, std::string_view name, std::string* bytes, uint64_t* version);
