#include "frame/page_rules.h"

#include <algorithm>

#include "session/price_text.h"
#include "shop/product_config_reader.h"

namespace {

// Empty content takes `fallback`; other content is expanded.
void ExpandOr(ResolvedBlock& resolved, const TemplateVariables& variables, const std::string& fallback) {
  const std::string& content = resolved.block.content;
  // The fallback is used as it stands: a {{price}} inside it is not expanded, while one in the
  // block's own content is.
  resolved.text = content.empty() ? fallback : ExpandTemplate(variables, content);
}

std::string PaymentMethodText(const LayoutBlock& block, const TemplateVariables& variables,
                              const std::string& pay_channel) {
  // The mapping follows the expansion, so content that comes out as "wechat" or "alipay" is
  // translated just like the channel itself. Other text is shown unchanged.
  std::string text = block.content.empty() ? pay_channel : ExpandTemplate(variables, block.content);
  if (text == "wechat") return "微信支付";
  if (text == "alipay") return "支付宝";
  return text;
}

void AdaptScanText(ResolvedBlock& resolved, const SessionState& session, const TemplateVariables& variables,
                   const std::string& price_text) {
  switch (resolved.meaning.role) {
    case BlockRole::kPriceText:
      // An unknown price leaves the text empty rather than showing a lone currency sign; "19.9"
      // becomes "￥19.9".
      ExpandOr(resolved, variables, price_text.empty() ? std::string() : "￥" + price_text);
      return;
    case BlockRole::kVersionNameText:
      ExpandOr(resolved, variables, session.selected_version_name);
      return;
    case BlockRole::kServiceContentText:
      ExpandOr(resolved, variables, session.config.service_content);
      return;
    case BlockRole::kInstallGuideText:
      ExpandOr(resolved, variables, session.config.install_guide);
      return;
    case BlockRole::kPayMethodText:
      resolved.text = PaymentMethodText(resolved.block, variables, session.pay_channel);
      return;
    default:
      // With empty content, the text that ResolveBlock gave the block stays.
      if (!resolved.block.content.empty()) resolved.text = ExpandTemplate(variables, resolved.block.content);
      return;
  }
}

// The text for an order block whose layout content is empty, still a template that the caller
// expands; null when the role has none.
const char* OrderDefaultContent(BlockRole role) {
  switch (role) {
    case BlockRole::kOrderNoText:
      return "订单号：{{order_no}}";
    case BlockRole::kPhoneText:
      return "手机号：{{phone}}";
    case BlockRole::kVersionInfoText:
      return "{{version_name}} - ￥{{price}}";
    case BlockRole::kCardText:
      return "卡密：{{card_content}}";
    case BlockRole::kSuccessTitleText:
      return "支付成功";
    default:
      return nullptr;
  }
}

void AdaptOrderBlock(ResolvedBlock& resolved, const OrderDetails& details, const TemplateVariables& variables) {
  LayoutBlock& block = resolved.block;
  if (resolved.meaning.card_only) {
    // Replaces the stored visibility both ways, so a card block stays hidden until the details
    // have loaded and hold a card.
    block.visible = details.loaded && details.is_card_order && !details.card_content.empty();
  }
  // Before the details load, the stored visibility stands; afterwards a card order hides the block
  // and any other order shows it.
  if (resolved.meaning.download_only && details.loaded) block.visible = !details.is_card_order;
  std::string text = block.content;
  if (text.empty()) {
    if (const char* content = OrderDefaultContent(resolved.meaning.role)) text = content;
  }
  // Layout content and default go through the same expansion: with order number A1, an empty order
  // number block reads "订单号：A1".
  resolved.text = text.empty() ? text : ExpandTemplate(variables, text);
}

}  // namespace

const LayoutPage& StoredPage(const LayoutDocument& document, Page page) {
  switch (page) {
    case Page::kScan:
      return document.scan;
    case Page::kOrder:
      return document.order;
    case Page::kHome:
      // Home leaves the switch for the return below it, which also answers for a value outside the
      // enum.
      break;
  }
  return document.home;
}

std::string ScanPriceText(const SessionState& session) {
  const int32_t level = session.order_discount_level;
  // Without a discount level of 1 or 2 the price text is returned exactly as stored, not parsed or
  // reformatted.
  if (level != 1 && level != 2) return session.selected_version_price;
  const double price = LeadingDecimalNumber(session.selected_version_price);
  return FormatPrice(DiscountedPrice(price, level, DiscountAmount(session.config, level)));
}

TemplateVariables ScanVariables(const SessionState& session, const std::string& price_text) {
  return TemplateVariables{
      {"price", price_text},
      {"version_name", session.selected_version_name},
      {"product_name", session.config.product_name},
      {"phone", session.phone},
      {"order_no", session.order_no},
      {"service_content", session.config.service_content},
      {"install_guide", session.config.install_guide},
  };
}

bool RefreshOrderDetails(const OrderInfoSlot& order_info, OrderDetails& copy) {
  static const OrderDetails kNone;
  return order_info.slot.Locked([&](const TaskSlot<OrderInfoResult>::State& state) {
    // No result counts as empty details, so a slot that loses its result clears the copy and
    // reports a change once; the next call finds them equal. `details` may refer into the slot's
    // state, so both the comparison and the copy are made inside the lock.
    const OrderDetails& details = state.result ? state.result->details : kNone;
    if (details == copy) return false;
    copy = details;
    return true;
  });
}

TemplateVariables OrderVariables(const SessionState& session, const OrderDetails& details) {
  return TemplateVariables{
      {"product_name", session.config.product_name},
      {"version_name",
       details.version_name.empty() ? session.selected_version_name : details.version_name},
      {"price", details.amount.empty() ? session.selected_version_price : details.amount},
      {"phone", session.phone},
      {"order_no", session.order_no},
      {"card_content", details.card_content},
      {"service_url", session.config.service_url},
      {"download_url", details.download_link},
      {"service_content", session.config.service_content},
      {"install_guide", session.config.install_guide},
  };
}

void ApplyHomeRules(std::vector<ResolvedBlock>& blocks, SubmitState submit_state) {
  for (ResolvedBlock& resolved : blocks) {
    bool& visible = resolved.block.visible;
    // The toast roles are tested before the loading flag, so a block with both follows its toast
    // rule. Blocks matching none of the three keep their stored visibility. While the scan page
    // opens, the kNoAuthToast block and the loading blocks show together.
    if (resolved.meaning.role == BlockRole::kPhoneErrorToast) {
      visible = submit_state == SubmitState::kShowingError;
    } else if (resolved.meaning.role == BlockRole::kNoAuthToast) {
      visible = submit_state == SubmitState::kOpeningScan;
    } else if (resolved.meaning.loading) {
      visible = submit_state == SubmitState::kLookingUp || submit_state == SubmitState::kOpeningScan;
    }
  }
}

void ApplyScanRules(std::vector<ResolvedBlock>& blocks, const SessionState& session) {
  // Worked out once, so that the {{price}} variable and the price block's fallback show the same
  // amount.
  const std::string price_text = ScanPriceText(session);
  const TemplateVariables variables = ScanVariables(session, price_text);
  for (ResolvedBlock& resolved : blocks) AdaptScanText(resolved, session, variables, price_text);
}

void ApplyOrderRules(std::vector<ResolvedBlock>& blocks, const SessionState& session,
                     const OrderDetails& details) {
  const TemplateVariables variables = OrderVariables(session, details);
  for (ResolvedBlock& resolved : blocks) AdaptOrderBlock(resolved, details, variables);
}

void ApplyVisibleWhen(std::vector<ResolvedBlock>& blocks, bool show_service_button_non_order) {
  for (ResolvedBlock& resolved : blocks) {
    // IsShown gets the block with the visibility the page's rules left, and its answer replaces
    // that, so this step has to follow them.
    resolved.block.visible = IsShown(resolved.block, show_service_button_non_order);
  }
}

void SetDrawingOrder(FramePage& page) {
  page.drawing_order.resize(page.blocks.size());
  for (size_t i = 0; i < page.blocks.size(); ++i) page.drawing_order[i] = i;
  // Sorts indexes and leaves the blocks in place. Stability keeps layout order among equal
  // z_index: blocks 0, 1, 2 with z_index 1, 0, 1 draw as 1, 0, 2, so of two equals the later one
  // lies on top.
  std::stable_sort(page.drawing_order.begin(), page.drawing_order.end(), [&page](size_t a, size_t b) {
    return page.blocks[a].block.z_index < page.blocks[b].block.z_index;
  });
}

bool QrCodeAvailable(const SessionState& session) {
  // Either address is enough.
  return !session.qrcode_url.empty() || !session.qrcode_image_url.empty();
}

std::vector<ResolvedBlock> ResolvePage(const std::vector<LayoutBlock>& blocks, Page page, bool qr_available) {
  std::vector<ResolvedBlock> resolved;
  resolved.reserve(blocks.size());
  for (const LayoutBlock& block : blocks) resolved.push_back(ResolveBlock(block, page, qr_available));
  return resolved;
}

FramePage PrepareFramePage(const SessionState& session, const OrderDetails& details) {
  FramePage frame;
  frame.page = session.page();
  const LayoutPage& stored = StoredPage(session.layout, frame.page);
  frame.blocks = ResolvePage(stored.blocks, frame.page, QrCodeAvailable(session));
  frame.modals = &stored.modals;
  switch (frame.page) {
    case Page::kScan:
      ApplyScanRules(frame.blocks, session);
      break;
    case Page::kOrder:
      ApplyOrderRules(frame.blocks, session, details);
      break;
    case Page::kHome:
      frame.progress = session.lookup_progress;
      ApplyHomeRules(frame.blocks, session.submit_state());
      break;
  }
  ApplyVisibleWhen(frame.blocks, session.config.show_service_button_non_order);
  SetDrawingOrder(frame);
  return frame;
}
