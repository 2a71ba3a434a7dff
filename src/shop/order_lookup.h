#pragma once
// The order lookup ("check_order"): before creating an order, ask the shop whether this
// phone number already has one for the product. Runs as a background task; its answer is
// published in lookup.order_no (under lookup.lock), then lookup.found, then lookup.done.

#include <string>

#include "shop/shop_context.h"

// Starts the lookup task for the phone number. The page flow has cleared lookup.done and
// lookup.found before; they are cleared here again, together with making every older lookup
// that is still running stale, so that its late answer is never taken for this one.
// False when no thread could be started: the lookup is then published at once as "no order
// found", the same as a lookup whose request failed.
bool StartOrderLookup(ShopContext& ctx, const std::string& phone);
