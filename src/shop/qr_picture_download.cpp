#include "shop/qr_picture_download.h"

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace {
constexpr int32_t kQrPictureTimeoutS = 10;
// Fewer bytes than this cannot be a picture (an error text or an empty page).
constexpr size_t kMinQrPictureBytes = 64;

const std::string& PictureIdentity(const std::string& qrcode_url, const std::string& qrcode_image_url) {
  return qrcode_url.empty() ? qrcode_image_url : qrcode_url;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The picture's bytes, or false for a missing or non-web address, a failed request or a body
// too short to be a picture.
bool FetchQrPicture(ShopContext& ctx, const std::string& url, std::string& bytes) {
  if (!StartsWith(url, "http://") && !StartsWith(url, "https://")) return false;
  HttpReply reply = HttpGet(*ctx.transport, ctx.session->transport_closing, url, kQrPictureTimeoutS);
  if (!reply.ok || reply.body.size() < kMinQrPictureBytes) return false;
  bytes = std::move(reply.body);
  return true;
}

enum class Next { kFetchWanted, kStop };

// What a download does after fetching the picture of `identity`, decided under
// qr_picture.lock. A picture still wanted is stored inside the same lock: the page flow's clear
// empties qr_picture.url under that lock before it removes the stored picture, so it comes
// either before the test (nothing is stored) or after the store (it removes the picture).
// Stopping clears qr_picture.fetching inside the lock, so a start that sees the flag still
// set can rely on its request being picked up.
Next StoreIfStillWanted(ShopContext& ctx, const std::string& identity, bool fetched, std::string& bytes,
                        std::string& code_url, std::string& image_url) {
  SessionState& s = *ctx.session;
  std::lock_guard<std::mutex> hold(s.qr_picture.lock);
  if (s.qr_picture.url == identity) {
    if (fetched) {
      SetRuntimePicture(*ctx.pictures, kRuntimeQrPicture, std::move(bytes));
    } else {
      s.qr_picture.url.clear();
    }
  } else if (!s.qr_picture.url.empty()) {
    // A newer picture was asked for while this one was being fetched.
    code_url = ctx.session->qr_picture.wanted_code_url;
    image_url = ctx.session->qr_picture.wanted_image_url;
    return Next::kFetchWanted;
  }
  // Otherwise the page flow dropped the picture meanwhile: it is no longer wanted.
  s.qr_picture.fetching.exchange(false);
  return Next::kStop;
}

// A download left by an exception ends like a failed one: the identity is forgotten so that
// a later start tries again, and the next start is not kept out by the running flag.
void EndFailedDownload(ShopContext& ctx, const std::string& identity) {
  SessionState& s = *ctx.session;
  std::lock_guard<std::mutex> hold(s.qr_picture.lock);
  if (s.qr_picture.url == identity) s.qr_picture.url.clear();
  s.qr_picture.fetching.exchange(false);
}

void RunQrPictureDownload(ShopContext* ctx, std::string code_url, std::string image_url) {
  PendingTaskGuard counted(ctx->session->pending_tasks);
  std::string identity;
  {
    FailureUnlessPublished failed([&] { EndFailedDownload(*ctx, identity); });
    for (;;) {
      identity = PictureIdentity(code_url, image_url);
      std::string bytes;
      const bool fetched = FetchQrPicture(*ctx, image_url, bytes);
      if (StoreIfStillWanted(*ctx, identity, fetched, bytes, code_url, image_url) == Next::kStop) break;
    }
    failed.Dismiss();
  }
  if (ctx->request_repaint) ctx->request_repaint();
}
}  // namespace

void StartQrPictureDownload(ShopContext& ctx, const std::string& qrcode_url,
                            const std::string& qrcode_image_url) {
  SessionState& s = *ctx.session;
  const std::string& identity = PictureIdentity(qrcode_url, qrcode_image_url);
  if (identity.empty()) return;
  {
    std::lock_guard<std::mutex> hold(s.qr_picture.lock);
    if (s.qr_picture.url == identity) return;
    s.qr_picture.url = identity;
    ctx.session->qr_picture.wanted_code_url = qrcode_url;
    ctx.session->qr_picture.wanted_image_url = qrcode_image_url;
    if (s.qr_picture.fetching.exchange(true)) return;
  }
  if (StartShopTask(ctx, RunQrPictureDownload, &ctx, qrcode_url, qrcode_image_url)) return;
  std::lock_guard<std::mutex> hold(s.qr_picture.lock);
  if (s.qr_picture.url == identity) s.qr_picture.url.clear();
  s.qr_picture.fetching.exchange(false);
}
