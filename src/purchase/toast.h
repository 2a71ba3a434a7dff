#pragma once
// The transient toast message at the bottom of the window.

#include <string>

#include "session/session_state.h"

inline constexpr uint32_t kToastDurationMs = 1500;
inline constexpr const char* kNetworkErrorToast = "网络错误，请稍后再试";

// Shows `text` as the toast message from `now` for kToastDurationMs; a new toast replaces the
// old one at once.
void ShowToast(SessionState& session, const std::string& text, Tick now);
