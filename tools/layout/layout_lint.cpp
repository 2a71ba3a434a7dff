#include "layout_lint.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/json.h"
#include "field_choices.h"
#include "frame/page_rules.h"
#include "gfx/colors.h"
#include "gfx/fixed_text_metrics.h"
#include "gfx/recording_surface.h"
#include "images/embedded_pictures.h"
#include "images/local_picture_path.h"
#include "images/remote_pictures.h"
#include "json_locator.h"
#include "layout/block_kind.h"
#include "layout/layout_fields.h"
#include "layout/layout_reader.h"
#include "purchase/action_names.h"
#include "purchase/discount_offer.h"
#include "render/resolved_block.h"
#include "render/templates.h"
#include "render/text_block.h"
#include "session/session_state.h"
#include "shop/product_config_reader.h"

namespace {

// The window's client area in DIPs, where the pages are drawn.
constexpr float kClientWidth = kDefaultSurfaceSize.width;
constexpr float kClientHeight = kDefaultSurfaceSize.height;

bool Contains(const std::vector<std::string_view>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// %g drops needless zeros, so 480.0 prints as "480" and 12.5 as "12.5".
std::string Number(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
  return buffer;
}

// The names between "{{" and the first "}}" after it, as the expanders take them.
std::vector<std::string> PlaceholdersOf(std::string_view text) {
  // Names are taken untrimmed, so "{{ x }}" gives " x ". An opening without an end stops the
  // search: "{{a}} {{b" gives only "a".
  std::vector<std::string> names;
  size_t pos = 0;
  while ((pos = text.find("{{", pos)) != std::string_view::npos) {
    const size_t end = text.find("}}", pos + 2);
    if (end == std::string_view::npos) break;
    names.emplace_back(text.substr(pos + 2, end - pos - 2));
    pos = end + 2;
  }
  return names;
}

// The views point into the map's own keys, so they hold only while the map lives and its entries
// stay.
std::vector<std::string_view> KeysOf(const TemplateVariables& variables) {
  std::vector<std::string_view> keys;
  for (const auto& entry : variables) keys.push_back(entry.first);
  return keys;
}

// The name doubles as the page's JSON pointer and as the key into the pointers the reader
// recorded.
struct PageInfo {
  const char* name;
  Page page;
  const LayoutPage* layout;
};

struct Box {
  float left, top, right, bottom;
};

// The sums are made in float, because x plus w could overflow as integers when a document gives
// huge numbers.
Box BoxOf(const LayoutBlock& block) {
  const float x = static_cast<float>(block.x);
  const float y = static_cast<float>(block.y);
  return Box{x, y, x + static_cast<float>(block.w), y + static_cast<float>(block.h)};
}

// Strict comparisons, so blocks that only share an edge do not overlap: one from 0 to 100 and one
// from 100 to 200 are apart.
bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class Checker {
 public:
  // The known placeholder names come from the functions that supply the page variables, run on an
  // empty session and order. Only the keys are used. A variable that such a function adds only
  // when it has a value would therefore be reported as unknown here.
  Checker(LayoutFindings& findings, const ProductConfig* config) : findings_(findings), config_(config) {
    const SessionState session;
    scan_names_ = ScanVariables(session, std::string());
    order_names_ = OrderVariables(session, OrderDetails());
  }

  void CheckDocument(const LayoutDocument& document) {
    const PageInfo pages[] = {{"/home", Page::kHome, &document.home},
                              {"/scan", Page::kScan, &document.scan},
                              {"/order", Page::kOrder, &document.order}};
    for (const PageInfo& page : pages) CheckPage(page);
  }

 private:
  // Falls back to the page's pointer when the reader recorded none for this block, so a finding
  // still has a place.
  std::string PointerOf(const PageInfo& page, size_t index) const {
    const auto found = findings_.block_pointers.find(page.name);
    if (found == findings_.block_pointers.end() || index >= found->second.size()) return page.name;
    return found->second[index];
  }

  void CheckPage(const PageInfo& page) {
    const std::vector<LayoutBlock>& blocks = page.layout->blocks;
    const bool order = page.page == Page::kOrder;
    if (blocks.empty() && findings_.block_pointers.count(page.name) &&
        page.layout->modals.empty()) {
      findings_.Warning(page.name, "the page has no blocks; it is drawn blank");
    }
    std::map<std::string, size_t> ids;
    std::vector<size_t> clickable;
    for (size_t i = 0; i < blocks.size(); ++i) {
      const LayoutBlock& block = blocks[i];
      const std::string at = PointerOf(page, i);
      CheckType(block, at);
      CheckAction(block, at);
      CheckFieldTexts(block, at);
      CheckFieldsOfKind(page, i, block, at);
      CheckTemplates(block, at, page.page);
      CheckPicture(block, at, page.page);
      CheckCondition(block, at);
      const BlockKind kind = BlockKindOf(block, order);
      if (kind == BlockKind::kNone) continue;
      if (!block.id.empty()) {
        const auto [earlier, fresh] = ids.emplace(block.id, i);
        if (!fresh) {
          findings_.Warning(PointerTo(at, "id"), "the id " + Quoted(block.id) + " is already used by " +
                                                     PointerOf(page, earlier->second) +
                                                     "; the program finds blocks by id");
        }
      }
      CheckBox(block, at, kind);
      CheckTextFit(block, at, kind);
      const BlockRole role = MeaningOf(block).role;
      if (block.visible && Drawable(block) &&
          (kind == BlockKind::kButton || kind == BlockKind::kInput || kind == BlockKind::kDropdown ||
           (order && kind == BlockKind::kText && (role == BlockRole::kPhoneText || role == BlockRole::kOrderNoText)))) {
        clickable.push_back(i);
      }
    }
    // Pairs of clickable blocks that overlap: a click there reaches only the upper one.
    const size_t limit = std::min<size_t>(clickable.size(), 2000);
    std::vector<bool> overlapping(limit);  // one finding a block at most
    for (size_t a = 0; a < limit; ++a) {
      for (size_t b = a + 1; b < limit; ++b) {
        if (overlapping[b]) continue;
        const LayoutBlock& first = blocks[clickable[a]];
        const LayoutBlock& second = blocks[clickable[b]];
        if (Overlap(BoxOf(first), BoxOf(second))) {
          findings_.Warning(PointerOf(page, clickable[b]),
                            "this clickable block overlaps the clickable block " + PointerOf(page, clickable[a]) +
                                "; a click there reaches only one of them");
          overlapping[b] = true;
        }
      }
    }
    CheckModals(page);
  }

  static bool Drawable(const LayoutBlock& block) { return HasDrawableSize(block, MeaningOf(block)); }

  void CheckType(const LayoutBlock& block, const std::string& at) {
    if (block.type.empty()) {
      findings_.Error(at, "the block has no \"type\"; it is not drawn");
      return;
    }
    // render_as goes before type: when it is given, the type's name is not judged, so a block gets
    // at most one finding here.
    if (!block.render_as.empty() && BlockKindFromName(block.render_as) == BlockKind::kNone) {
      findings_.Error(PointerTo(at, "render_as"), "unknown render_as " + Quoted(block.render_as) +
                                                      "; the block is not drawn" +
                                                      DidYouMean(block.render_as, KindNames()));
    }
    if (block.render_as.empty() && TypeKindOf(block.type) == BlockKind::kNone) {
      findings_.Error(PointerTo(at, "type"), "unknown block type " + Quoted(block.type) + "; the block is not drawn" +
                                                 DidYouMean(block.type, TypeNames()));
    }
  }

  void CheckAction(const LayoutBlock& block, const std::string& at) {
    if (!block.action.empty() && !Contains(kBlockActionNames, block.action)) {
      findings_.Warning(PointerTo(at, "action"), "unknown action " + Quoted(block.action) + "; ignored" +
                                                     DidYouMean(block.action, kBlockActionNames));
    }
    // Told only when a product is known, since its service_url stands in for a missing action_url.
    // For a layout alone nothing can be said.
    if (block.action == "open_url" && block.action_url.empty() && config_ && config_->service_url.empty()) {
      findings_.Error(PointerTo(at, "action"),
                      "\"open_url\" without \"action_url\", and the product has no service_url: the button opens nothing");
    }
  }

  void CheckColor(const std::string& value, const std::string& at, std::string_view field) {
    if (value.empty() || IsHexColorText(value)) return;
    findings_.Error(PointerTo(at, field), "the colour " + Quoted(value) + " is not of the form #rrggbb; " +
                                              "the program draws it as another colour (black by default)");
  }

  // A name the program compares with a few of its own (an alignment, a corner); the actions are
  // checked on their own, with what a click then does.
  void CheckChoice(const std::string& value, const std::string& at, std::string_view field, FieldChoices choices) {
    switch (choices) {
      case FieldChoices::kNone:
      case FieldChoices::kBlockAction:
      case FieldChoices::kKindName:
      case FieldChoices::kAcceptAction:
      case FieldChoices::kRejectAction:
      case FieldChoices::kOutsideAction:
        return;
      default:
        break;
    }
    const std::vector<std::string_view>& names = ChoiceNames(choices);
    if (value.empty() || Contains(names, value)) return;
    findings_.Warning(PointerTo(at, field), "unknown " + std::string(field) + " " + Quoted(value) +
                                                "; the program does not know it" + DidYouMean(value, names));
  }

  void CheckFieldTexts(const LayoutBlock& block, const std::string& at) {
    for (const BlockField& field : BlockFields()) {
      if (field.rule == FieldText::kHexColor) CheckColor(block.*field.text, at, field.name);
      if (field.rule == FieldText::kChoice) CheckChoice(block.*field.text, at, field.name, field.choices);
    }
  }

  // A field that the block's kind does not draw with: the program passes over it in silence.
  void CheckFieldsOfKind(const PageInfo& page, size_t index, const LayoutBlock& block, const std::string& at) {
    const BlockKind kind = MeaningOf(block).kind;
    if (kind == BlockKind::kNone) return;  // an unknown type or render_as, reported on its own
    const auto found = findings_.block_fields.find(page.name);
    if (found == findings_.block_fields.end() || index >= found->second.size()) return;
    const uint64_t taken = found->second[index];
    const std::span<const BlockField> fields = BlockFields();
    for (size_t i = 0; i < fields.size(); ++i) {
      if (!((taken >> i) & 1) || (fields[i].kinds & KindBit(kind))) continue;
      findings_.Warning(PointerTo(at, fields[i].name), "field " + Quoted(fields[i].name) + " is not read by a block drawn as " +
                                                           Quoted(BlockKindName(kind)) + "; ignored");
    }
  }

  void CheckTemplates(const LayoutBlock& block, const std::string& at, Page page) {
    const std::vector<std::string> names = PlaceholdersOf(block.content);
    if (names.empty()) return;
    // One finding is enough for the home page, so it names the first placeholder and leaves out
    // the rest.
    if (page == Page::kHome) {
      findings_.Warning(PointerTo(at, "content"),
                        "the home page fills no placeholders; {{" + names[0] + "}} is shown as written");
      return;
    }
    const TemplateVariables& known = page == Page::kScan ? scan_names_ : order_names_;
    for (const std::string& name : names) {
      // A name used twice is reported twice, as each occurrence is looked up by itself.
      if (known.count(name)) continue;
      findings_.Error(PointerTo(at, "content"), "unknown template name {{" + name + "}}; it is left out" +
                                                    DidYouMean(name, KeysOf(known)));
    }
  }

  void CheckPicture(const LayoutBlock& block, const std::string& at, Page page) {
    const BlockMeaning meaning = MeaningOf(block);
    if (KindOnPage(meaning, page == Page::kOrder) != BlockKind::kImage || block.src.empty()) return;
    const std::string& src = block.src;
    // Embedded pictures, addresses, the QR picture, the spinner and the names the page turns
    // into pictures of the program's own.
    if (PictureOf(block, meaning, page, true).source != PictureSource::kFile) return;
    if (meaning.role == BlockRole::kSpinner || meaning.role == BlockRole::kPayMethods) return;  // replaced by the rules
    std::vector<std::string_view> embedded;
    for (const EmbeddedPictureRow& row : kEmbeddedPictures) embedded.push_back(row.table_name);
    std::string message = "the picture " + Quoted(src) + " is neither embedded nor an http(s) address";
    // Any drive folder stands for the program's, which is only known on the buyer's computer.
    std::string file;
    if (!ResolvePicturePath("C:\\Program", src, &file)) {
      message += "; nothing is drawn";
    } else if (file == src) {
      message += "; the program looks for a file of that name on the buyer's computer";
    } else {
      message += "; the program looks for a file of that name in its own folder on the buyer's computer";
    }
    findings_.Warning(PointerTo(at, "src"), message + DidYouMean(src, embedded));
  }

  void CheckCondition(const LayoutBlock& block, const std::string& at) {
    if (block.visible_when.empty()) return;
    // Judged on a copy that is switched on, so that a block hidden by its own flag still has its
    // condition tested.
    LayoutBlock probe = block;
    probe.visible = true;
    // The condition is tried with the setting on and off. If it passes both ways it does not
    // depend on the setting, which is how an unknown condition shows itself. Otherwise the
    // product's real setting tells whether the block can appear.
    const bool when_on = PassesVisibleWhen(probe, true);
    const bool when_off = PassesVisibleWhen(probe, false);
    if (when_on && when_off) {
      findings_.Warning(PointerTo(at, "visible_when"), "the condition " + Quoted(block.visible_when) +
                                                           " is not one the program knows; it is always true" +
                                                           DidYouMean(block.visible_when, {"show_service_button_non_order"}));
    } else if (config_ && !PassesVisibleWhen(probe, config_->show_service_button_non_order)) {
      findings_.Warning(PointerTo(at, "visible_when"),
                        "the condition is never true for this product (html_settings.show_service_button_non_order "
                        "is off); the block is never shown");
    }
  }

  void CheckBox(const LayoutBlock& block, const std::string& at, BlockKind kind) {
    if (!Drawable(block)) {
      // A block that is switched off gets no warning about its size, as it would not be drawn
      // anyway.
      if (block.visible) findings_.Warning(at, "the block's w and h must be at least 1; it is not drawn");
      return;
    }
    const Box box = BoxOf(block);
    // Touching the edge from outside counts as outside: x = -50 with w = 50 gives right = 0, and
    // nothing of it is seen. This is an error, while a block that is merely cut off gets a
    // warning, and a background may reach over the edges without one.
    if (box.right <= 0 || box.bottom <= 0 || box.left >= kClientWidth || box.top >= kClientHeight) {
      findings_.Error(at, "the block lies wholly outside the window (" + Number(kClientWidth) + " x " +
                              Number(kClientHeight) + "); it is never seen");
    } else if (kind != BlockKind::kBackground &&
               (box.left < 0 || box.top < 0 || box.right > kClientWidth || box.bottom > kClientHeight)) {
      findings_.Warning(at, "the block lies partly outside the window (" + Number(kClientWidth) + " x " +
                                Number(kClientHeight) + "); it is cut off");
    }
  }

  void CheckTextFit(const LayoutBlock& block, const std::string& at, BlockKind kind) {
    if (kind != BlockKind::kText && kind != BlockKind::kButton) return;
    if (block.content.empty() || !Drawable(block) || block.size < 1) return;
    // Placeholders are measured as empty: their values can only make the text longer.
    const std::string text = ExpandTemplate(TemplateVariables(), block.content);
    // The format comes from the function for text blocks, for buttons too, and the block's width
    // sets where lines wrap; so only the height can come out too large.
    const TextFormat format = TextBlockFormat(block);
    const TextExtent extent = MeasureFixedText(text, format, static_cast<float>(block.w));
    // Half a unit of tolerance absorbs rounding: a box 20 high takes text of 20.5, while 20.6 is
    // reported as needing 21.
    if (extent.height > static_cast<float>(block.h) + 0.5f) {
      findings_.Warning(PointerTo(at, "content"),
                        "the text does not fit its box at size " + std::to_string(block.size) + ": it needs " +
                            Number(std::ceil(extent.height)) + " high in " + std::to_string(block.w) + " wide, the box is " +
                            std::to_string(block.h) + " high");
    }
  }

  void CheckModalColor(const std::string& value, const std::string& at) {
    // Unlike CheckColor, this makes no exception for an empty value; it is judged by the same
    // parser as the others.
    if (IsFullColorText(value)) return;
    findings_.Error(at, "the colour " + Quoted(value) + " does not parse (#rgb, #rrggbb, #rrggbbaa or transparent); " +
                            "it is drawn transparent");
  }

  // The colours, names and numbers of a modal part, by the table of its fields.
  template <typename Record>
  void CheckModalFields(const Record& record, std::span<const FieldOf<Record>> fields, const std::string& at) {
    for (const FieldOf<Record>& field : fields) {
      if (field.rule == FieldText::kFullColor) CheckModalColor(record.*field.text, PointerTo(at, field.name));
      if (field.rule == FieldText::kChoice) CheckChoice(record.*field.text, at, field.name, field.choices);
      if (field.json == FieldJson::kInt) CheckRange(record.*field.number, field, at);
    }
  }

  template <typename Record>
  void CheckRange(int32_t value, const FieldOf<Record>& field, const std::string& at) {
    if (value >= field.minimum && value <= field.maximum) return;
    const std::string range = field.maximum == kNoMaximum ? "at least " + std::to_string(field.minimum)
                                                          : "from " + std::to_string(field.minimum) + " to " +
                                                                std::to_string(field.maximum);
    findings_.Error(PointerTo(at, field.name),
                    "field " + Quoted(field.name) + " is " + std::to_string(value) + "; it must be " + range);
  }

  void CheckModalText(const std::string& text, const std::string& at) {
    for (const std::string& name : PlaceholdersOf(text)) {
      const std::string placeholder = "{{" + name + "}}";
      if (ExpandPriceTemplate(placeholder, PriceValues()) != placeholder) continue;
      findings_.Error(at, "unknown template name " + placeholder + "; it is shown as written" +
                              DidYouMean(name, PriceTemplateNames()));
    }
  }

  void CheckTextStyle(const ModalTextStyle& style, const std::string& at) {
    CheckModalFields(style, ModalTextFields(), at);
    if (style.enabled == 0) return;
    CheckModalText(style.text, PointerTo(at, "text"));
  }

  void CheckPriceRow(const ModalPriceRow& row, const std::string& at) {
    CheckModalFields(row, ModalPriceRowFields(), at);
    if (row.enabled == 0) return;
    CheckModalText(row.label_text, PointerTo(at, "label_text"));
    CheckModalText(row.value_template, PointerTo(at, "value_template"));
  }

  void CheckButton(const ModalButtonStyle& button, const std::string& at, const std::vector<std::string_view>* actions,
                   int32_t inner_width) {
    CheckModalFields(button, ModalButtonFields(), at);
    CheckModalFields(button, ModalClickFields(), PointerTo(at, "on_click"));
    if (button.enabled == 0) return;
    CheckModalText(button.text, PointerTo(at, "text"));
    if (actions && !Contains(*actions, button.action)) {
      findings_.Error(PointerTo(PointerTo(at, "on_click"), "action"),
                      "unknown action " + Quoted(button.action) + "; the button does nothing" +
                          DidYouMean(button.action, *actions));
    }
    if (button.width > inner_width) {
      findings_.Error(PointerTo(at, "width"), "the button is " + std::to_string(button.width) +
                                                  " wide, wider than the modal's inside (" + std::to_string(inner_width) + ")");
    }
  }

  void CheckModals(const PageInfo& page) {
    const auto pointers = findings_.modal_pointers.find(page.name);
    for (const auto& [id, modal] : page.layout->modals) {
      std::string at = page.name;
      if (pointers != findings_.modal_pointers.end()) {
        const auto found = pointers->second.find(id);
        if (found != pointers->second.end()) at = found->second;
      }
      if (page.page != Page::kScan) {
        findings_.Warning(at, "discount modals are shown on the scan page only; this one never is");
      } else if (id != kFirstDiscountModalId && id != kSecondDiscountModalId) {
        findings_.Warning(PointerTo(at, "id"), "the program shows only \"first_discount_modal\" and "
                                               "\"second_discount_modal\"; " + Quoted(id) + " is never shown" +
                                                   DidYouMean(id, {kFirstDiscountModalId, kSecondDiscountModalId}));
      }
      const std::string box = PointerTo(at, "modal_box");
      const ModalBox& b = modal.box;
      if (b.width > kClientWidth) {
        findings_.Error(PointerTo(box, "width"), "the modal is " + std::to_string(b.width) + " wide, wider than the window (" +
                                                     Number(kClientWidth) + ")");
      }
      if (b.height > kClientHeight) {
        findings_.Error(PointerTo(box, "height"), "the modal is " + std::to_string(b.height) + " high, higher than the window (" +
                                                      Number(kClientHeight) + ")");
      }
      const int64_t inner = int64_t{b.width} - b.padding_left - b.padding_right;
      if (b.width >= 1 && inner < 1) {
        findings_.Error(box, "the paddings leave no room inside the modal");
      }
      if (b.height > 0 && int64_t{b.height} - b.padding_top - b.padding_bottom < 1) {
        findings_.Error(box, "the paddings leave no room inside the modal");
      }
      CheckModalFields(b, ModalBoxFields(), box);
      const std::string overlay = PointerTo(at, "overlay");
      CheckModalFields(modal.overlay, ModalOverlayFields(), overlay);
      if (!Contains(kOutsideActionNames, modal.overlay.click_outside_action)) {
        findings_.Error(PointerTo(overlay, "click_outside_action"),
                        "unknown action " + Quoted(modal.overlay.click_outside_action) + "; a click outside does nothing" +
                            DidYouMean(modal.overlay.click_outside_action, kOutsideActionNames));
      }
      CheckTextStyle(modal.title, PointerTo(at, "title"));
      CheckTextStyle(modal.subtitle, PointerTo(at, "subtitle"));
      CheckTextStyle(modal.extra_tip, PointerTo(at, "extra_tip"));
      CheckPriceRow(modal.price_row_original, PointerTo(at, "price_row_original"));
      CheckPriceRow(modal.price_row_new, PointerTo(at, "price_row_new"));
      const int32_t inner_width = static_cast<int32_t>(std::clamp<int64_t>(inner, 0, INT32_MAX));
      CheckButton(modal.primary_button, PointerTo(at, "primary_button"), &kAcceptActionNames, inner_width);
      CheckButton(modal.secondary_button, PointerTo(at, "secondary_button"), &kRejectActionNames, inner_width);
      CheckButton(modal.close_x_button, PointerTo(at, "close_x_button"), nullptr, inner_width);
      const std::string badge = PointerTo(at, "badge");
      CheckModalFields(modal.badge, ModalBadgeFields(), badge);
    }
  }

  LayoutFindings& findings_;
  const ProductConfig* config_;
  TemplateVariables scan_names_;
  TemplateVariables order_names_;
};

// The product reply: what the start-up load reads, with what it would need and not find.
const char* ReadReply(const cJSON* data, const std::string& data_at, ProductConfig& config, LayoutFindings& findings,
                      std::string& layout_at) {
  // Without an object nothing further can be read, so this ends the check. The later gaps in the
  // data are reported and the reading goes on, to show as many mistakes as possible in one run.
  if (!cJSON_IsObject(data)) {
    findings.Error(data_at, "\"data\" must be an object, found " + std::string(JsonTypeName(data)) +
                                "; the program stops with a parse error");
    return nullptr;
  }
  const cJSON* product = JsonMember(data, "product");
  if (!cJSON_IsObject(product)) {
    findings.Error(data_at, "no \"product\" object: the product has no name, texts or discounts");
  } else {
    ReadProductFields(product, config);
    // Pointers are built from the names as the document spells them, which the parsed nodes carry,
    // and not from the names looked up.
    const std::string product_at = PointerTo(data_at, product->string);
    for (const char* name : {"discount_amount_1", "discount_amount_2"}) {
      const cJSON* amount = JsonMember(product, name);
      // A leading number of 0 is an error only when the text also holds a digit from 1 to 9:
      // "0.00" is a plain zero and passes, while "x5" was meant as an amount and would be lost.
      if (cJSON_IsString(amount) && amount->valuestring && amount->valuestring[0] &&
          LeadingDecimalNumber(amount->valuestring) == 0 && std::string(amount->valuestring).find_first_of("123456789") != std::string::npos) {
        findings.Error(PointerTo(product_at, amount->string), "the amount " + Quoted(amount->valuestring) +
                                                                  " does not parse as a number; it counts as 0");
      } else if (amount && !cJSON_IsString(amount) && !cJSON_IsNumber(amount)) {
        findings.Error(PointerTo(product_at, amount->string), "the amount must be a number, found " +
                                                                  std::string(JsonTypeName(amount)) + "; it counts as 0");
      }
    }
  }
  const cJSON* versions = JsonMember(data, "versions");
  if (!cJSON_IsArray(versions)) {
    findings.Error(data_at, "no \"versions\" array: the buyer has no version to choose and cannot buy");
  } else {
    const std::string versions_at = PointerTo(data_at, versions->string);
    size_t position = 0;
    // The position counts the elements that are left out too, so the pointer keeps matching the
    // index in the array.
    for (const cJSON* element = versions->child; element; element = element->next, ++position) {
      const std::string at = PointerTo(versions_at, position);
      const cJSON* id = JsonMember(element, "id");
      const cJSON* name = JsonMember(element, "name");
      if (!cJSON_IsNumber(id)) findings.Error(at, "a version needs a numeric \"id\"; this one is left out");
      if (!cJSON_IsString(name)) findings.Error(at, "a version needs a string \"name\"; this one is left out");
      // A price given as text is judged by its leading number, so "0" is reported; one given as a
      // JSON number is not looked at further.
      const cJSON* price = JsonMember(element, "price");
      if (!cJSON_IsString(price) && !cJSON_IsNumber(price)) {
        findings.Error(at, "the version has no \"price\" (a string or a number); it is sold without a price");
      } else if (cJSON_IsString(price) && !(LeadingDecimalNumber(price->valuestring ? price->valuestring : "") > 0)) {
        findings.Error(PointerTo(at, price->string), "the price " + Quoted(price->valuestring ? price->valuestring : "") +
                                                         " is not a positive number; no discount can be offered");
      }
    }
    // The reader drops unusable elements, so the list may be empty although the array is not. The
    // names are collected because LintText passes them to the layout reader.
    config.versions = ReadVersions(versions);
    for (const VersionOption& option : config.versions) config.version_names.push_back(option.name);
    if (config.versions.empty()) findings.Error(versions_at, "no usable version: the buyer cannot buy");
  }
  if (const cJSON* html_settings = JsonMember(data, "html_settings")) ReadHtmlSettings(html_settings, config);
  const cJSON* pay_config = JsonMember(data, "pay_config");
  if (!cJSON_IsObject(pay_config)) {
    findings.Error(data_at, "no \"pay_config\" object: no payment channel is enabled");
  } else {
    ReadPayConfig(pay_config, config);
    const std::string pay_at = PointerTo(data_at, pay_config->string);
    // The settings must be read into the config before this, as the choice is made from it. An
    // empty answer means that no channel is enabled, and a default channel is then not judged.
    if (ChoosePayChannel(config).empty()) {
      findings.Error(pay_at, "no payment channel is enabled (wechat_enabled or alipay_enabled must be the number 1)");
    } else if (!config.default_channel.empty() && config.default_channel != ChoosePayChannel(config)) {
      findings.Warning(PointerTo(pay_at, "default_channel"),
                       "the default channel " + Quoted(config.default_channel) + " is not an enabled channel; " +
                           Quoted(ChoosePayChannel(config)) + " is used" +
                           DidYouMean(config.default_channel, {"wechat", "alipay"}));
    }
  }
  // The layout text: the product's own, else the one beside it in "data" (as the start-up load).
  const cJSON* layout = JsonMember(product, "exe_layout");
  // The place is set together with the text it belongs to, because the caller needs it to find
  // this very string in the reply. A member of another type in the product does not count, and the
  // one in "data" is tried.
  if (cJSON_IsString(layout)) {
    layout_at = PointerTo(PointerTo(data_at, product->string), layout->string);
  } else {
    layout = JsonMember(data, "exe_layout");
    if (cJSON_IsString(layout)) layout_at = PointerTo(data_at, layout->string);
  }
  if (!cJSON_IsString(layout) || !layout->valuestring) {
    findings.Error(data_at, "no \"exe_layout\" string in \"product\" or \"data\": the program stops at start-up");
    return nullptr;
  }
  // Points into the parsed reply, so it is valid only as long as the caller keeps that document.
  return layout->valuestring;
}

void Place(std::string_view text, const std::vector<LayoutFinding>& items, LintResult& result,
           std::string_view outer = {}, size_t literal = 0) {
  // One locator serves the whole list, so containers shared by several pointers are scanned once.
  JsonLocator locator(text);
  std::vector<size_t> offsets;
  offsets.reserve(items.size());
  for (const LayoutFinding& item : items) offsets.push_back(locator.Locate(item.pointer));
  // Without an outer text the offsets are positions in the file itself. With one, the text is a
  // decoded string inside it, and the offsets first go back through the escapes of the literal. A
  // layout written as one long string thus has its findings on one line, told apart by their
  // columns.
  const std::vector<TextPosition> positions =
      outer.empty() ? PositionsOf(text, offsets) : PositionsOf(outer, RawOffsetsInString(outer, literal, offsets));
  // Offsets and positions stand in the order of the items, which is why one index serves them all.
  for (size_t i = 0; i < items.size(); ++i) {
    LintFinding finding;
    finding.severity = items[i].severity;
    finding.pointer = items[i].pointer;
    finding.message = items[i].message;
    finding.line = positions[i].line;
    finding.column = positions[i].column;
    (finding.severity == FindingSeverity::kError ? result.errors : result.warnings)++;
    result.findings.push_back(std::move(finding));
  }
}

// The page a page pointer names; the reader finds page members without regard to ASCII case.
const LayoutPage* PageAt(const LayoutDocument& document, const std::string& pointer, std::string& name) {
  std::string lower;
  for (char c : pointer) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  // Set even when no page matches, and in lower case: "/Home" becomes "/home", so the results name
  // a page in one way whatever the document's spelling.
  name = lower;
  if (lower == "/home") return &document.home;
  if (lower == "/scan") return &document.scan;
  if (lower == "/order") return &document.order;
  return nullptr;
}

void KeepPlaces(const LayoutDocument& document, const LayoutFindings& findings, LintResult& result) {
  std::string name;
  for (const auto& [pointer, blocks] : findings.block_pointers) {
    const LayoutPage* page = PageAt(document, pointer, name);
    if (!page) continue;
    // The reader's pointers and the page's blocks go together by index; both lengths are tested,
    // so a difference between them is not read past.
    for (size_t i = 0; i < page->blocks.size() && i < blocks.size(); ++i) {
      const LayoutBlock& block = page->blocks[i];
      result.blocks.push_back(LintedBlock{name, blocks[i], block.x, block.y, block.w, block.h});
    }
  }
  for (const auto& [pointer, modals] : findings.modal_pointers) {
    if (!PageAt(document, pointer, name)) continue;
    for (const auto& [id, at] : modals) result.modals.push_back(LintedModal{name, id, at});
  }
}

void SortByPosition(LintResult& result) {
  // A stable sort, so findings at the same line and column keep the order in which they were made.
  std::stable_sort(result.findings.begin(), result.findings.end(), [](const LintFinding& a, const LintFinding& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    // Read as unsigned, since bytes from 0x80 up would be negative in a signed char and pass for
    // control characters. They are copied as they are, so UTF-8 stays readable.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
      out += buffer;
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

LintResult LintText(std::string_view text) {
  LintResult result;
  JsonDoc root = ParseJson(text);
  // A root with "home" is a layout even if it also has a "data" member. Text that does not parse
  // has no data either and goes the way of a layout, where the reader gets it.
  const cJSON* data = cJSON_IsObject(root.get()) && !JsonMember(root.get(), "home") ? JsonMember(root.get(), "data")
                                                                                     : nullptr;
  if (!data) {
    LayoutFindings findings;
    const LayoutDocument document = ParseLayoutDocument(text, {}, std::string(), &findings);
    // No product is known here, hence the null config.
    Checker(findings, nullptr).CheckDocument(document);
    Place(text, findings.items, result);
    KeepPlaces(document, findings, result);
    SortByPosition(result);
    return result;
  }
  result.is_reply = true;
  LayoutFindings reply_findings;
  ProductConfig config;
  std::string layout_at;
  const char* layout = ReadReply(data, PointerTo("", data->string), config, reply_findings, layout_at);
  // Placed before the early return, so a reply without a layout still reports its other mistakes.
  Place(text, reply_findings.items, result);
  if (!layout) return result;
  // A list of its own, because these pointers start at the root of the layout and not at that of
  // the reply. Mixed with the others they would be looked up in the wrong text.
  LayoutFindings findings;
  const std::string_view layout_text(layout);
  // The versions and the service address read from the reply go into the reading of the layout, so
  // ReadReply has to run first.
  const LayoutDocument document = ParseLayoutDocument(layout_text, config.version_names, config.service_url, &findings);
  Checker(findings, &config).CheckDocument(document);
  // The value is asked for and not the member name, since the mapping has to start at the opening
  // quote of the layout string.
  Place(layout_text, findings.items, result, text, LocatePointer(text, layout_at, true));
  KeepPlaces(document, findings, result);
  // Sorts both lists together, as by now their positions all refer to the reply's text.
  SortByPosition(result);
  return result;
}

std::string FormatFinding(const std::string& file, const LintFinding& finding) {
  // Gives lines such as "a.json:3:7: warning: the text [/home]", with the pointer last in
  // brackets.
  return file + ":" + std::to_string(finding.line) + ":" + std::to_string(finding.column) + ": " +
         (finding.severity == FindingSeverity::kError ? "error" : "warning") + ": " + finding.message + " [" +
         finding.pointer + "]";
}

std::string FindingsAsJson(const std::string& file, const LintResult& result) {
  std::string out = "{\"file\": ";
  AppendJsonString(out, file);
  out += ", \"reply\": ";
  out += result.is_reply ? "true" : "false";
  out += ", \"errors\": " + std::to_string(result.errors) + ", \"warnings\": " + std::to_string(result.warnings) +
         ", \"findings\": [";
  for (size_t i = 0; i < result.findings.size(); ++i) {
    const LintFinding& f = result.findings[i];
    // The comma goes before each finding but the first, so none is left hanging at the end, and
    // each finding starts its own line.
    out += i ? ",\n  " : "\n  ";
    out += "{\"severity\": ";
    out += f.severity == FindingSeverity::kError ? "\"error\"" : "\"warning\"";
    out += ", \"line\": " + std::to_string(f.line) + ", \"column\": " + std::to_string(f.column) + ", \"pointer\": ";
    AppendJsonString(out, f.pointer);
    out += ", \"message\": ";
    AppendJsonString(out, f.message);
    out += "}";
  }
  // An empty list closes on the same line as "[]"; otherwise the bracket gets its own line.
  out += result.findings.empty() ? "]}\n" : "\n]}\n";
  return out;
}
