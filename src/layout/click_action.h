#pragma once
// What a click on a drawn target does. The kind table gives each block type its action, the
// block pass records the action with the target's rectangle, and the click handler switches on it.
// What else each action is (how a reader presents it, whether it takes the keyboard focus, whether
// it works under a discount modal, whether it is the order page's own) is its row of
// kClickActionRows, so a new action is an enumerator, its row and its step in the click handler.

#include <cstddef>
#include <iterator>

enum class ClickAction {
  kSubmit,          // start the purchase (home page)
  kOpenLink,        // open `payload`, the service address when empty
  kBackHome,        // the scan page's plain button: back to the home page
  kPlainButton,     // a button with nothing to do on its page; it still takes the click
  kDownload,        // the order's download link
  kServiceOpen,     // the service address
  kCopyService,     // copy the service address
  kCopyDownload,    // copy the download link
  kCopyCard,        // copy the delivered card
  kCopyPhone,       // double click copies the phone number; `payload` keys the pair of clicks
  kCopyOrderNo,     // the same for the order number
  kFocusInput,      // `payload`: the input block's id
  kToggleDropdown,  // `payload`: the dropdown block's id
  kRefreshQr,       // a new order for an expired QR code
  kPayChannel,      // `payload`: the channel name
  // The discount modal, drawn over the page. While it is on screen a click is tested against
  // these alone.
  kModalOverlay,  // the dimming layer over the whole window
  kModalBox,      // the modal's box
  kModalAccept,   // its primary button
  kModalReject,   // its secondary button
  kModalClose,    // its close mark (the last: kClickActionCount counts up to it)
};

// What a reader's default action on a control with the action does, and so how the control is
// presented to it (hit list: the role follows from the verb).
enum class ActionVerb {
  kNone,         // not a control of its own: a modal's layer and box, the texts that copy
  kPress,        // a button
  kOpen,         // a link
  kSelect,       // one of several options
  kEdit,         // a field
  kOpenOrClose,  // a dropdown's box: its list opens or closes
};

struct ClickActionRow {
  ClickAction action;
  ActionVerb verb = ActionVerb::kNone;
  bool focusable = false;  // takes the keyboard focus (by Tab, by a reader)
  bool in_modal = false;   // one of a discount modal's targets, the only ones while it shows
  bool order = false;      // the order page's own action: its download, service and copy buttons
};

// One row for each action, in the enumerators' order.
inline constexpr ClickActionRow kClickActionRows[] = {
    {.action = ClickAction::kSubmit, .verb = ActionVerb::kPress, .focusable = true},
    {.action = ClickAction::kOpenLink, .verb = ActionVerb::kPress, .focusable = true},
    {.action = ClickAction::kBackHome, .verb = ActionVerb::kPress, .focusable = true},
    {.action = ClickAction::kPlainButton, .verb = ActionVerb::kPress, .focusable = true},
    {.action = ClickAction::kDownload, .verb = ActionVerb::kOpen, .focusable = true, .order = true},
    {.action = ClickAction::kServiceOpen, .verb = ActionVerb::kPress, .focusable = true, .order = true},
    {.action = ClickAction::kCopyService, .verb = ActionVerb::kPress, .focusable = true, .order = true},
    {.action = ClickAction::kCopyDownload, .verb = ActionVerb::kPress, .focusable = true, .order = true},
    {.action = ClickAction::kCopyCard, .verb = ActionVerb::kPress, .focusable = true, .order = true},
    {.action = ClickAction::kCopyPhone},
    {.action = ClickAction::kCopyOrderNo},
    {.action = ClickAction::kFocusInput, .verb = ActionVerb::kEdit, .focusable = true},
    {.action = ClickAction::kToggleDropdown, .verb = ActionVerb::kOpenOrClose, .focusable = true},
    {.action = ClickAction::kRefreshQr, .verb = ActionVerb::kPress, .focusable = true},
    {.action = ClickAction::kPayChannel, .verb = ActionVerb::kSelect, .focusable = true},
    {.action = ClickAction::kModalOverlay, .in_modal = true},
    {.action = ClickAction::kModalBox, .in_modal = true},
    {.action = ClickAction::kModalAccept, .verb = ActionVerb::kPress, .focusable = true, .in_modal = true},
    {.action = ClickAction::kModalReject, .verb = ActionVerb::kPress, .focusable = true, .in_modal = true},
    {.action = ClickAction::kModalClose, .verb = ActionVerb::kPress, .focusable = true, .in_modal = true},
};

// The number of actions: the last enumerator's value and one.
inline constexpr size_t kClickActionCount = static_cast<size_t>(ClickAction::kModalClose) + 1;

constexpr bool RowsFollowTheEnumerators() {
  if (std::size(kClickActionRows) != kClickActionCount) return false;
  for (size_t i = 0; i < std::size(kClickActionRows); ++i) {
    if (static_cast<size_t>(kClickActionRows[i].action) != i) return false;
  }
  return true;
}
static_assert(RowsFollowTheEnumerators(), "every click action has its row, in the enumerators' order");

constexpr const ClickActionRow& RowOf(ClickAction action) {
  return kClickActionRows[static_cast<size_t>(action)];
}

constexpr ActionVerb VerbOf(ClickAction action) { return RowOf(action).verb; }
constexpr bool TakesKeyboardFocus(ClickAction action) { return RowOf(action).focusable; }
constexpr bool InModal(ClickAction action) { return RowOf(action).in_modal; }
constexpr bool IsOrderAction(ClickAction action) { return RowOf(action).order; }
