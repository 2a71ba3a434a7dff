#pragma once
// Setting the purchase up in tests by the flow's own moves: no test writes a state the flow
// could not reach, and a state the flow never makes cannot be asked for.

#include <optional>
#include <vector>

#include "session/session_state.h"

// Every state the purchase reaches from a fresh one, the fresh one first.
std::vector<PurchaseState> ReachablePurchaseStates();

// The fewest moves from `from` to the state with these phases; nothing when the flow never gets there.
std::optional<std::vector<PurchaseMove>> PurchasePath(const PurchaseState& from, Page page,
                                                      SubmitState submit, OrderPhase order, ModalPhase offer);

// Moves the session's purchase to the state with these phases from where it stands; fails the
// test when the flow never gets there.
void ReachPurchase(FlowState& s, Page page, OrderPhase order, ModalPhase offer = ModalPhase::kHidden,
                   SubmitState submit = SubmitState::kIdle);

// The page as the flow leaves it with nothing on it: the home page idle, the scan page after its
// order could not be made (no order, no code), the order page of an order the lookup found.
void ReachPage(FlowState& s, Page page);

// The home page with its submit in `submit`.
void ReachSubmit(FlowState& s, SubmitState submit);
