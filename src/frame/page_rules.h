#pragma once
// Which page a frame shows, and how the frame's copy of that page follows the purchase: which
// loading and error blocks the home page shows, which picture a scan or order block shows and
// what its text says. The stored layout is never changed; every adaptation lives in the copy
// and is kept only while the inputs it was made from hold.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "layout/layout_block.h"
#include "render/resolved_block.h"
#include "render/templates.h"
#include "session/session_state.h"
#include "shop/order_info.h"

const LayoutPage& StoredPage(const LayoutDocument& document, Page page);

// The frame's adapted copy of the shown page.
struct FramePage {
  Page page = Page::kHome;
  std::vector<ResolvedBlock> blocks;  // in document order, resolved for `page`
  std::vector<size_t> drawing_order;  // indices into `blocks`: by z_index, then document order
  // The discount modals of the stored page: the frame never changes them, so they are not copied.
  const std::map<std::string, DiscountModal>* modals = nullptr;
  // The home page's progress blocks show this value, taken from `lookup_progress` once per frame.
  float progress = 0;
};

// Chooses the page, copies it and applies the page's rules, then the `visible_when` condition.
// `details` are the order details the order page shows (RefreshOrderDetails).
FramePage PrepareFramePage(const SessionState& session, const OrderDetails& details);

// Fills `page.drawing_order` from its blocks (PrepareFramePage does this).
void SetDrawingOrder(FramePage& page);

// --- The rules one by one ---

// The price of the scan page: `selected_version_price` as stored at discount level 0. At
// level 1 the price less `discount_amount_1` (at least 0.01) when that amount is above 0; at
// level 2 `discount_amount_2` itself when it is above 0. At levels 1 and 2 the value is
// printed with two decimals, also when the amount did not apply.
std::string ScanPriceText(const SessionState& session);

TemplateVariables ScanVariables(const SessionState& session, const std::string& price_text);

// Brings `copy` up to date with the order details order_info has delivered; true when they
// had changed. Nothing is copied while they are the same.
bool RefreshOrderDetails(const OrderInfoSlot& order_info, OrderDetails& copy);

TemplateVariables OrderVariables(const SessionState& session, const OrderDetails& details);

// Whether the scan page has a QR code to show (an address or a picture address).
bool QrCodeAvailable(const SessionState& session);

// The `blocks` of a stored page resolved for `page` (ResolveBlock), in document order.
std::vector<ResolvedBlock> ResolvePage(const std::vector<LayoutBlock>& blocks, Page page, bool qr_available);

// Loading and error blocks follow `submit_state`; nothing is expanded on the home page.
void ApplyHomeRules(std::vector<ResolvedBlock>& blocks, SubmitState submit_state);
// The texts of the scan page (its pictures are resolved with the blocks).
void ApplyScanRules(std::vector<ResolvedBlock>& blocks, const SessionState& session);
// The card and download blocks' visibility and the default texts.
void ApplyOrderRules(std::vector<ResolvedBlock>& blocks, const SessionState& session,
                     const OrderDetails& details);
// A visible block whose condition names "show_service_button_non_order" stays visible only
// while that product setting is on.
void ApplyVisibleWhen(std::vector<ResolvedBlock>& blocks, bool show_service_button_non_order);
