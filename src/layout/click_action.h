#pragma once
// What a click on a drawn target does. The kind table gives each block type its action, the
// block pass records the action with the target's rectangle, and the click handler switches on it.

enum class ClickAction {
  kSubmit,          // start the purchase (home page)
  kOpenLink,        // open `payload`, the service address when empty
  kBackHome,        // the scan page's plain button: back to the home page
  kPlainButton,     // a button with nothing to do on its page; it still takes the click
  // The order page's own actions, kept together (IsOrderAction):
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
  kModalClose,    // its close mark
};

// The order page's own actions: its download, service and copy buttons.
constexpr bool IsOrderAction(ClickAction action) {
  return action >= ClickAction::kDownload && action <= ClickAction::kCopyCard;
}
