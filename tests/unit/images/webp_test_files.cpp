/*
 * Turns raw ARGB frames into an in-memory animated WebP, with frame durations added up into the
 * timestamps the encoder wants; failures come back as an empty string.
 */
#include "webp_test_files.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>

TestFrame SolidFrame(int32_t width, int32_t height, uint32_t argb, int32_t duration_ms) {
  TestFrame frame;
  frame.argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), argb);
  frame.duration_ms = duration_ms;
  return frame;
}

std::string EncodeAnimatedWebP(int32_t width, int32_t height, const std::vector<TestFrame>& frames) {
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) return {};
  options.allow_mixed = 0;
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(width, height, &options);
  if (encoder == nullptr) return {};
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  config.exact = 1;
  config.method = 0;
  bool ok = true;
  int timestamp = 0;
  for (const TestFrame& frame : frames) {
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    ok = WebPPictureAlloc(&picture) != 0;
    if (ok) {
      // The length comes from the frame, so it must hold width * height pixels laid out row after
      // row.
      std::copy(frame.argb.begin(), frame.argb.end(), picture.argb);
      ok = WebPAnimEncoderAdd(encoder, &picture, timestamp, &config) != 0;
    }
    WebPPictureFree(&picture);
    if (!ok) break;
    // Timestamps are start times: durations 100 and 50 give starts 0 and 100, and an end of 150.
    timestamp += frame.duration_ms;
  }
  std::string out;
  WebPData data;
  WebPDataInit(&data);
  // The null frame marks the end, and its timestamp gives the last frame its duration.
  if (ok && WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr) &&
      WebPAnimEncoderAssemble(encoder, &data)) {
    out.assign(reinterpret_cast<const char*>(data.bytes), data.size);
  }
  WebPDataClear(&data);
  WebPAnimEncoderDelete(encoder);
  return out;
}
