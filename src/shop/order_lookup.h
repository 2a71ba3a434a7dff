#pragma once
// The order lookup ("check_order"): before creating an order, ask the shop whether this
// phone number already has one for the product. Runs as a background task that publishes its
// answer in the context's `lookup` slot.

#include <string>

struct ShopContext;

// What the lookup found: an existing order of the phone, or none (a failed request included).
struct OrderLookup {
  bool found = false;
  std::string order_no;
};

// Starts the lookup task for the phone number. Every older lookup that is still running
// becomes stale, so that its late answer is never taken for this one, and an answer not yet
// looked at is dropped. False when no thread could be started: the lookup is then published
// at once as "no order found", the same as a lookup whose request failed.
bool StartOrderLookup(ShopContext& ctx, const std::string& phone);
