#pragma once
// The picture behind a name: the lookup used by image and background blocks, the service icon,
// and decoding into bitmaps of the drawing surface. Everything here runs on the thread that
// draws; only the runtime store and the remote cool-down table are shared with other threads.

#include <string>
#include <string_view>

#include "gfx/drawing_surface.h"
#include "gfx/frame_schedule.h"
#include "images/embedded_pictures.h"
#include "images/picture_cache.h"
#include "images/picture_decoder.h"
#include "images/picture_services.h"
#include "images/remote_pictures.h"
#include "images/runtime_pictures.h"

inline constexpr std::string_view kServiceIconKey = "__service_icon";
// A local picture file that could not be read or decoded is tried again after this long.
inline constexpr uint32_t kLocalFileRetryMs = 5000;

// The bitmap for a block's `src`, the first source that yields one winning:
//   1. runtime picture `src` (cached as "runtime:src:vN"; older versions are released when a
//      newer one is decoded; undecodable bytes fall through to the next step, and are not
//      decoded again until a new version arrives). The payment QR picture (kRuntimeQrPicture)
//      comes from here alone: without its bytes there is no picture,
//   2. embedded picture by table name (cached as "embedded:src"; a failure is final until the
//      device is re-created),
//   3. an http:// or https:// address (cached as "url:src"; on a miss a background download
//      starts and nothing is drawn until it has handed the bytes over; a 5 s cool-down after a
//      failure or bytes that do not decode),
//   4. any other non-empty src not beginning with "http": a local file (DecodePictureFile),
//      a relative one in the program's folder.
// An invalid handle means no picture: the caller draws the placeholder. When the picture waits
// out a failure (an address's cool-down, a file's retry time), `schedule` (when given) is asked
// for a frame at the wait's end, so that a window at rest tries it again then. A download under
// way asks for its frame itself (request_repaint).
BitmapHandle GetImage(PictureCache& cache, DrawingSurface& surface, PictureServices& services,
                      const std::string& src, FrameSchedule* schedule = nullptr);

// The embedded picture of the table name `name` alone (cached as "embedded:name"): no runtime
// picture, address or file can stand in for it. Invalid when the program carries none.
BitmapHandle GetEmbeddedImage(PictureCache& cache, DrawingSurface& surface, PictureServices& services,
                              const std::string& name);

// The customer-service icon (resource id 101), cached as "__service_icon"; a failure is tried
// again on the next call.
BitmapHandle GetServiceIcon(PictureCache& cache, DrawingSurface& surface, PictureServices& services);

// Decodes a still picture into a new bitmap that the caller owns (uncached).
BitmapHandle DecodePicture(DrawingSurface& surface, PictureServices& services, std::string_view bytes);

// The picture file that the name resolves to under the program's folder (ResolvePicturePath
// with services.program_folder), cached under that file's path. After a failure the file is
// not opened again for kLocalFileRetryMs (until ReleaseAll without a clock), so a file that
// appears later shows up without being looked for on every frame; `schedule` (when given,
// with a clock) is asked for a frame at the retry time. A name that resolves to no file gives
// nothing.
BitmapHandle DecodePictureFile(PictureCache& cache, DrawingSurface& surface, PictureServices& services,
                               const std::string& name, FrameSchedule* schedule = nullptr);
