#pragma once
// The payment status of an order ("check_pay"), asked every few seconds while the QR code is
// on screen. Runs as a background task that publishes the status in the context's `pay_check`
// slot. Status 1 means paid; every other value, failures included, 0.

#include <cstdint>
#include <string>

struct ShopContext;

// The longest a check may take: its answer arrives within this, or the check fails.
inline constexpr int32_t kCheckPayTimeoutS = 8;

// Starts a check of the order unless one is outstanding or the order number is empty (then
// false, nothing changes). A status not yet taken is dropped. False also when no thread could
// be started: the check then ends at once without a status, so that the next poll can try.
bool StartPayCheck(ShopContext& ctx, const std::string& order_no);
