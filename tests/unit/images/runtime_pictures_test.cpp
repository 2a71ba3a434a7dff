/*
 * Checks the store through which picture bytes are handed to the drawing code. Each name has a
 * version that grows with every set or clear, so a reader can tell new bytes from old without
 * comparing them. The last test uses the store from three threads at once.
 */
#include "images/runtime_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(ImagesRuntimePictures, EveryChangeRaisesTheVersion) {
  RuntimePictures store;
  EXPECT_EQ(GetRuntimeVersion(store, "qrcode_runtime"), 0u);
  EXPECT_EQ(GetRuntimePicture(store, "qrcode_runtime"), "");

  SetRuntimePicture(store, "qrcode_runtime", "first");
  EXPECT_EQ(GetRuntimePicture(store, "qrcode_runtime"), "first");
  EXPECT_EQ(GetRuntimeVersion(store, "qrcode_runtime"), 1u);

  SetRuntimePicture(store, "qrcode_runtime", "second");
  EXPECT_EQ(GetRuntimePicture(store, "qrcode_runtime"), "second");
  EXPECT_EQ(GetRuntimeVersion(store, "qrcode_runtime"), 2u);

  ClearRuntimePicture(store, "qrcode_runtime");
  EXPECT_EQ(GetRuntimePicture(store, "qrcode_runtime"), "");
  EXPECT_EQ(GetRuntimeVersion(store, "qrcode_runtime"), 3u) << "versions only grow";

  // Clearing counts as a change even for a name without a picture, and it leaves other names at 0.
  ClearRuntimePicture(store, "never_set");
  EXPECT_EQ(GetRuntimeVersion(store, "never_set"), 1u);
  EXPECT_EQ(GetRuntimeVersion(store, "other"), 0u);
}

TEST(ImagesRuntimePictures, PeekAndCopyReportBytesWithTheirVersion) {
  RuntimePictures store;
  uint64_t version = 99;
  std::string bytes;
  EXPECT_FALSE(PeekRuntimePicture(store, "qr", &version));
  EXPECT_FALSE(CopyRuntimePicture(store, "qr", &bytes, &version));

  SetRuntimePicture(store, "qr", "");
  EXPECT_FALSE(PeekRuntimePicture(store, "qr", &version)) << "empty bytes are no picture";

  SetRuntimePicture(store, "qr", "png");
  ASSERT_TRUE(PeekRuntimePicture(store, "qr", &version));
  // The empty set above was no picture but still used up version 1.
  EXPECT_EQ(version, 2u);
  ASSERT_TRUE(CopyRuntimePicture(store, "qr", &bytes, &version));
  EXPECT_EQ(bytes, "png");
  EXPECT_EQ(version, 2u);
}

// A download task hands pictures over while the drawing thread reads them; under TSan this
// shows the store's lock covers every access.
TEST(ImagesRuntimePictures, WritersAndReaderOnSeveralThreads) {
  RuntimePictures store;
  std::thread writer([&] {
    for (int i = 0; i < 200; ++i)
      SetRuntimePicture(store, kRuntimeQrPicture, std::string(64, static_cast<char>(i)));
  });
  std::thread clearer([&] {
    for (int i = 0; i < 50; ++i) ClearRuntimePicture(store, kRuntimeQrPicture);
  });
  uint64_t last = 0;
  for (int i = 0; i < 200; ++i) {
    std::string bytes;
    uint64_t version = 0;
    if (CopyRuntimePicture(store, kRuntimeQrPicture, &bytes, &version)) {
      // Writers store 64 bytes and a cleared picture makes the copy fail, so another size would
      // mean a half-written string was read.
      EXPECT_EQ(bytes.size(), 64u);
    }
    // May be newer than the copied version, as the other threads run on between the two calls.
    const uint64_t now = GetRuntimeVersion(store, kRuntimeQrPicture);
    EXPECT_GE(now, last);
    last = now;
  }
  writer.join();
  clearer.join();
  // 200 sets and 50 clears; a lost update would leave fewer. Both threads are joined first, so the
  // count is final.
  EXPECT_EQ(GetRuntimeVersion(store, kRuntimeQrPicture), 250u);
}

}  // namespace
