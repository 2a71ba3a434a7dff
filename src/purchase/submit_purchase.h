#pragma once
// The submit action: reads the phone number and the version from the home page's widgets,
// validates and debounces, and starts the order lookup that the page flow then follows.

#include <string>

#include "layout/layout_block.h"
#include "purchase/ui_context.h"
#include "session/session_state.h"

inline constexpr uint32_t kSubmitDebounceMs = 3000;

// A mainland mobile number: 11 ASCII digits, the first 1, the second 3 to 9.
bool IsValidPhoneNumber(const std::string& phone);

// The length of the lookup's loading phase: `duration` (seconds, clamped to 0..8) of the home
// page's first progress block, in ms; 0 without one.
uint32_t LookupProgressDuration(const LayoutPage& home);

// The submit button's action. Without widgets, with an invalid number or a number on
// cool-down the error state shows (the cool-down also with a toast); a second submit within
// kSubmitDebounceMs of an accepted one is ignored without a word; otherwise the lookup starts
// (SubmitState::kLookingUp).
void SubmitPurchase(UiContext& ui, Tick now);
