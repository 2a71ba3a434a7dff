/*
 * Keeps encoded pictures by name behind one mutex, with a change counter for each name in a second
 * map. Storing, clearing and taking raise the counter under the same lock that guards the bytes,
 * so a reader that gets both in one call sees a matching pair. Counters outlive the bytes, so a
 * name stored again after a clear continues its count and does not reuse an old number.
 */
#include "images/runtime_pictures.h"

#include <utility>

namespace {

// The caller must already hold the lock. The first change gives 1, which leaves 0 to mean never
// changed: set, clear, set ends at 3.
void RaiseVersion(RuntimePictures& store, std::string_view name) {
  auto found = store.versions.find(name);
  if (found == store.versions.end()) {
    store.versions.emplace(std::string(name), 1);
  } else {
    ++found->second;
  }
}

uint64_t VersionOf(const RuntimePictures& store, std::string_view name) {
  auto found = store.versions.find(name);
  return found == store.versions.end() ? 0 : found->second;
}

}  // namespace

RuntimePictures& ProcessRuntimePictures() {
  static RuntimePictures store;
  return store;
}

void SetRuntimePicture(RuntimePictures& store, std::string_view name, std::string bytes) {
  std::lock_guard<std::mutex> hold(store.runtime_picture_lock);
  auto found = store.pictures.find(name);
  if (found == store.pictures.end()) {
    store.pictures.emplace(std::string(name), std::move(bytes));
  } else {
    found->second = std::move(bytes);
  }
  RaiseVersion(store, name);
}

// The version rises even when nothing was stored.
void ClearRuntimePicture(RuntimePictures& store, std::string_view name) {
  std::lock_guard<std::mutex> hold(store.runtime_picture_lock);
  auto found = store.pictures.find(name);
  if (found != store.pictures.end()) store.pictures.erase(found);
  RaiseVersion(store, name);
}

bool TakeRuntimePicture(RuntimePictures& store, std::string_view name, std::string* bytes) {
  std::lock_guard<std::mutex> hold(store.runtime_picture_lock);
  auto found = store.pictures.find(name);
  if (found == store.pictures.end()) return false;
  *bytes = std::move(found->second);
  // Erasing drops the moved-from string, whose content is unspecified, so later lookups find no
  // entry.
  store.pictures.erase(found);
  RaiseVersion(store, name);
  return true;
}

std::string GetRuntimePicture(RuntimePictures& store, std::string_view name) {
  std::lock_guard<std::mutex> hold(store.runtime_picture_lock);
  auto found = store.pictures.find(name);
  return found == store.pictures.end() ? std::string() : found->second;
}

uint64_t GetRuntimeVersion(RuntimePictures& store, std::string_view name) {
  std::lock_guard<std::mutex> hold(store.runtime_picture_lock);
  return VersionOf(store, name);
}

// An entry with empty bytes counts as no picture here, and `version` is then left untouched.
bool PeekRuntimePicture(RuntimePictures& store, std::string_view name, uint64_t* version) {
  std::lock_guard<std::mutex> hold(store.runtime_picture_lock);
  auto found = store.pictures.find(name);
  if (found == store.pictures.end() || found->second.empty()) return false;
  *version = VersionOf(store, name);
  return true;
}

bool CopyRuntimePicture(RuntimePictures& store, std::string_view name, std::string* bytes,
                        uint64_t* version) {
  std::lock_guard<std::mutex> hold(store.runtime_picture_lock);
  auto found = store.pictures.find(name);
  if (found == store.pictures.end() || found->second.empty()) return false;
  *bytes = found->second;
  *version = VersionOf(store, name);
  return true;
}
