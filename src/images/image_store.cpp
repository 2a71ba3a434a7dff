#include "images/image_store.h"

#include <charconv>

#include "base/desktop.h"
#include "images/local_picture_path.h"

namespace {

constexpr std::string_view kRuntimePrefix = "runtime:";
constexpr std::string_view kVersionMark = ":v";
constexpr std::string_view kEmbeddedPrefix = "embedded:";
constexpr std::string_view kUrlPrefix = "url:";

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

BitmapHandle Cached(const PictureCache& cache, std::string_view key) {
  auto found = cache.bitmaps.find(key);
  return found == cache.bitmaps.end() ? BitmapHandle{} : found->second;
}

void Store(PictureCache& cache, DrawingSurface& surface, std::string_view key, BitmapHandle bitmap) {
  auto [entry, inserted] = cache.bitmaps.try_emplace(std::string(key), bitmap);
  if (!inserted && entry->second != bitmap) {
    surface.ReleaseBitmap(entry->second);
    entry->second = bitmap;
  }
}

// key = prefix + name, reusing the cache's buffer.
std::string& ComposeKey(PictureCache& cache, std::string_view prefix, std::string_view name) {
  cache.key.assign(prefix.data(), prefix.size());
  cache.key.append(name.data(), name.size());
  return cache.key;
}

std::string& ComposeRuntimeKey(PictureCache& cache, std::string_view name, uint64_t version) {
  ComposeKey(cache, kRuntimePrefix, name).append(kVersionMark.data(), kVersionMark.size());
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, version);
  cache.key.append(digits, written.ptr);
  return cache.key;
}

bool Failed(const PictureCache& cache, std::string_view key) {
  return cache.failed.find(key) != cache.failed.end();
}

// Remembers that the runtime picture `name` failed at the version of `key`, forgetting the
// failures of its older versions.
void RememberRuntimeFailure(PictureCache& cache, std::string_view name, const std::string& key) {
  std::string prefix(kRuntimePrefix);
  prefix.append(name.data(), name.size()).append(kVersionMark.data(), kVersionMark.size());
  auto entry = cache.failed.lower_bound(prefix);
  while (entry != cache.failed.end() && entry->starts_with(prefix)) {
    entry = AllDigits(std::string_view(*entry).substr(prefix.size())) ? cache.failed.erase(entry) : ++entry;
  }
  cache.failed.insert(key);
}

// Drops the bitmaps of every other version of the runtime picture `name`.
void ReleaseOtherRuntimeVersions(PictureCache& cache, DrawingSurface& surface, std::string_view name,
                                 std::string_view keep) {
  std::string prefix(kRuntimePrefix);
  prefix.append(name.data(), name.size()).append(kVersionMark.data(), kVersionMark.size());
  auto entry = cache.bitmaps.lower_bound(prefix);
  while (entry != cache.bitmaps.end() && entry->first.starts_with(prefix)) {
    const std::string_view version = std::string_view(entry->first).substr(prefix.size());
    if (entry->first != keep && AllDigits(version)) {
      surface.ReleaseBitmap(entry->second);
      entry = cache.bitmaps.erase(entry);
    } else {
      ++entry;
    }
  }
}

BitmapHandle RuntimeBitmap(PictureCache& cache, DrawingSurface& surface, PictureServices& services,
                           const std::string& src) {
  if (services.runtime == nullptr) return {};
  uint64_t version = 0;
  if (!PeekRuntimePicture(*services.runtime, src, &version)) return {};
  if (BitmapHandle hit = Cached(cache, ComposeRuntimeKey(cache, src, version)); hit.valid()) return hit;
  if (Failed(cache, cache.key)) return {};
  std::string bytes;
  if (!CopyRuntimePicture(*services.runtime, src, &bytes, &version)) return {};
  // The copy may carry a newer version than the peek saw; key by what was copied.
  const std::string key = ComposeRuntimeKey(cache, src, version);
  if (BitmapHandle hit = Cached(cache, key); hit.valid()) return hit;
  if (Failed(cache, key)) return {};
  const BitmapHandle bitmap = DecodePicture(surface, services, bytes);
  if (!bitmap.valid()) {
    RememberRuntimeFailure(cache, src, key);
    return {};
  }
  ReleaseOtherRuntimeVersions(cache, surface, src, key);
  Store(cache, surface, key, bitmap);
  return bitmap;
}

}  // namespace

BitmapHandle GetEmbeddedImage(PictureCache& cache, DrawingSurface& surface, PictureServices& services,
                              const std::string& src) {
  if (services.resources == nullptr || FindEmbeddedPictureRow(src) == nullptr) return {};
  if (BitmapHandle hit = Cached(cache, ComposeKey(cache, kEmbeddedPrefix, src)); hit.valid()) return hit;
  if (Failed(cache, cache.key)) return {};
  const std::string_view bytes = FindEmbeddedPicture(*services.resources, src);
  if (bytes.empty()) return {};
  const BitmapHandle bitmap = DecodePicture(surface, services, bytes);
  // The program's own pictures never change while it runs: one failure is final.
  if (bitmap.valid()) {
    Store(cache, surface, ComposeKey(cache, kEmbeddedPrefix, src), bitmap);
  } else {
    cache.failed.insert(ComposeKey(cache, kEmbeddedPrefix, src));
  }
  return bitmap;
}

namespace {

// The downloaded bytes of the address, taken out of the runtime store: once decoded they are
// not needed again until the device is re-created, which downloads them anew.
bool TakeDownloadedPicture(PictureServices& services, const std::string& src, std::string* bytes) {
  return TakeRuntimePicture(*services.runtime, RemotePictureName(src), bytes);
}

// While the address cools down after a failure, a frame is asked for at the cool-down's end.
// The lookup does not know where its picture is drawn, so that frame is a whole one.
void WantFrameAfterCooldown(PictureServices& services, const std::string& src, FrameSchedule* schedule) {
  uint32_t until = 0;
  if (schedule && RemotePictureCoolsDown(*services.cooldown, src, services.clock->TickMs(), &until)) {
    ScheduleChange(*schedule, until, kWholeWindowArea);
  }
}

// Never waits for the network: on a miss the download starts in the background and the caller
// draws the placeholder until the picture has arrived.
BitmapHandle RemoteBitmap(PictureCache& cache, DrawingSurface& surface, PictureServices& services,
                          const std::string& src, FrameSchedule* schedule) {
  if (BitmapHandle hit = Cached(cache, ComposeKey(cache, kUrlPrefix, src)); hit.valid()) return hit;
  if (services.transport == nullptr || services.closing == nullptr || services.cooldown == nullptr ||
      services.clock == nullptr || services.runtime == nullptr || services.start_thread == nullptr) {
    return {};
  }
  std::string bytes;
  if (!TakeDownloadedPicture(services, src, &bytes)) {
    const RemoteDownloadServices download{services.cooldown,       services.transport, services.closing,
                                          services.clock,          services.runtime,   services.start_thread,
                                          services.request_repaint};
    // A download that ends before its start returns (a test's inline start) is drawn at once.
    if (!StartRemotePictureDownload(download, src) || !TakeDownloadedPicture(services, src, &bytes)) {
      // Refused while the address cools down, or failed at once (a test's inline start).
      WantFrameAfterCooldown(services, src, schedule);
      return {};
    }
  }
  const BitmapHandle bitmap = DecodePicture(surface, services, bytes);
  if (!bitmap.valid()) {
    // Without this the address would be downloaded again at once.
    CoolDownRemotePicture(*services.cooldown, src, services.clock->TickMs());
    WantFrameAfterCooldown(services, src, schedule);
    return {};
  }
  Store(cache, surface, ComposeKey(cache, kUrlPrefix, src), bitmap);
  return bitmap;
}

}  // namespace

BitmapHandle GetImage(PictureCache& cache, DrawingSurface& surface, PictureServices& services,
                      const std::string& src, FrameSchedule* schedule) {
  const BitmapHandle runtime = RuntimeBitmap(cache, surface, services, src);
  // The payment code is the shop's alone: until its picture has arrived nothing else, least of
  // all a file that happens to bear its name, may be shown in its place.
  if (runtime.valid() || src == kRuntimeQrPicture) return runtime;
  if (BitmapHandle bitmap = GetEmbeddedImage(cache, surface, services, src); bitmap.valid()) return bitmap;
  if (IsRemotePictureAddress(src)) return RemoteBitmap(cache, surface, services, src, schedule);
  if (!src.empty() && !src.starts_with("http"))
    return DecodePictureFile(cache, surface, services, src, schedule);
  return {};
}

BitmapHandle GetServiceIcon(PictureCache& cache, DrawingSurface& surface, PictureServices& services) {
  if (BitmapHandle hit = Cached(cache, kServiceIconKey); hit.valid()) return hit;
  if (services.resources == nullptr) return {};
  const std::string_view bytes = services.resources->FindById(kServiceIconResourceId);
  if (bytes.empty()) return {};
  const BitmapHandle bitmap = DecodePicture(surface, services, bytes);
  if (bitmap.valid()) Store(cache, surface, kServiceIconKey, bitmap);
  return bitmap;
}

BitmapHandle DecodePicture(DrawingSurface& surface, PictureServices& services, std::string_view bytes) {
  if (bytes.empty() || services.decoder == nullptr) return {};
  const std::optional<DecodedPicture> picture = services.decoder->Decode(bytes);
  return picture ? BitmapFromPicture(surface, *picture) : BitmapHandle{};
}

BitmapHandle DecodePictureFile(PictureCache& cache, DrawingSurface& surface, PictureServices& services,
                               const std::string& name, FrameSchedule* schedule) {
  if (!ResolvePicturePath(services.program_folder, name, &cache.key)) return {};
  const std::string& path = cache.key;
  if (BitmapHandle hit = Cached(cache, path); hit.valid()) return hit;
  if (services.decoder == nullptr) return {};
  // A file may appear or change at any time, but it is not opened on every frame for that.
  const auto retry = cache.file_retry_at.find(path);
  const bool clock = services.clock != nullptr;
  if (retry != cache.file_retry_at.end() &&
      (!clock || static_cast<int32_t>(services.clock->TickMs() - retry->second) < 0)) {
    if (clock && schedule) ScheduleChange(*schedule, retry->second, kWholeWindowArea);
    return {};
  }
  const std::optional<DecodedPicture> picture = services.decoder->DecodeFile(path);
  const BitmapHandle bitmap = picture ? BitmapFromPicture(surface, *picture) : BitmapHandle{};
  if (bitmap.valid()) {
    Store(cache, surface, path, bitmap);
    if (retry != cache.file_retry_at.end()) cache.file_retry_at.erase(retry);
  } else {
    const uint32_t next_try = clock ? services.clock->TickMs() + kLocalFileRetryMs : 0;
    cache.file_retry_at.insert_or_assign(path, next_try);
    if (clock && schedule) ScheduleChange(*schedule, next_try, kWholeWindowArea);
  }
  return bitmap;
}
