#include "shop/create_order.h"

#include <cstring>

#include "base/json.h"
#include "shop/phone_cooldown.h"
#include "shop/shop_context.h"
#include "shop/shop_identity.h"
#include "shop/shop_request.h"
#include "shop/slot_task.h"

namespace {
constexpr int32_t kCreateOrderTimeoutS = 15;

using CreateSlot = TaskSlot<CreatedOrder>;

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

void RunCreateOrderTask(const TaskTools& tools, CreateSlot* slot, PhoneCooldowns* cooldowns,
                        CreateSlot::Run run, const std::string& parameters, const std::string& phone) {
  bool failed_order = false;
  const bool published = RunSlotTask(
      *tools.lifecycle, *slot, run,
      [&] {
        CreatedOrder created =
            ReadCreateOrderReply(ShopRequest(*tools.transport, tools.lifecycle->closing, ShopServerOrigin(),
                                             "create_order", parameters, kCreateOrderTimeoutS));
        failed_order = created.order_no.empty();
        return created;
      },
      CreatedOrder{});
  // A stale creation changes nothing, its failure included: only a failure that was published
  // as the creation the buyer waits for puts the phone on cool-down. (The block follows the
  // publication because no code holds two locks of the shop's records at once; the tick that
  // takes the failure over may run before the block lands, which at worst lets one more
  // creation start.)
  if (published && failed_order) BlockPhone(*cooldowns, phone, tools.tick());
}
}  // namespace

bool StartCreateOrder(ShopContext& ctx, const std::string& phone, int32_t version_id,
                      const std::string& channel, int32_t discount_level) {
  const CreateSlot::Run run = ctx.create.Begin();
  return StartSlotTask(
      ctx.start_thread, ctx.create, run, std::optional<CreatedOrder>(CreatedOrder{}), RunCreateOrderTask,
      ToolsOf(ctx), &ctx.create, &ctx.cooldowns, run,
      CreateOrderParameters(ctx.product->product_code, phone, version_id, channel, discount_level), phone);
}

void DiscardOrderCreation(ShopContext& ctx) { ctx.create.Discard(); }
