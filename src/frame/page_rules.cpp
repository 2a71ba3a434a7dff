#include "frame/page_rules.h"

#include <algorithm>

#include "layout/block_kind.h"
#include "session/price_text.h"
#include "shop/product_config_reader.h"

namespace {

bool IsLoadingFamily(const LayoutBlock& block) {
  static constexpr std::string_view kTypes[] = {
      "loading_check", "加载文字",     "loading_text", "loading_box",
      "loading_bar",   "progress_bar", "加载提示",     "加载条",
  };
  if (block.render_as == "progress") return true;
  return std::find(std::begin(kTypes), std::end(kTypes), block.type) != std::end(kTypes);
}

bool IdOrTypeIs(const LayoutBlock& block, std::string_view a, std::string_view b) {
  return block.id == a || block.id == b || block.type == a || block.type == b;
}

// Empty content takes `fallback`; other content is expanded.
void ExpandOr(LayoutBlock& block, const TemplateVariables& variables, const std::string& fallback) {
  block.content = block.content.empty() ? fallback : ExpandTemplate(variables, block.content);
}

std::string PaymentMethodText(const LayoutBlock& block, const TemplateVariables& variables,
                              const std::string& pay_channel) {
  std::string text = block.content.empty() ? pay_channel : ExpandTemplate(variables, block.content);
  if (text == "wechat") return "微信支付";
  if (text == "alipay") return "支付宝";
  return text;
}

void AdaptScanBlock(LayoutBlock& block, const SessionState& session, const TemplateVariables& variables,
                    const std::string& price_text, bool qr_available) {
  if (block.src == "qrcode") block.src = qr_available ? "qrcode_runtime" : "";
  if (block.type == "qrcode_image" && block.src.empty() && qr_available) block.src = "qrcode_runtime";
  if (block.type == "payment_method_icon") block.src.clear();  // the selector draws its own icons
  if (block.type == "loading_gif") block.src = "__spinner__";

  if (block.type == "version_price_text") {
    ExpandOr(block, variables, price_text.empty() ? std::string() : "￥" + price_text);
  } else if (block.type == "version_name_text") {
    ExpandOr(block, variables, session.selected_version_name);
  } else if (block.type == "service_content_text") {
    ExpandOr(block, variables, session.config.service_content);
  } else if (block.type == "install_guide_text") {
    ExpandOr(block, variables, session.config.install_guide);
  } else if (block.type == "payment_method_text") {
    block.content = PaymentMethodText(block, variables, session.pay_channel);
  } else if (!block.content.empty()) {
    block.content = ExpandTemplate(variables, block.content);
  }
}

const char* OrderDefaultContent(const std::string& type) {
  if (type == "order_no_text") return "订单号：{{order_no}}";
  if (type == "phone_text") return "手机号：{{phone}}";
  if (type == "version_info_text") return "{{version_name}} - ￥{{price}}";
  if (type == "card_content_text") return "卡密：{{card_content}}";
  if (type == "success_title_text") return "支付成功";
  return nullptr;
}

void AdaptOrderBlock(LayoutBlock& block, const OrderDetails& details,
                     const TemplateVariables& variables) {
  if (block.type == "payment_icon" &&
      (block.src == "/dui.png" || block.src == "dui.png" || block.src.empty())) {
    block.src = "dui_png";
  }
  if (IdOrTypeIs(block, "card_content_text", "copy_card_button")) {
    block.visible = details.loaded && details.is_card_order && !details.card_content.empty();
  }
  if (IdOrTypeIs(block, "download_button", "copy_download_button") && details.loaded) {
    block.visible = !details.is_card_order;
  }
  if (block.content.empty()) {
    if (const char* content = OrderDefaultContent(block.type)) block.content = content;
  }
  if (!block.content.empty()) block.content = ExpandTemplate(variables, block.content);
}

}  // namespace

const LayoutPage& StoredPage(const LayoutDocument& document, Page page) {
  switch (page) {
    case Page::kScan:
      return document.scan;
    case Page::kOrder:
      return document.order;
    case Page::kHome:
      break;
  }
  return document.home;
}

std::string ScanPriceText(const SessionState& session) {
  const int32_t level = session.order_discount_level;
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

void ApplyHomeRules(std::vector<LayoutBlock>& blocks, SubmitState submit_state) {
  for (LayoutBlock& block : blocks) {
    if (block.type == "toast_phone_error") {
      block.visible = submit_state == SubmitState::kShowingError;
    } else if (block.type == "toast_no_auth") {
      block.visible = submit_state == SubmitState::kOpeningScan;
    } else if (IsLoadingFamily(block)) {
      block.visible = submit_state == SubmitState::kLookingUp || submit_state == SubmitState::kOpeningScan;
    }
  }
}

void ApplyScanRules(std::vector<LayoutBlock>& blocks, const SessionState& session) {
  const std::string price_text = ScanPriceText(session);
  const TemplateVariables variables = ScanVariables(session, price_text);
  const bool qr_available = !session.qrcode_url.empty() || !session.qrcode_image_url.empty();
  for (LayoutBlock& block : blocks) AdaptScanBlock(block, session, variables, price_text, qr_available);
}

void ApplyOrderRules(std::vector<LayoutBlock>& blocks, const SessionState& session,
                     const OrderDetails& details) {
  const TemplateVariables variables = OrderVariables(session, details);
  for (LayoutBlock& block : blocks) AdaptOrderBlock(block, details, variables);
}

void ApplyVisibleWhen(std::vector<LayoutBlock>& blocks, bool show_service_button_non_order) {
  for (LayoutBlock& block : blocks) block.visible = IsShown(block, show_service_button_non_order);
}

void SetDrawingOrder(FramePage& page) {
  page.drawing_order.clear();
  for (const LayoutBlock* block : DrawingOrderOf(page.blocks)) {
    page.drawing_order.push_back(static_cast<size_t>(block - page.blocks.data()));
  }
}

FramePage PrepareFramePage(const SessionState& session, const OrderDetails& details) {
  FramePage frame;
  frame.page = session.page;
  const LayoutPage& stored = StoredPage(session.layout, frame.page);
  frame.blocks = stored.blocks;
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
      ApplyHomeRules(frame.blocks, session.submit_state);
      break;
  }
  ApplyVisibleWhen(frame.blocks, session.config.show_service_button_non_order);
  SetDrawingOrder(frame);
  return frame;
}
