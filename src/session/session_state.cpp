#include "session/session_state.h"

#include <cassert>

bool MovePurchase(FlowState& s, PurchaseMove move) {
  const std::optional<PurchaseState> to = Apply(s.purchase, move);
  if (!to) {
    ++s.refused_moves;
    assert(!"the purchase does not make this move from where it stands");
    return false;
  }
  s.purchase = *to;
  return true;
}

bool MovePurchase(FlowState& s, std::initializer_list<PurchaseMove> moves) {
  bool all = true;
  for (const PurchaseMove move : moves) all = MovePurchase(s, move) && all;
  return all;
}
