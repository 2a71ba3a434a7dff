#include "images/image_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_desktop.h"
#include "fakes/fake_pictures.h"
#include "fakes/fake_transport.h"
#include "pixel_surface.h"
#include "session/session_state.h"

namespace {

constexpr const char* kProgramFolder = "C:\\Shop";

// Where a relative picture name is looked for.
std::string InProgramFolder(const std::string& name) { return std::string(kProgramFolder) + "\\" + name; }

class ImagesLookup : public ::testing::Test {
 protected:
  ImagesLookup() {
    services.decoder = &decoder;
    services.resources = &resources;
    services.runtime = &runtime;
    services.transport = &transport;
    services.closing = &closing;
    services.cooldown = &cooldown;
    services.clock = &clock;
    services.start_thread = &run_inline;
    services.program_folder = kProgramFolder;
    clock.now = 1000;
  }
  ~ImagesLookup() override { ReleaseAll(cache, surface); }

  BitmapHandle Get(const std::string& src) { return GetImage(cache, surface, services, src); }

  // Keys come in the order of the cache's map, not of insertion, and the expected lists rely on
  // that.
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& entry : cache.bitmaps) keys.push_back(entry.first);
    return keys;
  }

  // The fake decoder recognises a picture by its exact bytes; bytes not added here fail to decode.
  void AddPicture(const std::string& bytes, int32_t width, int32_t height) {
    decoder.pictures[bytes] = SolidPicture(width, height);
  }

  PixelSurface surface;
  PictureCache cache;
  FakePictureDecoder decoder;
  FakeResources resources;
  RuntimePictures runtime;
  FakeTransport transport;
  std::atomic<bool> closing{false};
  RemoteCooldown cooldown;
  FakeDesktop clock;
  ThreadStart run_inline = [](std::function<void()> body) { body(); };
  PictureServices services;
};

using KeyList = std::vector<std::string>;

TEST_F(ImagesLookup, EmbeddedPictureIsDecodedOnceAndCached) {
  resources.named["PRODUCT_PNG"] = LengthPrefixed("product");
  AddPicture("product", 500, 500);

  const BitmapHandle first = Get("png");
  ASSERT_TRUE(first.valid());
  EXPECT_EQ(surface.BitmapSize(first), (SizeF{500, 500}));
  EXPECT_EQ(Get("png"), first);
  // One decode for two lookups, and the decoder gets the bytes without their length prefix.
  EXPECT_EQ(decoder.decoded, (std::vector<std::string>{"product"}));
  EXPECT_EQ(Keys(), (KeyList{"embedded:png"}));
  EXPECT_TRUE(transport.Exchanges().empty());
}

TEST_F(ImagesLookup, BadLengthPrefixCountsAsMissing) {
  // The explicit sizes are needed because the literals contain zero bytes: 4 for the prefix plus 7
  // for "product", and below 4 plus 6 for "poster", whose prefix claims 9.
  resources.named["PRODUCT_PNG"] = std::string("\0\0\0\0product", 11);
  resources.named["POSTER_1"] = std::string("\x09\0\0\0poster", 10);
  AddPicture("product", 500, 500);
  AddPicture("poster", 10, 10);
  // With these pictures known to the decoder, a reader that ignored or bent the prefix would
  // produce a bitmap instead of failing for another reason.
  AddPicture("poste", 10, 10);

  EXPECT_FALSE(Get("png").valid());
  EXPECT_FALSE(Get("poster_1").valid());
  EXPECT_TRUE(decoder.decoded.empty());
  EXPECT_TRUE(Keys().empty());
}

TEST_F(ImagesLookup, TableNamesAreCaseSensitive) {
  resources.named["PRODUCT_PNG"] = LengthPrefixed("product");
  AddPicture("product", 500, 500);
  EXPECT_FALSE(Get("Png").valid());
  // Not a table name, so it is taken for a (missing) file.
  EXPECT_EQ(decoder.opened, (std::vector<std::string>{InProgramFolder("Png")}));
}

TEST_F(ImagesLookup, RuntimePictureComesBeforeTheTable) {
  resources.named["PRODUCT_PNG"] = LengthPrefixed("product");
  AddPicture("product", 500, 500);
  AddPicture("handed-over", 30, 30);
  SetRuntimePicture(runtime, "png", "handed-over");

  // Both sources decode here, so the size tells which one was used: 30 for the runtime bytes, 500
  // for the table's.
  const BitmapHandle bitmap = Get("png");
  EXPECT_EQ(surface.BitmapSize(bitmap), (SizeF{30, 30}));
  EXPECT_EQ(Keys(), (KeyList{"runtime:png:v1"}));
}

TEST_F(ImagesLookup, UndecodableRuntimeBytesFallThroughToTheTable) {
  resources.named["PRODUCT_PNG"] = LengthPrefixed("product");
  AddPicture("product", 500, 500);
  // The runtime picture exists but can't be decoded, so the fall-through has to depend on the
  // decode result and not merely on the presence of bytes.
  SetRuntimePicture(runtime, "png", "<html>not a picture</html>");

  EXPECT_EQ(surface.BitmapSize(Get("png")), (SizeF{500, 500}));
  EXPECT_EQ(Keys(), (KeyList{"embedded:png"}));
}

TEST_F(ImagesLookup, NewRuntimeVersionReplacesTheOldBitmap) {
  AddPicture("qr-1", 21, 21);
  AddPicture("qr-2", 25, 25);
  AddPicture("other", 5, 5);
  // A name that merely starts like the QR picture's keys keeps its bitmap.
  SetRuntimePicture(runtime, "qrcode_runtime:v9", "other");
  const BitmapHandle other = Get("qrcode_runtime:v9");
  ASSERT_TRUE(other.valid());

  SetRuntimePicture(runtime, kRuntimeQrPicture, "qr-1");
  const BitmapHandle first = Get("qrcode_runtime");
  ASSERT_TRUE(first.valid());
  EXPECT_EQ(Get("qrcode_runtime"), first);
  // The second key also begins with "runtime:qrcode_runtime:v", so dropping old versions by that
  // prefix alone would release the wrong bitmap. What follows the "v" must be a version number and
  // nothing more.
  EXPECT_EQ(Keys(), (KeyList{"runtime:qrcode_runtime:v1", "runtime:qrcode_runtime:v9:v1"}));

  SetRuntimePicture(runtime, kRuntimeQrPicture, "qr-2");
  const BitmapHandle second = Get("qrcode_runtime");
  ASSERT_TRUE(second.valid());
  EXPECT_NE(second, first);
  EXPECT_EQ(surface.BitmapSize(second), (SizeF{25, 25}));
  EXPECT_EQ(surface.BitmapSize(first), (SizeF{})) << "the old version's bitmap is released";
  EXPECT_EQ(Keys(), (KeyList{"runtime:qrcode_runtime:v2", "runtime:qrcode_runtime:v9:v1"}));
  // The new QR bitmap and the unrelated one; "other" is also decoded just once below.
  EXPECT_EQ(surface.live_bitmaps(), 2u);
  EXPECT_EQ(decoder.decoded, (std::vector<std::string>{"other", "qr-1", "qr-2"}));
}

TEST_F(ImagesLookup, ClearedRuntimePictureLeavesNothingToDraw) {
  AddPicture("qr", 21, 21);
  SetRuntimePicture(runtime, kRuntimeQrPicture, "qr");
  ASSERT_TRUE(Get("qrcode_runtime").valid());
  // The first lookup cached a bitmap for version 1, so the store has to be asked before the cache,
  // or the cleared picture would still be drawn.
  ClearRuntimePicture(runtime, kRuntimeQrPicture);
  EXPECT_FALSE(Get("qrcode_runtime").valid());
}

// The payment code is the shop's alone: while its picture is missing, downloading, undecodable
// or cleared, no file of its name is opened (in the program's folder or anywhere else) and no
// bitmap of an earlier code is drawn.
TEST_F(ImagesLookup, RuntimeQrPictureComesFromTheRuntimeStoreOnly) {
  decoder.files[std::string(kRuntimeQrPicture)] = "stray file";
  decoder.files[InProgramFolder(std::string(kRuntimeQrPicture))] = "stray file";
  AddPicture("stray file", 7, 7);
  AddPicture("qr-1", 21, 21);
  const auto nothing_for_a_while = [this](const char* when) {
    for (int frame = 0; frame < 3; ++frame) {
      EXPECT_FALSE(Get("qrcode_runtime").valid()) << when;
      clock.now += kLocalFileRetryMs;
    }
  };

  nothing_for_a_while("before any picture");
  SetRuntimePicture(runtime, kRuntimeQrPicture, "qr-1");
  const BitmapHandle first = Get("qrcode_runtime");
  EXPECT_EQ(surface.BitmapSize(first), (SizeF{21, 21}));
  SetRuntimePicture(runtime, kRuntimeQrPicture, "<html>not a picture</html>");
  nothing_for_a_while("undecodable bytes");
  ClearRuntimePicture(runtime, kRuntimeQrPicture);
  nothing_for_a_while("after the code was dropped");
  EXPECT_TRUE(decoder.opened.empty());
  EXPECT_EQ(decoder.decoded, (std::vector<std::string>{"qr-1", "<html>not a picture</html>"}));
}

// A relative name is the program's own file, whatever folder the program was started from.
TEST_F(ImagesLookup, RelativeFileIsLookedForInTheProgramsFolder) {
  decoder.files["banner.png"] = "started from here";
  decoder.files[InProgramFolder("banner.png")] = "beside the program";
  AddPicture("started from here", 5, 5);
  AddPicture("beside the program", 300, 100);

  const BitmapHandle bitmap = Get("banner.png");
  EXPECT_EQ(surface.BitmapSize(bitmap), (SizeF{300, 100}));
  EXPECT_EQ(Get("banner.png"), bitmap);
  EXPECT_EQ(decoder.opened, (std::vector<std::string>{InProgramFolder("banner.png")}));
  EXPECT_EQ(Keys(), (KeyList{InProgramFolder("banner.png")}));

  // Without the program's folder a relative name opens nothing.
  ReleaseAll(cache, surface);
  services.program_folder.clear();
  EXPECT_FALSE(Get("banner.png").valid());
  EXPECT_EQ(decoder.opened.size(), 1u);
}

// Every source keeps its bitmaps under keys of its own: a layout name spelled like another
// source's key (a file name, to the lookup) never draws that source's bitmap, such as the QR
// code of an order that is gone.
TEST_F(ImagesLookup, NoNameReachesAnotherSourcesCachedBitmap) {
  resources.named["PRODUCT_PNG"] = LengthPrefixed("product");
  resources.numbered[101] = "icon";
  transport.Push(MakeReply(200, "remote-bytes"));
  AddPicture("product", 500, 500);
  AddPicture("icon", 80, 80);
  AddPicture("remote-bytes", 40, 30);
  AddPicture("qr", 21, 21);
  SetRuntimePicture(runtime, kRuntimeQrPicture, "qr");
  ASSERT_TRUE(Get("qrcode_runtime").valid());
  ClearRuntimePicture(runtime, kRuntimeQrPicture);
  ASSERT_TRUE(Get("png").valid());
  ASSERT_TRUE(Get("https://cdn.example/p.png").valid());
  ASSERT_TRUE(GetServiceIcon(cache, surface, services).valid());
  const KeyList cached = Keys();
  ASSERT_EQ(cached, (KeyList{"__service_icon", "embedded:png", "runtime:qrcode_runtime:v1",
                             "url:https://cdn.example/p.png"}));
  for (const std::string& key : cached) EXPECT_FALSE(Get(key).valid()) << key;
}

TEST_F(ImagesLookup, RemotePictureIsFetchedOnceForAllBlocks) {
  transport.Push(MakeReply(200, "remote-bytes"));
  AddPicture("remote-bytes", 40, 30);
  const std::string address = "https://cdn.example/p.png";

  const BitmapHandle first = Get(address);
  ASSERT_TRUE(first.valid());
  EXPECT_EQ(Get(address), first);
  // An ASSERT, because the following lines index the first exchange.
  ASSERT_EQ(transport.ExchangeCount(), 1u);
  EXPECT_EQ(transport.Exchanges()[0].url, address);
  EXPECT_FALSE(transport.Exchanges()[0].post);
  EXPECT_EQ(transport.Exchanges()[0].timeout_s, 10);
  EXPECT_EQ(Keys(), (KeyList{"url:" + address}));
  EXPECT_TRUE(decoder.opened.empty());
}

TEST_F(ImagesLookup, AfterReleaseAllAnAddressIsFetchedAgain) {
  // A default reply, since two exchanges are expected and both need an answer.
  transport.SetDefault(MakeReply(200, "remote-bytes"));
  AddPicture("remote-bytes", 40, 30);
  ASSERT_TRUE(Get("http://cdn.example/p.png").valid());
  ReleaseAll(cache, surface);
  EXPECT_EQ(surface.live_bitmaps(), 0u);
  ASSERT_TRUE(Get("http://cdn.example/p.png").valid());
  EXPECT_EQ(transport.ExchangeCount(), 2u);
}

TEST_F(ImagesLookup, AlmostAddressesAreNeitherFetchedNorOpened) {
  for (const char* src :
       {"http", "https:/x.png", "http:x.png", "httpx://cdn/p.png", "https//cdn/p.png", ""}) {
    EXPECT_FALSE(Get(src).valid()) << src;
  }
  EXPECT_EQ(transport.ExchangeCount(), 0u);
  EXPECT_TRUE(decoder.opened.empty());
  EXPECT_TRUE(decoder.decoded.empty());
}

TEST_F(ImagesLookup, LocalFileIsCachedUnderItsPathOnceItExists) {
  const std::string path = "C:\\shop\\banner.png";
  EXPECT_FALSE(Get(path).valid());
  EXPECT_FALSE(Get(path).valid());
  EXPECT_TRUE(Keys().empty());

  decoder.files[path] = "banner";
  AddPicture("banner", 300, 100);
  EXPECT_FALSE(Get(path).valid()) << "not looked for again before the retry time";
  // Exactly the retry time is enough for a new attempt; the clock need not pass it.
  clock.now += kLocalFileRetryMs;
  const BitmapHandle bitmap = Get(path);
  ASSERT_TRUE(bitmap.valid());
  EXPECT_EQ(Get(path), bitmap);
  // Five lookups cost two opens: the first miss and the one after the retry time. The last lookup
  // is answered from the cache.
  EXPECT_EQ(decoder.opened, (std::vector<std::string>{path, path}));
  EXPECT_EQ(Keys(), (KeyList{path}));
}

// A picture that fails to decode, or to become a bitmap, is tried once per version of its
// bytes, not once per frame.
TEST_F(ImagesLookup, FailedPictureIsNotDecodedAgainEveryFrame) {
  surface.SetMaxBitmapSide(100);
  AddPicture("too wide", 101, 1);
  resources.named["PRODUCT_PNG"] = LengthPrefixed("broken");
  resources.named["POSTER_1"] = LengthPrefixed("too wide");
  SetRuntimePicture(runtime, "banner", "junk v1");
  const std::string file = "banner.png";
  decoder.files[InProgramFolder(file)] = "junk";
  for (int frame = 0; frame < 100; ++frame) {
    for (const char* src : {"png", "poster_1", "banner", "banner.png"}) EXPECT_FALSE(Get(src).valid()) << src;
    clock.now += 16;
  }
  EXPECT_EQ(decoder.decoded, (std::vector<std::string>{"broken", "too wide", "junk v1"}));
  // Each failure falls through to a file of that name, which is looked for once as well.
  EXPECT_EQ(decoder.opened, (std::vector<std::string>{InProgramFolder("png"), InProgramFolder("poster_1"),
                                                      InProgramFolder("banner"), InProgramFolder(file)}));
  EXPECT_EQ(surface.create_calls, 0);

  // A new runtime version is a new picture, and a file is tried again after its retry time.
  SetRuntimePicture(runtime, "banner", "junk v2");
  clock.now += kLocalFileRetryMs;
  for (int frame = 0; frame < 100; ++frame) {
    EXPECT_FALSE(Get("banner").valid());
    EXPECT_FALSE(Get(file).valid());
  }
  EXPECT_EQ(decoder.decoded.size(), 4u);
  EXPECT_EQ(decoder.opened.size(), 6u);
  EXPECT_EQ(cache.failed.size(), 3u) << "only the newest runtime version's failure is kept";

  // A new device may make what the old one could not.
  ReleaseAll(cache, surface);
  surface.SetMaxBitmapSide(16384);
  EXPECT_TRUE(Get("poster_1").valid());
}

TEST_F(ImagesLookup, NetworkAndDevicePathsAreNeverOpened) {
  for (const char* src :
       {"\\\\server\\share\\a.png", "//server/share/a.png", "\\\\?\\C:\\a.png", "\\\\.\\COM1", "CON"}) {
    // The file is made available under each name, so a missing bitmap can't be explained by a
    // missing file: the path itself is refused before the decoder is asked.
    decoder.files[src] = "banner";
    AddPicture("banner", 3, 3);
    EXPECT_FALSE(Get(src).valid()) << src;
  }
  EXPECT_TRUE(decoder.opened.empty());
}

TEST_F(ImagesLookup, WithoutSourcesThereIsNothing) {
  resources.named["PRODUCT_PNG"] = LengthPrefixed("product");
  transport.SetDefault(MakeReply(200, "remote-bytes"));
  // No source is set here, while the fixture's own resource and reply stay ready. Each lookup must
  // cope with absent services and not reach for them.
  PictureServices none;
  EXPECT_FALSE(GetImage(cache, surface, none, "png").valid());
  EXPECT_FALSE(GetImage(cache, surface, none, "https://cdn.example/p.png").valid());
  EXPECT_FALSE(GetImage(cache, surface, none, "a.png").valid());
  EXPECT_EQ(transport.ExchangeCount(), 0u);
}

// Unlike the pictures of GetImage, a failed icon is not remembered. Of the four calls, the first
// finds no resource, the second fails to decode, the third decodes and the fourth is served from
// the cache, which makes two decodes.
TEST_F(ImagesLookup, ServiceIconFromResource101RetriedUntilItDecodes) {
  EXPECT_FALSE(GetServiceIcon(cache, surface, services).valid());
  resources.numbered[101] = "icon";
  EXPECT_FALSE(GetServiceIcon(cache, surface, services).valid()) << "not decodable yet";
  AddPicture("icon", 80, 80);
  const BitmapHandle icon = GetServiceIcon(cache, surface, services);
  ASSERT_TRUE(icon.valid());
  EXPECT_EQ(GetServiceIcon(cache, surface, services), icon);
  EXPECT_EQ(surface.BitmapSize(icon), (SizeF{80, 80}));
  EXPECT_EQ(Keys(), (KeyList{"__service_icon"}));
  EXPECT_EQ(decoder.decoded.size(), 2u);
}

TEST_F(ImagesLookup, PlaceholderIsOpaqueGreyAndMadeOnce) {
  const BitmapHandle placeholder = EnsurePlaceholder(cache, surface);
  ASSERT_TRUE(placeholder.valid());
  EXPECT_EQ(EnsurePlaceholder(cache, surface), placeholder);
  EXPECT_EQ(surface.create_calls, 1);
  EXPECT_EQ(surface.BitmapSize(placeholder), (SizeF{64, 64}));
  // Refers into the surface's own map, whose entry goes away when the bitmap is released, so the
  // pixels must be read before ReleaseAll below.
  const std::vector<uint8_t>& pixels = surface.pixels[placeholder.id];
  ASSERT_EQ(pixels.size(), 64u * 64u * 4u);
  // Four bytes a pixel in the order blue, green, red, alpha: equal colour bytes make the grey, and
  // 0xFF makes it opaque.
  for (size_t i = 0; i < pixels.size(); i += 4) {
    ASSERT_EQ(pixels[i], 0xCC);
    ASSERT_EQ(pixels[i + 1], 0xCC);
    ASSERT_EQ(pixels[i + 2], 0xCC);
    ASSERT_EQ(pixels[i + 3], 0xFF);
  }
  ReleaseAll(cache, surface);
  EXPECT_FALSE(cache.placeholder.valid());
  EXPECT_EQ(surface.live_bitmaps(), 0u);
}

TEST_F(ImagesLookup, FailedPlaceholderIsNotRetriedEveryFrame) {
  surface.set_bitmaps_fail(true);
  EXPECT_FALSE(EnsurePlaceholder(cache, surface).valid());
  // The surface works again from here, yet the placeholder stays invalid: the failed attempt is
  // remembered until ReleaseAll.
  surface.set_bitmaps_fail(false);
  EXPECT_FALSE(EnsurePlaceholder(cache, surface).valid());
  ReleaseAll(cache, surface);  // a new device
  EXPECT_TRUE(EnsurePlaceholder(cache, surface).valid());
}

TEST_F(ImagesLookup, InconsistentDecoderOutputMakesNoBitmap) {
  DecodedPicture short_rows = SolidPicture(4, 4);
  // 63 bytes instead of 4 * 4 * 4 = 64.
  short_rows.bgra.pop_back();
  decoder.pictures["short"] = short_rows;
  decoder.pictures["empty"] = DecodedPicture{};
  // -2 * -2 * 4 is 16, just the size of this buffer, so comparing byte counts alone would accept
  // it. The sign of the sides has to be checked as well.
  decoder.pictures["negative"] = DecodedPicture{-2, -2, std::vector<uint8_t>(16)};
  for (const char* bytes : {"short", "empty", "negative"}) {
    EXPECT_FALSE(DecodePicture(surface, services, bytes).valid()) << bytes;
  }
  EXPECT_EQ(surface.create_calls, 0);
}

}  // namespace
