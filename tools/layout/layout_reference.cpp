#include "layout_reference.h"

#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "field_choices.h"
#include "frame/page_rules.h"
#include "layout/block_kind.h"
#include "layout/layout_fields.h"
#include "layout/layout_reader.h"
#include "render/templates.h"
#include "session/session_state.h"

namespace {

std::string Code(std::string_view text) { return "`" + std::string(text) + "`"; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A table cell: the pipe would end it.
std::string Cell(std::string text) {
  for (size_t at = text.find('|'); at != std::string::npos; at = text.find('|', at + 2))
    text.replace(at, 1, "\\|");
  return text;
}

template <typename Record>
std::string DefaultOf(const FieldOf<Record>& field, const Record& defaults) {
  switch (field.json) {
    case FieldJson::kString: {
      const std::string& text = defaults.*field.text;
      return text.empty() ? "empty" : Code(Quoted(text));
    }
    case FieldJson::kInt:
      return std::to_string(defaults.*field.number);
    case FieldJson::kNumber: {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(defaults.*field.real));
      return buffer;
    }
    case FieldJson::kBool:
      return "by type";
    case FieldJson::kStringList:
      return "empty";
  }
  return "";
}

template <typename Record>
std::string TypeOf(const FieldOf<Record>& field) {
  std::string type(JsonTypeWord(field.json));
  if (field.rule == FieldText::kHexColor) type = "colour `#rrggbb`";
  if (field.rule == FieldText::kFullColor) type = "colour `#rgb`, `#rrggbb`, `#rrggbbaa`, `transparent`";
  if (field.rule == FieldText::kChoice) {
    std::string names;
    for (std::string_view name : ChoiceNames(field.choices))
      names += (names.empty() ? "" : ", ") + Code(name);
    type = "one of " + names;
  }
  if (field.minimum != kNoMinimum && field.maximum != kNoMaximum) {
    type += ", " + std::to_string(field.minimum) + " to " + std::to_string(field.maximum);
  } else if (field.minimum != kNoMinimum) {
    type += ", at least " + std::to_string(field.minimum);
  }
  return type;
}

template <typename Record>
void FieldTable(std::string& out, std::span<const FieldOf<Record>> fields, const Record& defaults,
                uint32_t kinds = ~uint32_t{0}) {
  out += "| field | type | default | meaning |\n|---|---|---|---|\n";
  for (const FieldOf<Record>& field : fields) {
    if (!(field.kinds & kinds)) continue;
    out += "| " + Code(field.name) + " | " + Cell(TypeOf(field)) + " | " + Cell(DefaultOf(field, defaults)) +
           " | " + Cell(std::string(field.doc.en) + " · " + std::string(field.doc.zh)) + " |\n";
  }
  out += "\n";
}

// The fields an example of each kind shows besides its box.
std::string_view ExampleFields(BlockKind kind) {
  switch (kind) {
    case BlockKind::kText:
      return R"(, "content": "演示软件", "size": 16, "color": "#333333")";
    case BlockKind::kImage:
      return R"(, "src": "poster_1")";
    case BlockKind::kBorder:
      return R"(, "border": "#cccccc", "radius": 6)";
    case BlockKind::kBackground:
      return R"(, "bg": "#f3f6fb")";
    case BlockKind::kTable:
      return R"(, "header_text1": "项目", "header_text2": "内容")";
    case BlockKind::kButton:
      return R"(, "content": "立即购买", "bg": "#ff4500", "color": "#ffffff", "radius": 6)";
    case BlockKind::kInput:
      return R"(, "placeholder": "请输入手机号", "border": "#cccccc")";
    case BlockKind::kDropdown:
      return R"(, "bg": "#ffffff", "border": "#cccccc")";
    case BlockKind::kToast:
      return R"(, "content": "请输入正确的手机号", "bg": "#333333", "color": "#ffffff")";
    case BlockKind::kProgress:
      return R"(, "content": "正在查询订单…", "duration": 2)";
    case BlockKind::kNone:
      break;
  }
  return "";
}

// What the reader gives a block of `type` that names nothing else.
std::string LeftOutBox(std::string_view type) {
  const std::string text = "{\"type\": " + Quoted(type) + "}";
  JsonDoc object = ParseJson(text);
  const LayoutBlock block = ParseLayoutBlock(object.get(), {}, std::string());
  return std::to_string(block.w) + " × " + std::to_string(block.h) + ", `z_index` " +
         std::to_string(block.z_index) + (block.visible ? ", shown" : ", hidden unless `visible` is true");
}

void TypeSection(std::string& out, std::string_view type) {
  const BlockKind kind = TypeKindOf(type);
  const std::string kind_name(BlockKindName(kind));
  const FieldDoc doc = TypeDoc(type);
  out += "### " + Code(type) + "\n\n";
  out += std::string(doc.en) + " · " + std::string(doc.zh) + "\n\n";
  out += "- drawn as: " + Code(kind_name) + " (fields: [" + kind_name + "](#kind-" + kind_name + "))\n";
  const std::string_view page = TypePage(type);
  out += "- page: " + (page == "any" ? std::string("any") : Code(page)) + "\n";
  out += "- left out, the box and layer are: " + LeftOutBox(type) + "\n\n";
  const char* box = kind == BlockKind::kBackground ? R"("x": 0, "y": 0, "w": 900, "h": 600)"
                                                   : R"("x": 40, "y": 40, "w": 200, "h": 40)";
  out += "```json\n{\"type\": " + Quoted(type) + ", " + box + std::string(ExampleFields(kind)) + "}\n```\n\n";
}

void Templates(std::string& out) {
  const SessionState session;
  out +=
      "## Templates\n\n"
      "A `content` may hold names in double braces, such as `{{order_no}}`, which the page fills in when it "
      "is "
      "drawn; a name the page does not know is left out. The home page fills none.\n"
      "`content` 中可用双花括号写名称（如 `{{order_no}}`），绘制时由页面填入；首页不填任何名称。\n\n"
      "| page | names |\n|---|---|\n";
  const auto row = [&](std::string_view page, const TemplateVariables& variables) {
    std::string names;
    for (const auto& entry : variables)
      names += (names.empty() ? "" : ", ") + Code("{{" + entry.first + "}}");
    out += "| " + Code(page) + " | " + names + " |\n";
  };
  row("scan", ScanVariables(session, std::string()));
  row("order", OrderVariables(session, OrderDetails()));
  std::string prices;
  for (std::string_view name : PriceTemplateNames())
    prices += (prices.empty() ? "" : ", ") + Code("{{" + std::string(name) + "}}");
  out += "| discount modal texts | " + prices + " |\n\n";
}

template <typename Record>
void ModalPart(std::string& out, std::string_view name, std::span<const FieldOf<Record>> fields,
               const Record& defaults) {
  for (const ModalPartDoc& part : ModalPartDocs()) {
    if (part.name == name)
      out +=
          "### " + Code(name) + "\n\n" + std::string(part.doc.en) + " · " + std::string(part.doc.zh) + "\n\n";
  }
  FieldTable(out, fields, defaults);
}

void DiscountModalSection(std::string& out) {
  const DiscountModal modal;
  out +=
      "## The discount modal\n\n"
      "An entry of `\"type\": \"discount_modal\"` among a page's blocks defines a discount offer instead of "
      "a "
      "block; the scan page shows `first_discount_modal` and `second_discount_modal` when the buyer tries to "
      "close "
      "the window before paying. Every part is an object of its own; a part left out keeps its defaults, "
      "which "
      "differ by use (the defaults below are each part's own).\n"
      "`\"type\": \"discount_modal\"` 的条目定义优惠弹窗而不是块。\n\n";
  FieldTable(out, ModalEntryFields(), modal);
  ModalPart(out, "overlay", ModalOverlayFields(), modal.overlay);
  ModalPart(out, "modal_box", ModalBoxFields(), modal.box);
  ModalPart(out, "title", ModalTextFields(), modal.title);
  ModalPart(out, "subtitle", ModalTextFields(), modal.subtitle);
  ModalPart(out, "extra_tip", ModalTextFields(), modal.extra_tip);
  ModalPart(out, "price_row_original", ModalPriceRowFields(), modal.price_row_original);
  ModalPart(out, "price_row_new", ModalPriceRowFields(), modal.price_row_new);
  ModalPart(out, "primary_button", ModalButtonFields(), modal.primary_button);
  out += "Inside `on_click` (the accepting button's actions: ";
  for (std::string_view name : ChoiceNames(FieldChoices::kAcceptAction)) out += Code(name) + " ";
  out += "):\n\n";
  FieldTable(out, ModalClickFields(), modal.primary_button);
  ModalPart(out, "secondary_button", ModalButtonFields(), modal.secondary_button);
  out += "Inside `on_click` (the declining button's actions: ";
  for (std::string_view name : ChoiceNames(FieldChoices::kRejectAction)) out += Code(name) + " ";
  out += "):\n\n";
  FieldTable(out, ModalClickFields(), modal.secondary_button);
  ModalPart(out, "close_x_button", ModalButtonFields(), modal.close_x_button);
  ModalPart(out, "badge", ModalBadgeFields(), modal.badge);
  out +=
      "Example:\n\n```json\n"
      "{\"type\": \"discount_modal\", \"id\": \"first_discount_modal\",\n"
      " \"title\": {\"text\": \"限时优惠\"},\n"
      " \"primary_button\": {\"text\": \"立减 {{discount_amount}} 元\", \"on_click\": {\"action\": "
      "\"accept_discount\", "
      "\"discount_level\": 1}},\n"
      " \"badge\": {\"enabled\": 1}}\n```\n";
}

}  // namespace

std::string LayoutReferenceText() {
  std::string out =
      "# Layout reference\n\n"
      "<!-- Printed by `shopfront-layout reference` from the program's tables; do not edit by hand. -->\n\n"
      "The layout document is a JSON object with the pages `home`, `scan` and `order`, each an object with "
      "an array "
      "`blocks`; each entry is a block or a discount modal. Member names match without regard to ASCII case "
      "and the "
      "first occurrence counts; a value of another JSON type than its field's is ignored and the default is "
      "used "
      "(a number written as text is not read). `docs/layout.schema.json` is the same knowledge as a JSON "
      "Schema "
      "for editors; `shopfront-layout lint FILE` checks a file as the program reads it.\n\n"
      "布局文档是含 `home`、`scan`、`order` 三个页面的 JSON 对象，每个页面有 `blocks` 数组。\n\n"
      "## Block types\n\n| type | drawn as | page | meaning · 含义 |\n|---|---|---|---|\n";
  for (std::string_view type : DistinctTypeNames()) {
    const FieldDoc doc = TypeDoc(type);
    const std::string_view page = TypePage(type);
    out += "| " + Code(type) + " | " + Code(BlockKindName(TypeKindOf(type))) + " | " +
           (page == "any" ? std::string("any") : Code(page)) + " | " +
           Cell(std::string(doc.en) + " · " + std::string(doc.zh)) + " |\n";
  }
  out +=
      "\nA block with `render_as` is drawn as that kind whatever its type; without it, a type not listed "
      "here is "
      "not drawn.\n\n## Fields of each kind\n\n";
  for (BlockKind kind : kDrawnKinds) {
    const std::string name(BlockKindName(kind));
    const FieldDoc doc = KindDoc(kind);
    out += "<a id=\"kind-" + name + "\"></a>\n\n### " + name + "\n\n" + std::string(doc.en) + " · " +
           std::string(doc.zh) + "\n\n";
    FieldTable(out, BlockFields(), ParsedDefaults(), KindBit(kind));
  }
  out += "## Each block type\n\n";
  for (std::string_view type : DistinctTypeNames()) TypeSection(out, type);
  Templates(out);
  DiscountModalSection(out);
  return out;
}
