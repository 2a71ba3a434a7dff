#pragma once
// Order creation ("create_order"): a new order for the chosen version, phone number, payment
// channel and discount level, with its payment QR code as a module matrix and/or the address
// of a ready-made QR picture. Runs as a background task; the results go into the create.* results
// fields under create.lock and are published by create.ok, then create.done, then
// create.running cleared.

#include <cstdint>
#include <string>

#include "shop/shop_context.h"

// Largest QR matrix side that is accepted.
inline constexpr int32_t kMaxQrMatrixSize = 200;

// Starts a creation of the order asked for now. A creation still running from an earlier start
// becomes stale: it runs on, but its result is dropped, so only the newest request can become
// the order; a stale creation that fails does not put the phone on cool-down either. A current
// one that fails does, just after publishing the failure. Sets create.running, clears create.done and create.ok and empties the create.* results
// fields before the task exists. False when no thread could be started: the creation is then
// published at once as failed (without putting the phone on cool-down, since the shop never
// refused it).
bool StartCreateOrder(ShopContext& ctx, const std::string& phone, int32_t version_id,
                      const std::string& channel, int32_t discount_level);

// The buyer no longer waits for the creation running now (back to the home page, or an order
// already paid): its result is dropped, and create.running, create.done and create.ok are
// cleared.
void DiscardOrderCreation(ShopContext& ctx);
