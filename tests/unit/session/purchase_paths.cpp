#include "session/purchase_paths.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>

namespace {

struct Path {
  PurchaseState state;
  std::vector<PurchaseMove> moves;
};

bool Has(const std::vector<Path>& seen, const PurchaseState& state) {
  for (const Path& path : seen) {
    if (path.state == state) return true;
  }
  return false;
}

// Breadth first from `from`: every state reached, each with the fewest moves to it.
std::vector<Path> PathsFrom(const PurchaseState& from) {
  std::vector<Path> seen{{from, {}}};
  std::deque<size_t> next{0};
  while (!next.empty()) {
    const Path here = seen[next.front()];
    next.pop_front();
    for (const PurchaseMove move : kAllPurchaseMoves) {
      const std::optional<PurchaseState> to = Apply(here.state, move);
      if (!to || Has(seen, *to)) continue;
      Path path{*to, here.moves};
      path.moves.push_back(move);
      seen.push_back(std::move(path));
      next.push_back(seen.size() - 1);
    }
  }
  return seen;
}

}  // namespace

std::vector<PurchaseState> ReachablePurchaseStates() {
  std::vector<PurchaseState> states;
  for (const Path& path : PathsFrom(PurchaseState())) states.push_back(path.state);
  return states;
}

std::optional<std::vector<PurchaseMove>> PurchasePath(const PurchaseState& from, Page page,
                                                      SubmitState submit, OrderPhase order,
                                                      ModalPhase offer) {
  for (const Path& path : PathsFrom(from)) {
    const PurchaseState& s = path.state;
    if (s.page() == page && s.submit() == submit && s.order() == order && s.offer() == offer)
      return path.moves;
  }
  return std::nullopt;
}

void ReachPurchase(FlowState& s, Page page, OrderPhase order, ModalPhase offer, SubmitState submit) {
  const std::optional<std::vector<PurchaseMove>> moves = PurchasePath(s.purchase, page, submit, order, offer);
  if (!moves) {
    ADD_FAILURE() << "the purchase never reaches page " << static_cast<int>(page) << ", submit "
                  << static_cast<int>(submit) << ", order " << static_cast<int>(order) << ", offer "
                  << static_cast<int>(offer);
    return;
  }
  for (const PurchaseMove move : *moves) MovePurchase(s, move);
}

void ReachPage(FlowState& s, Page page) {
  ReachPurchase(s, page, page == Page::kOrder ? OrderPhase::kShown : OrderPhase::kNone);
}

void ReachSubmit(FlowState& s, SubmitState submit) {
  ReachPurchase(s, Page::kHome, OrderPhase::kNone, ModalPhase::kHidden, submit);
}
