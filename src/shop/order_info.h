#pragma once
// The details of a paid order ("order_info"): card content, download link, version name and
// amount, or the shop's refusal, which the page flow shows as a refunded order. Runs as a
// background task that writes the details, the refusal notice, order_info.running and
// order_info_started_at together under order_info.lock.

#include <string>

#include "shop/shop_context.h"

// Under order_info.lock: unless a request is outstanding (then false, nothing changes), marks
// one as running from now. Then starts the task when the order number and the phone are both
// non-empty; otherwise, or when no thread could be started, clears the running mark again
// (the start time stays, so the page flow's retry waits its period) and returns false.
bool StartOrderInfo(ShopContext& ctx, const std::string& order_no, const std::string& phone);

// The buyer has left the order (back to the home page): its details, a refusal notice not yet
// shown, and whatever a request still running brings back are dropped, so that the next
// order page starts empty and asks again.
void DiscardOrderDetails(ShopContext& ctx);

// An "amount" number as text: two decimals, then the trailing zeros of the fraction and a
// bare point dropped ("12", "12.5", "12.05"). At most 31 characters.
std::string FormatOrderAmount(double amount);
