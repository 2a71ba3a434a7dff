#pragma once
// The action names a discount modal may give, as the click handling compares them (a block's
// own actions are read by the kind table, layout/block_kind.h). The layout tool's lint reads the
// same lists, so a name the program does not act on is reported.

#include <string_view>
#include <vector>

// A discount modal's accepting button.
inline constexpr std::string_view kAcceptDiscountAction = "accept_discount";
inline constexpr std::string_view kCloseWindowAction = "close_window";
inline constexpr std::string_view kBackToHomeAction = "back_to_home";
// Its declining button (kCloseWindowAction too).
inline constexpr std::string_view kRejectDiscountAction = "reject_discount";
// A click outside the modal's box.
inline constexpr std::string_view kNoOutsideAction = "none";
inline constexpr std::string_view kCloseModalAction = "close_modal";
inline constexpr std::string_view kRejectAction = "reject";

inline const std::vector<std::string_view> kAcceptActionNames = {kAcceptDiscountAction, kCloseWindowAction,
                                                                 kBackToHomeAction};
inline const std::vector<std::string_view> kRejectActionNames = {kRejectDiscountAction, kCloseWindowAction};
inline const std::vector<std::string_view> kOutsideActionNames = {kNoOutsideAction, kCloseModalAction,
                                                                  kRejectAction};
