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

enum class Next { kStore, kFetchWanted, kStop };

// What a download does after fetching the picture of `identity`, decided under
// qr_picture_lock. Stopping clears qr_picture_fetching inside the lock, so a start that sees
// the flag still set can rely on its request being picked up.
Next DecideAfterFetch(ShopContext& ctx, const std::string& identity, bool fetched, std::string& code_url,
                      std::string& image_url) {
  SessionState& s = *ctx.session;
  std::lock_guard<std::mutex> hold(s.qr_picture_lock);
  if (s.qr_picture_url == identity) {
    if (fetched) return Next::kStore;
    s.qr_picture_url.clear();
  } else if (!s.qr_picture_url.empty()) {
    // A newer picture was asked for while this one was being fetched.
    code_url = ctx.qr_wanted_code_url;
    image_url = ctx.qr_wanted_image_url;
    return Next::kFetchWanted;
  }
  // Otherwise the page flow dropped the picture meanwhile: it is no longer wanted.
  s.qr_picture_fetching.exchange(false);
  return Next::kStop;
}

// After storing the picture of `identity`: fetch a picture asked for while it was stored.
Next DecideAfterStore(ShopContext& ctx, const std::string& identity, std::string& code_url,
                      std::string& image_url) {
  SessionState& s = *ctx.session;
  std::lock_guard<std::mutex> hold(s.qr_picture_lock);
  if (!s.qr_picture_url.empty() && s.qr_picture_url != identity) {
    code_url = ctx.qr_wanted_code_url;
    image_url = ctx.qr_wanted_image_url;
    return Next::kFetchWanted;
  }
  s.qr_picture_fetching.exchange(false);
  return Next::kStop;
}

void RunQrPictureDownload(ShopContext* ctx, std::string code_url, std::string image_url) {
  PendingTaskGuard counted(ctx->session->pending_tasks);
  for (;;) {
    const std::string identity = PictureIdentity(code_url, image_url);
    std::string bytes;
    const bool fetched = FetchQrPicture(*ctx, image_url, bytes);
    Next next = DecideAfterFetch(*ctx, identity, fetched, code_url, image_url);
    if (next == Next::kStore) {
      SetRuntimePicture(*ctx->pictures, kRuntimeQrPicture, std::move(bytes));
      next = DecideAfterStore(*ctx, identity, code_url, image_url);
    }
    if (next == Next::kStop) break;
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
    std::lock_guard<std::mutex> hold(s.qr_picture_lock);
    if (s.qr_picture_url == identity) return;
    s.qr_picture_url = identity;
    ctx.qr_wanted_code_url = qrcode_url;
    ctx.qr_wanted_image_url = qrcode_image_url;
    if (s.qr_picture_fetching.exchange(true)) return;
  }
  if (StartShopTask(ctx, RunQrPictureDownload, &ctx, qrcode_url, qrcode_image_url)) return;
  std::lock_guard<std::mutex> hold(s.qr_picture_lock);
  if (s.qr_picture_url == identity) s.qr_picture_url.clear();
  s.qr_picture_fetching.exchange(false);
}
