#include "shop/create_order.h"

#include <cstring>
#include <mutex>

#include "base/json.h"
#include "shop/phone_cooldown.h"
#include "shop/shop_identity.h"
#include "shop/shop_request.h"

namespace {
constexpr int32_t kCreateOrderTimeoutS = 15;

struct CreatedOrder {
  std::string order_no;
  std::string qrcode_url;
  std::string qrcode_image_url;
  int32_t qr_matrix_size = 0;
  std::string qr_matrix;
};

// {"size": N, "rows": [N strings of N bytes]} as one text of N * N characters, row after
// row; false when any rule fails, so that there is never a partial matrix.
bool ReadQrMatrix(const cJSON* matrix, int32_t& size, std::string& modules) {
  if (!cJSON_IsObject(matrix)) return false;
  int32_t n = 0;
  if (!ReadInt(matrix, "size", n) || n < 1 || n > kMaxQrMatrixSize) return false;
  const cJSON* rows = JsonMember(matrix, "rows");
  if (!cJSON_IsArray(rows) || cJSON_GetArraySize(rows) != n) return false;
  std::string text;
  text.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
  for (const cJSON* row = rows->child; row; row = row->next) {
    if (!cJSON_IsString(row) || !row->valuestring) return false;
    if (std::strlen(row->valuestring) != static_cast<size_t>(n)) return false;
    text += row->valuestring;
  }
  size = n;
  modules = std::move(text);
  return true;
}

CreatedOrder ReadCreateOrderReply(const HttpReply& reply) {
  CreatedOrder created;
  JsonDoc root = ParseShopReply(reply);
  if (!root || !EnvelopeCodeIsZero(root.get())) return created;
  const cJSON* data = EnvelopeData(root.get());
  if (!data) return created;
  ReadString(data, "order_no", created.order_no);
  ReadString(data, "qrcode_url", created.qrcode_url);
  ReadString(data, "qrcode_image_url", created.qrcode_image_url);
  ReadQrMatrix(JsonMember(data, "qrcode_matrix"), created.qr_matrix_size, created.qr_matrix);
  return created;
}

std::string CreateOrderParameters(const std::string& product_code, const std::string& phone,
                                  int32_t version_id, const std::string& channel, int32_t discount_level) {
  return "code=" + UrlEncode(product_code) + "&version_id=" + std::to_string(version_id) +
         "&phone=" + UrlEncode(phone) + "&pay_channel=" + UrlEncode(channel) +
         "&pay_scene=exe&force_new=1&discount_level=" + std::to_string(discount_level);
}

// Writes the result and raises the flags, unless the creation has become stale meanwhile; true
// when it was published. The flags are raised inside the lock so that a start cannot slip
// between the generation test and the publication.
bool PublishCreated(ShopContext& ctx, uint64_t generation, CreatedOrder created) {
  SessionState& s = *ctx.session;
  const bool ok = !created.order_no.empty();
  std::lock_guard<std::mutex> hold(s.create.lock);
  if (ctx.session->create.generation != generation) return false;
  s.create.order_no = std::move(created.order_no);
  s.create.qrcode_url = std::move(created.qrcode_url);
  s.create.qrcode_image_url = std::move(created.qrcode_image_url);
  s.create.qr_matrix_size = created.qr_matrix_size;
  s.create.qr_matrix = std::move(created.qr_matrix);
  s.create.ok.exchange(ok);
  s.create.done.exchange(true);
  s.create.running.exchange(false);
  return true;
}

void RunCreateOrderTask(ShopContext* ctx, uint64_t generation, const std::string& phone, int32_t version_id,
                        const std::string& channel, int32_t discount_level) {
  SessionState& s = *ctx->session;
  PendingTaskGuard counted(s.pending_tasks);
  FailureUnlessPublished failed([&] { PublishCreated(*ctx, generation, CreatedOrder{}); });
  CreatedOrder created = ReadCreateOrderReply(
      ShopRequest(*ctx->transport, s.transport_closing, ShopServerOrigin(), "create_order",
                  CreateOrderParameters(s.product_code, phone, version_id, channel, discount_level),
                  kCreateOrderTimeoutS));
  // A stale creation changes nothing, its failure included: only a failure that was published
  // as the creation the buyer waits for puts the phone on cool-down. (The block follows the
  // publication because no code holds two of the session's locks at once; the tick that takes
  // the failure over may run before the block lands, which at worst lets one more creation
  // start.)
  const bool failed_order = created.order_no.empty();
  const bool published = PublishCreated(*ctx, generation, std::move(created));
  failed.Dismiss();
  if (published && failed_order) BlockPhone(s, phone, ctx->tick());
}
}  // namespace

bool StartCreateOrder(ShopContext& ctx, const std::string& phone, int32_t version_id,
                      const std::string& channel, int32_t discount_level) {
  SessionState& s = *ctx.session;
  uint64_t generation;
  {
    std::lock_guard<std::mutex> hold(s.create.lock);
    generation = ++ctx.session->create.generation;
    s.create.running.exchange(true);
    s.create.done.exchange(false);
    s.create.ok.exchange(false);
    s.create.order_no.clear();
    s.create.qr_matrix_size = 0;
    s.create.qrcode_url.clear();
    s.create.qrcode_image_url.clear();
    s.create.qr_matrix.clear();
  }
  if (StartShopTask(ctx, RunCreateOrderTask, &ctx, generation, phone, version_id, channel, discount_level)) {
    return true;
  }
  PublishCreated(ctx, generation, CreatedOrder{});
  return false;
}

void DiscardOrderCreation(ShopContext& ctx) {
  SessionState& s = *ctx.session;
  std::lock_guard<std::mutex> hold(s.create.lock);
  ++ctx.session->create.generation;
  s.create.running.exchange(false);
  s.create.done.exchange(false);
  s.create.ok.exchange(false);
}
