#include "shop/qr_picture_download.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>

#include "order_task_fixture.h"

namespace {

const std::string kPayUrl = "weixin://wxpay/bizpayurl?pr=A";
const std::string kPictureUrl = "https://img.example/qr/A.png";

std::string PictureBytes(char fill, size_t size = 64) { return std::string(size, fill); }

class QrPictureDownloadTest : public OrderTaskTest {
 protected:
  std::string StoredPicture() { return GetRuntimePicture(pictures, kRuntimeQrPicture); }
  std::string CurrentIdentity() {
    const std::optional<QrPictureWish> wish = ctx.qr_picture.Peek();
    return wish ? wish->identity : std::string();
  }
};

TEST_F(QrPictureDownloadTest, StoresThePictureAndAsksForARepaint) {
  transport.PushStatus(200, PictureBytes('A'));
  StartQrPictureDownload(ctx, kPayUrl, kPictureUrl);
  HttpExchange sent = OnlyExchange();
  EXPECT_EQ(sent.url, kPictureUrl);
  EXPECT_FALSE(sent.post);
  EXPECT_EQ(sent.body, "");
  EXPECT_EQ(sent.timeout_s, 10);
  EXPECT_EQ(StoredPicture(), PictureBytes('A'));
  EXPECT_EQ(GetRuntimeVersion(pictures, kRuntimeQrPicture), 1u);
  // The payment address names the picture when there is one.
  EXPECT_EQ(CurrentIdentity(), kPayUrl);
  EXPECT_FALSE(ctx.qr_picture.Running());
  EXPECT_EQ(repaints.load(), 1);
  EXPECT_EQ(ctx.lifecycle.pending.load(), 0);
}

TEST_F(QrPictureDownloadTest, PictureAddressIsTheIdentityWithoutPaymentAddress) {
  transport.PushStatus(200, PictureBytes('A'));
  StartQrPictureDownload(ctx, "", kPictureUrl);
  EXPECT_EQ(CurrentIdentity(), kPictureUrl);
  EXPECT_EQ(StoredPicture(), PictureBytes('A'));
}

TEST_F(QrPictureDownloadTest, NothingHappensWithoutAnyAddress) {
  StartQrPictureDownload(ctx, "", "");
  EXPECT_EQ(transport.ExchangeCount(), 0u);
  EXPECT_EQ(CurrentIdentity(), "");
  EXPECT_FALSE(ctx.qr_picture.Running());
  EXPECT_EQ(repaints.load(), 0);
}

TEST_F(QrPictureDownloadTest, CurrentPictureIsNotFetchedAgain) {
  transport.SetDefault(MakeReply(200, PictureBytes('A')));
  StartQrPictureDownload(ctx, kPayUrl, kPictureUrl);
  // Same payment address, even with another picture address: the same picture.
  StartQrPictureDownload(ctx, kPayUrl, "https://img.example/qr/other.png");
  EXPECT_EQ(transport.ExchangeCount(), 1u);
  EXPECT_EQ(repaints.load(), 1);
  EXPECT_EQ(GetRuntimeVersion(pictures, kRuntimeQrPicture), 1u);
}

struct RejectCase {
  const char* name;
  std::string picture_url;
  int32_t status;  // 0: no response at all
  std::string body;
  bool requested;
};

class QrPictureRejectTest : public QrPictureDownloadTest, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(QrPictureRejectTest, FailureForgetsTheIdentity) {
  const RejectCase& c = GetParam();
  if (c.status == 0) {
    transport.PushFailure();
  } else {
    transport.PushStatus(c.status, c.body);
  }
  StartQrPictureDownload(ctx, kPayUrl, c.picture_url);
  EXPECT_EQ(transport.ExchangeCount(), c.requested ? 1u : 0u);
  EXPECT_EQ(StoredPicture(), "");
  EXPECT_EQ(GetRuntimeVersion(pictures, kRuntimeQrPicture), 0u);
  EXPECT_EQ(CurrentIdentity(), "");
  EXPECT_FALSE(ctx.qr_picture.Running());
  // The payment panel is repainted with its fallback.
  EXPECT_EQ(repaints.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    QrPictureDownload, QrPictureRejectTest,
    ::testing::Values(
        RejectCase{"SixtyThreeBytes", kPictureUrl, 200, PictureBytes('A', 63), true},
        RejectCase{"EmptyBody", kPictureUrl, 200, "", true},
        RejectCase{"NotFound", kPictureUrl, 404, PictureBytes('A', 500), true},
        RejectCase{"NoResponse", kPictureUrl, 0, "", true},
        RejectCase{"UpperCaseScheme", "HTTPS://img.example/qr/A.png", 200, PictureBytes('A'), false},
        RejectCase{"OtherScheme", "ftp://img.example/qr/A.png", 200, PictureBytes('A'), false},
        RejectCase{"SchemeNotAtTheStart", " https://img.example/A.png", 200, PictureBytes('A'), false},
        RejectCase{"NoPictureAddress", "", 200, PictureBytes('A'), false}),
    [](const ::testing::TestParamInfo<RejectCase>& info) { return std::string(info.param.name); });

TEST_F(QrPictureDownloadTest, PlainHttpAndSixtyFourBytesAreEnough) {
  transport.PushStatus(200, PictureBytes('A'));
  StartQrPictureDownload(ctx, "", "http://img.example/A.png");
  EXPECT_EQ(StoredPicture(), PictureBytes('A'));
}

TEST_F(QrPictureDownloadTest, FailedPictureIsTriedAgainByTheNextStart) {
  transport.PushFailure();
  transport.PushStatus(200, PictureBytes('A'));
  StartQrPictureDownload(ctx, kPayUrl, kPictureUrl);
  EXPECT_EQ(StoredPicture(), "");
  StartQrPictureDownload(ctx, kPayUrl, kPictureUrl);
  EXPECT_EQ(transport.ExchangeCount(), 2u);
  EXPECT_EQ(StoredPicture(), PictureBytes('A'));
  EXPECT_EQ(CurrentIdentity(), kPayUrl);
}

TEST_F(QrPictureDownloadTest, DropForgetsTheWishAndRemovesThePicture) {
  transport.PushStatus(200, PictureBytes('A'));
  StartQrPictureDownload(ctx, kPayUrl, kPictureUrl);
  ASSERT_EQ(CurrentIdentity(), kPayUrl);
  DropQrPicture(ctx);
  EXPECT_EQ(CurrentIdentity(), "");
  EXPECT_EQ(StoredPicture(), "");
  EXPECT_EQ(GetRuntimeVersion(pictures, kRuntimeQrPicture), 2u);
}

TEST_F(QrPictureDownloadTest, ClearedPictureIsFetchedAgain) {
  transport.SetDefault(MakeReply(200, PictureBytes('A')));
  StartQrPictureDownload(ctx, kPayUrl, kPictureUrl);
  DropQrPicture(ctx);
  StartQrPictureDownload(ctx, kPayUrl, kPictureUrl);
  EXPECT_EQ(transport.ExchangeCount(), 2u);
  EXPECT_EQ(StoredPicture(), PictureBytes('A'));
}

// Scripted picture server: the picture of "A" waits at the gate; every picture is 64 copies
// of the last letter of its address's file name.
class QrPictureRunningTest : public QrPictureDownloadTest {
 protected:
  QrPictureRunningTest() {
    transport.SetHandler([this](const HttpExchange& exchange) {
      if (exchange.url == kPictureUrl) gate.Pass();
      char letter = exchange.url[exchange.url.size() - 5];
      return MakeReply(200, PictureBytes(letter));
    });
    UseThreads();
  }
  void StartA() {
    StartQrPictureDownload(ctx, kPayUrl, kPictureUrl);
    gate.WaitForArrivals(1);
    EXPECT_TRUE(ctx.qr_picture.Running());
  }
  void FinishA() {
    gate.Open();
    ASSERT_TRUE(AllTasksEnded());
    EXPECT_FALSE(ctx.qr_picture.Running());
  }
  Gate gate;
};

TEST_F(QrPictureRunningTest, SameAddressWhileRunningFetchesOnce) {
  StartA();
  StartQrPictureDownload(ctx, kPayUrl, kPictureUrl);
  FinishA();
  EXPECT_EQ(transport.ExchangeCount(), 1u);
  EXPECT_EQ(StoredPicture(), PictureBytes('A'));
}

// The order changed while the old order's picture was on its way: the old picture must never
// be shown for the new order, and the new one is fetched by the running download.
TEST_F(QrPictureRunningTest, NewerPictureReplacesTheOneBeingFetched) {
  StartA();
  StartQrPictureDownload(ctx, "weixin://wxpay/bizpayurl?pr=B", "https://img.example/qr/B.png");
  EXPECT_EQ(CurrentIdentity(), "weixin://wxpay/bizpayurl?pr=B");
  EXPECT_EQ(transport.ExchangeCount(), 1u);  // recorded, not started beside the running one
  FinishA();
  auto exchanges = transport.Exchanges();
  ASSERT_EQ(exchanges.size(), 2u);
  EXPECT_EQ(exchanges[1].url, "https://img.example/qr/B.png");
  EXPECT_EQ(StoredPicture(), PictureBytes('B'));
  EXPECT_EQ(GetRuntimeVersion(pictures, kRuntimeQrPicture), 1u);  // A was never stored
  EXPECT_EQ(CurrentIdentity(), "weixin://wxpay/bizpayurl?pr=B");
  EXPECT_EQ(repaints.load(), 1);
}

TEST_F(QrPictureRunningTest, PictureDroppedByThePageFlowIsNotStored) {
  StartA();
  DropQrPicture(ctx);
  FinishA();
  EXPECT_EQ(StoredPicture(), "");
  EXPECT_EQ(CurrentIdentity(), "");
  EXPECT_EQ(repaints.load(), 1);
  // The next order's picture goes through as usual.
  StartQrPictureDownload(ctx, "", "https://img.example/qr/C.png");
  ASSERT_TRUE(AllTasksEnded());
  EXPECT_EQ(StoredPicture(), PictureBytes('C'));
}

// The page flow clears the picture just as the download stores it: the test that the picture is
// still wanted and the store are one step, so a clear that comes after the test comes after
// the store too and removes the picture, and one that comes before leaves nothing to store.
TEST_F(QrPictureRunningTest, ClearDuringTheStoreLeavesNoPicture) {
  StartA();
  std::thread clearer;
  {
    std::unique_lock<std::mutex> store(pictures.runtime_picture_lock);
    gate.Open();
    clearer = std::thread([&] { DropQrPicture(ctx); });
  }
  clearer.join();
  ASSERT_TRUE(AllTasksEnded());
  EXPECT_EQ(StoredPicture(), "");
  EXPECT_EQ(CurrentIdentity(), "");
  EXPECT_FALSE(ctx.qr_picture.Running());
}

TEST_F(QrPictureDownloadTest, RefusedThreadForgetsTheIdentity) {
  ctx.start_thread = RefuseThread;
  StartQrPictureDownload(ctx, kPayUrl, kPictureUrl);
  EXPECT_EQ(transport.ExchangeCount(), 0u);
  EXPECT_EQ(CurrentIdentity(), "");
  EXPECT_FALSE(ctx.qr_picture.Running());
  ctx.start_thread = RunInline;
  transport.PushStatus(200, PictureBytes('A'));
  StartQrPictureDownload(ctx, kPayUrl, kPictureUrl);
  EXPECT_EQ(StoredPicture(), PictureBytes('A'));
}

}  // namespace
