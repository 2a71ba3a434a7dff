#pragma once
// The payment status of an order ("check_pay"), asked every few seconds while the QR code is
// on screen. Runs as a background task that publishes pay_check.status, then pay_check.done, then
// pay_check.running cleared. Status 1 means paid; every other value, failures included, 0.

#include <string>

#include "shop/shop_context.h"

// Starts a check of the order unless one is outstanding or the order number is empty (then
// false, nothing changes). False also when no thread could be started: the in-flight flag is
// cleared again so that the next poll can try.
bool StartPayCheck(ShopContext& ctx, const std::string& order_no);
