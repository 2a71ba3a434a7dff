#pragma once
// The bitmaps of one drawing surface: decoded pictures by key, the loading animation and the
// grey placeholder. They die with the surface's device, so the cache belongs to whatever owns
// the surface (the render context) and is emptied with ReleaseAll before the surface goes.
//
// Keys: "embedded:" + table name, "runtime:" + name + ":v" + version, "url:" + address, the
// full path of a local file (a drive path or a network one, so never one of the other keys),
// and "__service_icon".

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "gfx/drawing_surface.h"
#include "images/animation.h"
#include "images/picture_decoder.h"

inline constexpr int32_t kPlaceholderSide = 64;
inline constexpr uint32_t kPlaceholderPixel = 0xFFCCCCCC;  // opaque #CCCCCC as a BGRA word

struct PictureCache {
  std::map<std::string, BitmapHandle, std::less<>> bitmaps;
  std::map<std::string, Animation, std::less<>> animations;  // only "loading_gif"
  BitmapHandle placeholder;                                  // invalid when it could not be made
  bool placeholder_tried = false;
  std::string key;  // scratch for composing keys, so a drawn picture costs no allocation per frame
  // Keys (as above, and "animation:loading_gif") whose picture failed to decode or to become a
  // bitmap: not tried again on every frame. A new runtime version has a new key.
  std::set<std::string, std::less<>> failed;
  std::map<std::string, uint32_t, std::less<>> file_retry_at;  // full file path -> tick of the next try
};

// Releases every bitmap, animation frame and the placeholder, and empties the cache (the
// remembered failures too: a new device may make what the old one could not).
void ReleaseAll(PictureCache& cache, DrawingSurface& surface);

// The 64 x 64 opaque grey placeholder, made on the first call; an invalid handle when the
// surface could not make it (not tried again until ReleaseAll).
BitmapHandle EnsurePlaceholder(PictureCache& cache, DrawingSurface& surface);

// A bitmap of the decoded pixels; invalid when they are inconsistent, beyond the picture
// limits (picture_limits.h) or the surface's largest bitmap, or when the surface fails.
BitmapHandle BitmapFromPicture(DrawingSurface& surface, const DecodedPicture& picture);
