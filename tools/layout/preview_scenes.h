#pragma once
// What `shopfront-layout preview` draws: every page a buyer can see, in the states worth
// seeing, each put in place through the program's own start-up load, order actions and page
// steps, fed with a shop's sample replies instead of the network.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "session/session_state.h"
#include "shop/shop_context.h"
#include "widgets/widget_state.h"

// A shop's replies, as its actions send them.
struct PreviewSample {
  std::string phone;                           // the buyer's phone on the scan and order pages
  std::string product_reply;                   // "product": the configuration and its layout
  std::map<std::string, std::string> created;  // "create_order" by channel ("wechat", "alipay")
  std::string card_order;                      // "order_info" of a paid card order
  std::string download_order;                  // "order_info" of a paid download order
};

// Reads the sample document of the demo shop (`demo_shop.py --print-sample`):
// {"phone", "product", "create_order": {channel: body}, "order_info": {"card", "download"}},
// every reply a string. False with `error` naming what is missing.
bool ReadPreviewSample(std::string_view json, PreviewSample& sample, std::string& error);

// `reply`, a product reply, with its layout text replaced by `layout_text` where the program
// looks for it (the product's "exe_layout", else the one beside it in "data"; the product's
// when neither is there). False with `error` when `reply` is not a product reply.
bool ReplyWithLayout(std::string_view reply, std::string_view layout_text, std::string& out, std::string& error);

enum class SceneState {
  kHome,          // the home page as it opens
  kListOpen,      // the home page with one dropdown's list open
  kPhoneError,    // a refused submit: the phone error toast
  kLookingUp,     // the lookup's progress overlay
  kNoOrder,       // no paid order found: the notice while the scan page opens
  kToastMessage,  // a toast message over the home page
  kScan,          // the scan page of a new order, on one channel
  kCardOrder,     // the order page of a paid card order
  kDownloadOrder, // the order page of a paid download order
  kDiscount,      // a discount modal over the scan page
};

struct PreviewScene {
  std::string name;   // file name stem, unique: "home", "scan-wechat", "modal-first_discount_modal"
  std::string title;  // for the index
  SceneState state = SceneState::kHome;
  std::string subject;  // the dropdown id, the channel or the modal id
  int32_t discount_level = 0;
  Page page = Page::kHome;
};

// The scenes of a product as loaded (LoadPreviewProduct): the home page, its states and each
// of its dropdowns open; the scan page for each enabled channel; both kinds of order page; and
// the discount modal of each level that has a discount amount and an enabled modal.
std::vector<PreviewScene> PreviewScenes(const SessionState& loaded);

// The frame tick every scene is drawn at; the scene's clocks are set from it.
inline constexpr Tick kPreviewNow = 600000;

// Loads the product from `product_reply` into `session` as start-up does; false with the
// message the program would have shown in `error`.
bool LoadPreviewProduct(const std::string& product_reply, SessionState& session, std::string& error);

// Loads the product and puts `session` (and the open list in `widgets`) in the scene's state
// at kPreviewNow; the order details the scene asked for stay in `shop`, where the frame reads
// them. False with `error` when the sample cannot give the scene (no order for the channel,
// an order reply the program refuses, a modal the program would not open).
bool SetUpScene(const PreviewSample& sample, const std::string& product_reply, const PreviewScene& scene,
                SessionState& session, ShopContext& shop, WidgetState& widgets, std::string& error);

// The pointer of the page's layout object in the layout document: "/home", "/scan", "/order".
std::string PagePointer(Page page);
