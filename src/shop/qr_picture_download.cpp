#include "shop/qr_picture_download.h"

#include <cstddef>
#include <cstdint>

#include "shop/shop_context.h"

namespace {
constexpr int32_t kQrPictureTimeoutS = 10;
// Fewer bytes than this cannot be a picture (an error text or an empty page).
constexpr size_t kMinQrPictureBytes = 64;

using QrSlot = TaskSlot<QrPictureWish>;

const std::string& PictureIdentity(const std::string& qrcode_url, const std::string& qrcode_image_url) {
  return qrcode_url.empty() ? qrcode_image_url : qrcode_url;
}

bool Wanted(const QrSlot::State& state, const std::string& identity) {
  return state.result && state.result->identity == identity;
}

// The picture's bytes, or false for a missing or non-web address, a failed request or a body
// too short to be a picture.
bool FetchQrPicture(const TaskTools& tools, const std::string& url, std::string& bytes) {
  if (!url.starts_with("http://") && !url.starts_with("https://")) return false;
  HttpReply reply = HttpGet(*tools.transport, tools.lifecycle->closing, url, kQrPictureTimeoutS);
  if (!reply.ok || reply.body.size() < kMinQrPictureBytes) return false;
  bytes = std::move(reply.body);
  return true;
}

enum class Next { kFetchWanted, kStop };

// What a download does after fetching the picture of `wish`, decided under the slot's lock.
// A picture still wanted is stored inside the same lock: DropQrPicture forgets the wish under
// that lock before it removes the stored picture, so it comes either before the test (nothing
// is stored) or after the store (it removes the picture). Stopping ends the run inside the
// lock, so a start that still sees it running can rely on its wish being picked up.
Next StoreIfStillWanted(const TaskTools& tools, QrSlot& slot, QrSlot::Run run, bool fetched,
                        std::string& bytes, QrPictureWish& wish) {
  return slot.Locked([&](QrSlot::State& state) {
    if (Wanted(state, wish.identity)) {
      if (fetched) {
        SetRuntimePicture(*tools.pictures, kRuntimeQrPicture, std::move(bytes));
      } else {
        state.result.reset();
      }
    } else if (state.result) {
      // A newer picture was asked for while this one was being fetched.
      wish = *state.result;
      return Next::kFetchWanted;
    }
    // Otherwise the page flow dropped the picture meanwhile: it is no longer wanted.
    state.EndRun(run);
    return Next::kStop;
  });
}

// A download that ends without its picture (refused thread, exception) forgets its wish, so
// that a later start tries again, and ends its run, so that the next start is not kept out.
void EndFailedDownload(QrSlot& slot, QrSlot::Run run, const std::string& identity) {
  slot.Locked([&](QrSlot::State& state) {
    if (Wanted(state, identity)) state.result.reset();
    state.EndRun(run);
  });
}

void RunQrPictureDownload(const TaskTools& tools, QrSlot* slot, QrSlot::Run run, QrPictureWish wish) {
  PendingTaskGuard counted(tools.lifecycle->pending);
  {
    FailureUnlessPublished failed([&] { EndFailedDownload(*slot, run, wish.identity); });
    for (;;) {
      std::string bytes;
      const bool fetched = FetchQrPicture(tools, wish.image_url, bytes);
      if (StoreIfStillWanted(tools, *slot, run, fetched, bytes, wish) == Next::kStop) break;
    }
    failed.Dismiss();
  }
  if (tools.request_repaint) tools.request_repaint();
}
}  // namespace

void StartQrPictureDownload(ShopContext& ctx, const std::string& qrcode_url,
                            const std::string& qrcode_image_url) {
  QrPictureWish wish{PictureIdentity(qrcode_url, qrcode_image_url), qrcode_url, qrcode_image_url};
  if (wish.identity.empty()) return;
  const std::optional<QrSlot::Run> run =
      ctx.qr_picture.Locked([&](QrSlot::State& state) -> std::optional<QrSlot::Run> {
        if (Wanted(state, wish.identity)) return std::nullopt;
        state.result = wish;
        if (state.running) return std::nullopt;
        return state.BeginRun();
      });
  if (!run) return;
  if (StartTask(ctx.start_thread, RunQrPictureDownload, ToolsOf(ctx), &ctx.qr_picture, *run, wish)) return;
  EndFailedDownload(ctx.qr_picture, *run, wish.identity);
}

void DropQrPicture(ShopContext& ctx) {
  ctx.qr_picture.Discard();
  ClearRuntimePicture(*ctx.pictures, kRuntimeQrPicture);
}
