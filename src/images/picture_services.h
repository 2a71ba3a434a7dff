#pragma once
// What picture lookups reach beyond the bitmap cache. A null member switches its source off:
// no decoder means no still pictures, no resources no embedded ones, and the network needs
// transport, closing flag, cool-down table and clock together.

#include <atomic>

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
  const std::atomic<bool>* closing = nullptr;  // SessionState::transport_closing
  RemoteCooldown* cooldown = nullptr;          // the process's: ProcessRemoteCooldown()
  Desktop* clock = nullptr;                    // tick for cool-downs and the animation
};
