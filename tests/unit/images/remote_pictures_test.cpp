#include "images/remote_pictures.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_desktop.h"
#include "fakes/fake_pictures.h"
#include "fakes/fake_transport.h"
#include "images/image_store.h"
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
    RemoteCooldown fresh;
    FakeTransport scripted;
    scripted.SetDefault(failure.reply);
    clock.now = 10000;
    EXPECT_EQ(FetchRemotePicture(fresh, scripted, closing, clock, kAddress), "") << failure.what;
    clock.now = 14999;
    EXPECT_EQ(FetchRemotePicture(fresh, scripted, closing, clock, kAddress), "") << failure.what;
    EXPECT_EQ(scripted.ExchangeCount(), 1u) << failure.what;
    clock.now = 15000;
    EXPECT_EQ(FetchRemotePicture(fresh, scripted, closing, clock, kAddress), "") << failure.what;
    EXPECT_EQ(scripted.ExchangeCount(), 2u) << failure.what;
  }
}

TEST_F(ImagesRemote, SuccessLeavesNoCooldown) {
  transport.SetDefault(MakeReply(200, "jpeg"));
  clock.now = 1;
  EXPECT_EQ(Fetch(), "jpeg");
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
  EXPECT_TRUE(cooldown.next_attempt.empty());
}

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
  ReleaseAll(cache, surface);
}

}  // namespace
