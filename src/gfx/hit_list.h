#pragma once
// The clickable targets of one frame, recorded by the code that draws them in drawing order, so
// that a click acts on exactly what the buyer saw. The list of the last frame drawn is the one a
// click is tested against.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "gfx/draw_types.h"
#include "session/purchase_page.h"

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
  kModalClose,    // its close mark
};

struct ClickTarget {
  RectF rect;  // in DIPs, as drawn; hit by RectContains
  ClickAction action = ClickAction::kPlainButton;
  std::string payload;
};

struct HitList {
  Page page = Page::kHome;           // the page the frame showed
  std::vector<ClickTarget> targets;  // in drawing order: the last drawn lies on top
};

void AddTarget(HitList& hits, const RectF& rect, ClickAction action, std::string payload = {});

// The topmost target at (x, y), whatever its action; null when none.
const ClickTarget* TopmostAt(const HitList& hits, int32_t x, int32_t y);

// The topmost target at (x, y) whose action is one of `actions`; null when none.
const ClickTarget* TopmostAt(const HitList& hits, int32_t x, int32_t y,
                             std::initializer_list<ClickAction> actions);
