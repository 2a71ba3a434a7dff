#pragma once
// What picture lookups reach beyond the bitmap cache. A null member switches its source off:
// no decoder means no still pictures, no resources no embedded ones, and the network needs
// transport, closing flag, cool-down table, clock, runtime store and thread start together.

#include <atomic>
#include <functional>
#include <string>

#include "base/thread_start.h"

class Desktop;
class HttpTransport;
class PictureDecoder;
class ResourceReader;
struct RemoteCooldown;
struct RuntimePictures;

struct PictureServices {
  PictureDecoder* decoder = nullptr;
  ResourceReader* resources = nullptr;
  RuntimePictures* runtime = nullptr;  // the process's: ProcessRuntimePictures()
  HttpTransport* transport = nullptr;
  const std::atomic<bool>* closing = nullptr;  // the shop tasks' TaskLifecycle::closing
  RemoteCooldown* cooldown = nullptr;          // the process's: ProcessRemoteCooldown()
  Desktop* clock = nullptr;                    // tick for cool-downs and the animation
  const ThreadStart* start_thread = nullptr;   // how remote pictures are downloaded in the background
  std::function<void()> request_repaint;       // when a remote picture has arrived; may be empty
  // The folder of the running program's file (UTF-8), where relative picture names from the
  // layout are looked for. Empty: unknown, and only drive paths are opened.
  std::string program_folder;
};
