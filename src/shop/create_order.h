#pragma once
// Order creation ("create_order"): a new order for the chosen version, phone number, payment
// channel and discount level, with its payment QR code as a module matrix and/or the address
// of a ready-made QR picture. Runs as a background task that publishes the order in the
// context's `create` slot.

#include <cstdint>
#include <string>

struct ShopContext;

// Largest QR matrix side that is accepted.
inline constexpr int32_t kMaxQrMatrixSize = 200;

// A new order as the shop delivered it; no order number means the creation failed.
struct CreatedOrder {
  std::string order_no;
  std::string qrcode_url;
  std::string qrcode_image_url;
  int32_t qr_matrix_size = 0;
  std::string qr_matrix;  // qr_matrix_size rows of as many '0'/'1' characters, row after row
};

// Starts a creation of the order asked for now. A creation still running from an earlier start
// becomes stale: it runs on, but its result is dropped, so only the newest request can become
// the order; a stale creation that fails does not put the phone on cool-down either. A current
// one that fails does, just after publishing the failure. An order not yet taken over is
// dropped. False when no thread could be started: the creation is then published at once as
// failed (without putting the phone on cool-down, since the shop never refused it).
bool StartCreateOrder(ShopContext& ctx, const std::string& phone, int32_t version_id,
                      const std::string& channel, int32_t discount_level);

// The buyer no longer waits for the creation running now (back to the home page, or an order
// already paid): its result is dropped, and so is one not yet taken over.
void DiscardOrderCreation(ShopContext& ctx);
