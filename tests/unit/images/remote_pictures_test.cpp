/*
 * Checks the download of pictures from web addresses and the pause after a failure. The first
 * tests call FetchRemotePicture directly with a scripted transport and a clock set by hand; later
 * ones go through GetImage, where bytes that don't decode count as a failure too. The background
 * tests hold the thread body back until RunHeld, so that what a frame does and what the download
 * does can be checked apart. The cooldown is shared state, kept per address and passed in by the
 * caller.
 */
#include "images/remote_pictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "fakes/fake_desktop.h"
#include "fakes/fake_pictures.h"
#include "fakes/fake_transport.h"
#include "images/image_store.h"
#include "images/runtime_pictures.h"
#include "pixel_surface.h"

namespace {

const std::string kAddress = "https://cdn.example/poster.jpg";

class ImagesRemote : public ::testing::Test {
 protected:
  std::string Fetch() { return FetchRemotePicture(cooldown, transport, closing, clock, kAddress); }

  RemoteCooldown cooldown;
  FakeTransport transport;
  std::atomic<bool> closing{false};
  FakeDesktop clock;
  RuntimePictures runtime;
  ThreadStart run_inline = [](std::function<void()> body) { body(); };
};

TEST_F(ImagesRemote, AddressIsRecognisedByItsExactScheme) {
  const struct {
    const char* src;
    bool remote;
  } cases[] = {
      {"http://a/b.png", true}, {"https://a/b.png", true}, {"HTTP://a/b.png", false},
      {"http:/a/b.png", false}, {"ftp://a/b.png", false},  {"http", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsRemotePictureAddress(c.src), c.remote) << c.src;
}

TEST_F(ImagesRemote, FailureCoolsTheAddressDownForFiveSeconds) {
  const struct {
    const char* what;
    HttpReply reply;
  } failures[] = {
      {"no response", HttpReply{}},
      {"server error", MakeReply(500, "oops")},
      {"empty body", MakeReply(200, "")},
  };
  for (const auto& failure : failures) {
    // A new cooldown and transport for each case, or the pause left by one failure would swallow
    // the next case's request.
    RemoteCooldown fresh;
    FakeTransport scripted;
    scripted.SetDefault(failure.reply);
    clock.now = 10000;
    EXPECT_EQ(FetchRemotePicture(fresh, scripted, closing, clock, kAddress), "") << failure.what;
    clock.now = 14999;
    EXPECT_EQ(FetchRemotePicture(fresh, scripted, closing, clock, kAddress), "") << failure.what;
    EXPECT_EQ(scripted.ExchangeCount(), 1u) << failure.what;
    // 10000 + 5000: the pause ends on this very tick, while 14999 is still held back.
    clock.now = 15000;
    EXPECT_EQ(FetchRemotePicture(fresh, scripted, closing, clock, kAddress), "") << failure.what;
    EXPECT_EQ(scripted.ExchangeCount(), 2u) << failure.what;
  }
}

TEST_F(ImagesRemote, SuccessLeavesNoCooldown) {
  transport.SetDefault(MakeReply(200, "jpeg"));
  clock.now = 1;
  EXPECT_EQ(Fetch(), "jpeg");
  // Fetching keeps no bytes itself, so a second call asks the server again; caching is left to
  // GetImage.
  EXPECT_EQ(Fetch(), "jpeg");
  EXPECT_EQ(transport.ExchangeCount(), 2u);
  EXPECT_TRUE(cooldown.next_attempt.empty());
}

TEST_F(ImagesRemote, RecoveredAddressIsFetchedAfterTheCooldown) {
  transport.PushFailure();
  transport.Push(MakeReply(200, "jpeg"));
  clock.now = 500;
  EXPECT_EQ(Fetch(), "");
  clock.now = 5500;
  EXPECT_EQ(Fetch(), "jpeg");
  // Success must also remove the entry that the failure at 500 had made.
  EXPECT_TRUE(cooldown.next_attempt.empty());
}

// Five seconds after the failure the tick reads 5000 - 4096 = 904, far below the starting value.
// At 903 the address is still held back and at 904 it is fetched.
TEST_F(ImagesRemote, CooldownSurvivesTheTickCountWrapping) {
  transport.SetDefault(HttpReply{});
  clock.now = 0xFFFFF000u;  // the 32-bit tick wraps 4096 ms later
  EXPECT_EQ(Fetch(), "");
  clock.now = 0xFFFFF000u + 4999u;  // past the wrap, still cooling down
  EXPECT_EQ(Fetch(), "");
  EXPECT_EQ(transport.ExchangeCount(), 1u);
  clock.now = 0xFFFFF000u + 5000u;
  EXPECT_EQ(Fetch(), "");
  EXPECT_EQ(transport.ExchangeCount(), 2u);
}

TEST_F(ImagesRemote, OtherAddressesAreNotHeldBack) {
  transport.SetDefault(HttpReply{});
  EXPECT_EQ(Fetch(), "");
  EXPECT_EQ(FetchRemotePicture(cooldown, transport, closing, clock, "https://cdn.example/other.jpg"), "");
  EXPECT_EQ(transport.ExchangeCount(), 2u);
}

TEST_F(ImagesRemote, BytesThatDoNotDecodeAlsoCoolDown) {
  PixelSurface surface;
  PictureCache cache;
  FakePictureDecoder decoder;
  PictureServices services;
  services.decoder = &decoder;
  services.transport = &transport;
  services.closing = &closing;
  services.cooldown = &cooldown;
  services.clock = &clock;
  services.runtime = &runtime;
  services.start_thread = &run_inline;
  // A 200 reply with a body is a success for the fetch, so the pause has to come from GetImage
  // when decoding fails: 2000 + 5000 = 7000.
  transport.SetDefault(MakeReply(200, "<html>moved</html>"));

  clock.now = 2000;
  EXPECT_FALSE(GetImage(cache, surface, services, kAddress).valid());
  clock.now = 6999;
  EXPECT_FALSE(GetImage(cache, surface, services, kAddress).valid());
  EXPECT_EQ(transport.ExchangeCount(), 1u);
  clock.now = 7000;
  decoder.pictures["<html>moved</html>"] = SolidPicture(2, 2);
  EXPECT_TRUE(GetImage(cache, surface, services, kAddress).valid());
  EXPECT_EQ(transport.ExchangeCount(), 2u);
  // Cache and surface are locals here, and the base fixture releases nothing.
  ReleaseAll(cache, surface);
}

// The frame only starts a download and draws the placeholder meanwhile: an address that takes
// long to answer (here: a download held until the test runs it) costs the frame nothing.
class ImagesRemoteInBackground : public ImagesRemote {
 protected:
  ImagesRemoteInBackground() {
    services.decoder = &decoder;
    services.transport = &transport;
    services.closing = &closing;
    services.cooldown = &cooldown;
    services.clock = &clock;
    services.runtime = &runtime;
    services.start_thread = &hold;
    services.request_repaint = [this] { ++repaints; };
  }
  ~ImagesRemoteInBackground() override { ReleaseAll(cache, surface); }

  // The clock moves before the lookup, so with the clock set to 1000 the first frame draws at
  // 1016.
  BitmapHandle Frame() {
    clock.now += 16;
    return GetImage(cache, surface, services, kAddress);
  }
  // The list is emptied before the bodies run, so a body that started another download could add
  // to it without disturbing this loop.
  void RunHeld() {
    auto bodies = std::move(held);
    held.clear();
    for (auto& body : bodies) body();
  }

  PixelSurface surface;
  PictureCache cache;
  FakePictureDecoder decoder;
  PictureServices services;
  std::vector<std::function<void()>> held;
  ThreadStart hold = [this](std::function<void()> body) { held.push_back(std::move(body)); };
  int repaints = 0;
};

TEST_F(ImagesRemoteInBackground, FrameNeverWaitsForTheDownload) {
  transport.SetDefault(MakeReply(200, "jpeg"));
  decoder.pictures["jpeg"] = SolidPicture(3, 3);
  clock.now = 1000;
  // The first frame starts the download; the other 99 must notice that it is under way and start
  // none.
  for (int frame = 0; frame < 100; ++frame) ASSERT_FALSE(Frame().valid());
  EXPECT_EQ(held.size(), 1u) << "one download for all frames";
  EXPECT_EQ(transport.ExchangeCount(), 0u);

  // The body leaves the bytes in the runtime store and asks for a repaint. The next frame turns
  // them into a bitmap and removes them from the store.
  RunHeld();
  EXPECT_EQ(repaints, 1);
  const BitmapHandle bitmap = Frame();
  ASSERT_TRUE(bitmap.valid());
  EXPECT_EQ(Frame(), bitmap);
  EXPECT_EQ(GetRuntimePicture(runtime, RemotePictureName(kAddress)), "") << "the bytes are not kept twice";
  EXPECT_TRUE(held.empty());
  EXPECT_EQ(transport.ExchangeCount(), 1u);
}

TEST_F(ImagesRemoteInBackground, FailedOrRefusedDownloadCoolsDown) {
  const struct {
    const char* what;
    bool refuse_thread;
  } cases[] = {{"failed request", false}, {"refused thread", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case ends with a failed download, whose pause would otherwise hold back this
    // one.
    cooldown.next_attempt.clear();
    transport.SetDefault(HttpReply{});
    // std::thread reports a lack of threads with this exception. The frame has to catch it and
    // cool the address down as if the request had failed.
    const ThreadStart refuse = [](std::function<void()>) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    services.start_thread = c.refuse_thread ? &refuse : &hold;
    clock.now = 1000;
    EXPECT_FALSE(Frame().valid());
    RunHeld();
    // The loop below draws at steps of 16 ms up to 4992 ms after the failure, the last step inside
    // the five seconds.
    const uint32_t failed_at = clock.now;
    while (clock.now - failed_at < kRemoteCooldownMs - 16) EXPECT_FALSE(Frame().valid());
    EXPECT_TRUE(held.empty()) << "no new download while the address cools down";
    // Also drops the pointer to refuse, which ends with this round of the loop.
    services.start_thread = &hold;
    // Frame adds 16 ms, so the lookup falls exactly on the end of the pause.
    clock.now = failed_at + kRemoteCooldownMs - 16;
    EXPECT_FALSE(Frame().valid());
    EXPECT_EQ(held.size(), 1u);
    RunHeld();
  }
}

}  // namespace
