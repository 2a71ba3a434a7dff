#include "render/resolved_block.h"

#include <utility>

#include "gfx/colors.h"
#include "images/embedded_pictures.h"
#include "images/remote_pictures.h"
#include "images/runtime_pictures.h"
#include "render/block_box.h"

namespace {

// The layout's own names for pictures the program draws itself.
constexpr std::string_view kSpinnerName = "__spinner__";
constexpr std::string_view kQrCodeName = "qrcode";               // the scan page's QR code
constexpr std::string_view kSuccessMarkName = "dui_png";         // the embedded success mark
constexpr std::string_view kSuccessMarkFiles[] = {"dui.png", "/dui.png", ""};

BlockPicture Named(PictureSource source, std::string_view name) { return BlockPicture{source, std::string(name)}; }

BlockPicture PictureNamed(std::string_view src) {
  if (src.empty()) return {};
  if (src == kRuntimeQrPicture) return Named(PictureSource::kRuntimeQr, src);
  if (src == kSpinnerName) return Named(PictureSource::kSpinner, {});
  if (FindEmbeddedPictureRow(src)) return Named(PictureSource::kEmbedded, src);
  if (IsRemotePictureAddress(src)) return Named(PictureSource::kAddress, src);
  return Named(PictureSource::kFile, src);
}

bool IsSuccessMarkFile(std::string_view src) {
  for (std::string_view name : kSuccessMarkFiles) {
    if (src == name) return true;
  }
  return false;
}

std::optional<BlockTarget> TargetOf(const LayoutBlock& block, const BlockMeaning& meaning, BlockKind kind,
                                    Page page) {
  const bool on_order_page = page == Page::kOrder;
  if (on_order_page && meaning.order_panel == OrderPanelRole::kPanel) return std::nullopt;
  // The order page's own buttons are drawn by the panel, but where the layout puts one it still
  // stands for its action (the card copy has no button in the panel).
  if (on_order_page && meaning.order_panel == OrderPanelRole::kDrawnByPanel) {
    if (meaning.type_kind != BlockKind::kButton) return std::nullopt;
    kind = BlockKind::kButton;
  }
  // The payment method selector records its channels itself.
  if (meaning.role == BlockRole::kPayMethods && kind != BlockKind::kText) return std::nullopt;
  switch (kind) {
    case BlockKind::kButton: {
      const ClickAction action = ButtonActionOf(meaning, page);
      return BlockTarget{action, action == ClickAction::kOpenLink ? block.action_url : block.id};
    }
    case BlockKind::kInput:
      return BlockTarget{ClickAction::kFocusInput, BlockKeyOf(block)};
    case BlockKind::kDropdown:
      return BlockTarget{ClickAction::kToggleDropdown, block.id};
    case BlockKind::kText:
      // The order page's phone and order-number texts copy on a double click; a block without an
      // id is keyed by its type, so that it still needs two clicks.
      if (!on_order_page) return std::nullopt;
      if (meaning.role == BlockRole::kPhoneText) return BlockTarget{ClickAction::kCopyPhone, BlockKeyOf(block)};
      if (meaning.role == BlockRole::kOrderNoText) return BlockTarget{ClickAction::kCopyOrderNo, BlockKeyOf(block)};
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

BlockColor ReadBlockColor(std::string_view text) {
  BlockColor color;
  color.given = !text.empty();
  color.hex = color.given && text[0] == '#';
  color.rgb = ParseHexColor(text, 100);
  return color;
}

Color ColorAt(const BlockColor& color, int32_t opacity_percent) {
  if (!color.hex) return color.rgb;
  Color at = color.rgb;
  at.a = static_cast<float>(opacity_percent) / 100.0f;
  return at;
}

Color ColorOr(const BlockColor& color, Color fallback) { return color.given ? ColorAt(color, 100) : fallback; }

BlockColors ReadBlockColors(const LayoutBlock& block) {
  BlockColors colors;
  colors.bg = ReadBlockColor(block.bg);
  colors.color = ReadBlockColor(block.color);
  colors.border = ReadBlockColor(block.border);
  colors.border_color = ReadBlockColor(block.border_color);
  colors.header_bg = ReadBlockColor(block.header_bg);
  colors.header_color = ReadBlockColor(block.header_color);
  colors.cell_color = ReadBlockColor(block.cell_color);
  colors.progress_bg = ReadBlockColor(block.progress_bg);
  colors.progress_color = ReadBlockColor(block.progress_color);
  colors.option_bg = ReadBlockColor(block.option_bg);
  return colors;
}

std::string BlockKeyOf(const LayoutBlock& block) { return block.id.empty() ? block.type : block.id; }

ClickAction ButtonActionOf(const BlockMeaning& meaning, Page page) {
  const ClickAction own = meaning.type_action;
  if (page == Page::kOrder && IsOrderAction(own)) return own;
  if (meaning.opens_link || own == ClickAction::kOpenLink) return ClickAction::kOpenLink;
  if (page == Page::kScan && own == ClickAction::kPlainButton) return ClickAction::kBackHome;
  if (meaning.activates || own == ClickAction::kSubmit) return ClickAction::kSubmit;
  return ClickAction::kPlainButton;
}

BlockPicture PictureOf(const LayoutBlock& block, const BlockMeaning& meaning, Page page, bool qr_available) {
  switch (page) {
    case Page::kScan:
      if (meaning.role == BlockRole::kSpinner) return Named(PictureSource::kSpinner, {});
      if (meaning.role == BlockRole::kPayMethods) return {};  // the selector draws its own icons
      if (block.src == kQrCodeName || (meaning.role == BlockRole::kQrCode && block.src.empty())) {
        return qr_available ? Named(PictureSource::kRuntimeQr, kRuntimeQrPicture) : BlockPicture{};
      }
      break;
    case Page::kOrder:
      if (meaning.role == BlockRole::kSuccessMark && IsSuccessMarkFile(block.src)) {
        return Named(PictureSource::kEmbedded, kSuccessMarkName);
      }
      break;
    case Page::kHome:
      break;
  }
  return PictureNamed(block.src);
}

ResolvedBlock ResolveBlock(LayoutBlock block, Page page, bool qr_available) {
  ResolvedBlock resolved;
  resolved.meaning = MeaningOf(block);
  const BlockMeaning& meaning = resolved.meaning;
  resolved.kind = KindOnPage(meaning, page == Page::kOrder);
  resolved.order_panel = page == Page::kOrder && meaning.order_panel == OrderPanelRole::kPanel;
  resolved.target = TargetOf(block, meaning, resolved.kind, page);
  resolved.picture = PictureOf(block, meaning, page, qr_available);
  resolved.colors = ReadBlockColors(block);
  resolved.text = block.content;
  resolved.block = std::move(block);
  return resolved;
}

namespace {

// What a reader calls a button that shows no text: what it does.
const char* UnlabelledButtonName(const ResolvedBlock& resolved) {
  if (resolved.meaning.role == BlockRole::kServiceButton) return "客服";
  switch (resolved.target->action) {
    case ClickAction::kSubmit:
      return "购买";
    case ClickAction::kOpenLink:
    case ClickAction::kServiceOpen:
      return "客服";
    case ClickAction::kBackHome:
      return "返回";
    case ClickAction::kDownload:
      return "下载";
    case ClickAction::kCopyService:
      return "复制客服链接";
    case ClickAction::kCopyDownload:
      return "复制下载链接";
    case ClickAction::kCopyCard:
      return "复制卡密";
    default:
      return "按钮";
  }
}

std::string ReaderNameOf(const ResolvedBlock& resolved) {
  const LayoutBlock& block = resolved.block;
  switch (resolved.kind) {
    case BlockKind::kInput:
      if (!block.placeholder.empty()) return block.placeholder;
      return resolved.meaning.phone_field ? "手机号" : "输入框";
    case BlockKind::kDropdown:
      if (!block.placeholder.empty()) return block.placeholder;
      return DefaultsOf(block).version_options ? "版本" : "选项";
    default:
      return resolved.text.empty() ? UnlabelledButtonName(resolved) : resolved.text;
  }
}

// Whether the frame has an object already that does what a click on `rect` does: the order
// panel's own button drawn where a button block of the order page lies.
bool ReadElsewhere(const HitList& hits, const RectF& rect, ClickAction action) {
  for (const AccessibleObject& object : hits.accessible_tree.objects) {
    if (object.target < 0 || !(object.rect == rect)) continue;
    if (hits.targets[static_cast<size_t>(object.target)].action == action) return true;
  }
  return false;
}

}  // namespace

void RecordBlockTarget(HitList& hits, const ResolvedBlock& resolved) {
  if (!resolved.target) return;
  const RectF rect = RectOf(BoxOf(resolved.block));
  const ClickAction action = resolved.target->action;
  // The phone and order-number texts copy on a double click; a reader reads them as texts. A
  // block the order panel draws in its place is read there.
  if (VerbOf(action) == ActionVerb::kNone || ReadElsewhere(hits, rect, action)) {
    AddTarget(hits, rect, action, resolved.target->payload);
    return;
  }
  std::vector<AccessibleObject>& objects = hits.accessible_tree.objects;
  std::string name = ReaderNameOf(resolved);
  // A text drawn as the label of a button that draws none is read as the button's name.
  if (!objects.empty() && objects.back().role == AccessRole::kStaticText && objects.back().rect == rect &&
      objects.back().parent == hits.accessible_parent) {
    if (resolved.text.empty()) name = objects.back().name;
    objects.pop_back();
  }
  AddReadableTarget(hits, rect, action, resolved.target->payload, std::move(name));
}
