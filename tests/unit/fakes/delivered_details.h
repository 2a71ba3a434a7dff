#pragma once
// Order details put in place as if order_info had just delivered them, for tests of what the
// order page does with them.

#include "shop/order_info.h"

template <typename Edit>
void EditDeliveredDetails(OrderInfoSlot& info, Edit edit) {
  info.slot.Locked([&](TaskSlot<OrderInfoResult>::State& state) {
    if (!state.result) state.result.emplace();
    edit(state.result->details);
  });
}
