#include "layout_schema.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include <cJSON.h>

#include "field_choices.h"
#include "layout/block_kind.h"
#include "layout/layout_fields.h"
#include "layout/layout_findings.h"

namespace {

// Block colours: "#rrggbb" or nothing (IsHexColorText); modal colours: ParseColor's grammar
// (IsFullColorText).
constexpr char kHexColourPattern[] = "^(#[0-9A-Fa-f]{6})?$";
constexpr char kFullColourPattern[] = "^(transparent|#?([0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8}))?$";

cJSON* String(std::string_view text) { return cJSON_CreateString(std::string(text).c_str()); }

void Put(cJSON* object, std::string_view name, cJSON* value) {
  cJSON_AddItemToObject(object, std::string(name).c_str(), value);
}

void PutString(cJSON* object, std::string_view name, std::string_view text) {
  Put(object, name, String(text));
}

cJSON* Ref(std::string_view def) {
  cJSON* ref = cJSON_CreateObject();
  PutString(ref, "$ref", "#/$defs/" + std::string(def));
  return ref;
}

cJSON* Names(const std::vector<std::string_view>& names) {
  cJSON* array = cJSON_CreateArray();
  for (std::string_view name : names) cJSON_AddItemToArray(array, String(name));
  return array;
}

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// The description of a field, with the name of the same object that the lint's "did you mean"
// takes it for after a slip ("offset_x" for "offset_y"); not for one-letter names, nor for a name
// that merely goes on ("bg_color" and "bg_color_hover").
template <typename Record>
std::string FieldDescription(const FieldOf<Record>& field, const std::vector<std::string_view>& names) {
  std::string text = Bilingual(field.doc);
  if (field.name.size() < 3) return text;
  std::vector<std::string_view> others;
  for (std::string_view name : names) {
    if (name != field.name && !StartsWith(name, field.name) && !StartsWith(field.name, name))
      others.push_back(name);
  }
  const std::string near = NearestName(field.name, others);
  if (!near.empty()) text += " (not to be confused with \"" + near + "\" · 勿与 \"" + near + "\" 混淆)";
  return text;
}

template <typename Record>
cJSON* FieldSchema(const FieldOf<Record>& field, const std::vector<std::string_view>& names,
                   FieldChoices choices = FieldChoices::kNone) {
  cJSON* schema = cJSON_CreateObject();
  PutString(schema, "description", FieldDescription(field, names));
  if (choices == FieldChoices::kNone && field.rule == FieldText::kChoice) choices = field.choices;
  switch (field.json) {
    case FieldJson::kString:
      PutString(schema, "type", "string");
      if (field.rule == FieldText::kHexColor) PutString(schema, "pattern", kHexColourPattern);
      if (field.rule == FieldText::kFullColor) PutString(schema, "pattern", kFullColourPattern);
      if (choices != FieldChoices::kNone) Put(schema, "enum", Names(ChoiceNames(choices)));
      break;
    case FieldJson::kInt:
      PutString(schema, "type", "integer");
      break;
    case FieldJson::kNumber:
      PutString(schema, "type", "number");
      break;
    case FieldJson::kBool:
      PutString(schema, "type", "boolean");
      break;
    case FieldJson::kStringList: {
      PutString(schema, "type", "array");
      cJSON* items = cJSON_CreateObject();
      PutString(items, "type", "string");
      Put(schema, "items", items);
      break;
    }
  }
  if (field.minimum != kNoMinimum) Put(schema, "minimum", cJSON_CreateNumber(field.minimum));
  if (field.maximum != kNoMaximum) Put(schema, "maximum", cJSON_CreateNumber(field.maximum));
  return schema;
}

cJSON* ClosedObject(std::string_view description) {
  cJSON* schema = cJSON_CreateObject();
  PutString(schema, "description", description);
  PutString(schema, "type", "object");
  return schema;
}

void Close(cJSON* schema, cJSON* properties) {
  Put(schema, "properties", properties);
  Put(schema, "additionalProperties", cJSON_CreateFalse());
}

// A modal part's record: its fields, plus any extra properties the caller adds.
template <typename Record>
cJSON* PartSchema(std::string_view description, std::span<const FieldOf<Record>> fields,
                  cJSON** properties_out = nullptr, FieldChoices action_choices = FieldChoices::kNone) {
  cJSON* schema = ClosedObject(description);
  cJSON* properties = cJSON_CreateObject();
  const std::vector<std::string_view> names = FieldNamesOf(fields);
  for (const FieldOf<Record>& field : fields) {
    Put(properties, field.name,
        FieldSchema(field, names, field.name == "action" ? action_choices : FieldChoices::kNone));
  }
  Close(schema, properties);
  if (properties_out) *properties_out = properties;
  return schema;
}

std::vector<std::string_view> TypeNamesOfKind(BlockKind kind) {
  std::vector<std::string_view> names;
  for (std::string_view name : DistinctTypeNames()) {
    if (TypeKindOf(name) == kind) names.push_back(name);
  }
  return names;
}

std::string TypeDescription(std::string_view type) {
  const BlockKind kind = TypeKindOf(type);
  std::string text = Bilingual(TypeDoc(type));
  if (BlockKindFromName(type) == kind && BlockKindName(kind) != type) {
    text += " (alias of \"" + std::string(BlockKindName(kind)) + "\" · \"" +
            std::string(BlockKindName(kind)) + "\" 的别名)";
  } else if (BlockKindName(kind) != type) {
    text += " (drawn as \"" + std::string(BlockKindName(kind)) + "\" · 按 \"" +
            std::string(BlockKindName(kind)) + "\" 绘制)";
  }
  const std::string_view page = TypePage(type);
  if (page != "any") text += "; page \"" + std::string(page) + "\"";
  return text;
}

// The fields a block drawn as `kind` reads.
cJSON* KindSchema(BlockKind kind) {
  cJSON* schema = ClosedObject(Bilingual(KindDoc(kind)));
  cJSON* properties = cJSON_CreateObject();
  std::vector<std::string_view> names;
  for (const BlockField& field : BlockFields()) {
    if (field.kinds & KindBit(kind)) names.push_back(field.name);
  }
  for (const BlockField& field : BlockFields()) {
    if (field.kinds & KindBit(kind)) Put(properties, field.name, FieldSchema(field, names));
  }
  Close(schema, properties);
  return schema;
}

cJSON* IfThen(cJSON* condition, cJSON* then) {
  cJSON* rule = cJSON_CreateObject();
  Put(rule, "if", condition);
  Put(rule, "then", then);
  return rule;
}

// {"properties": {member: {"const"/"enum": ...}}, "required": [member]}
cJSON* MemberIs(std::string_view member, cJSON* value_schema) {
  cJSON* condition = cJSON_CreateObject();
  cJSON* properties = cJSON_CreateObject();
  Put(properties, member, value_schema);
  Put(condition, "properties", properties);
  Put(condition, "required", Names({member}));
  return condition;
}

cJSON* Enum(const std::vector<std::string_view>& names) {
  cJSON* schema = cJSON_CreateObject();
  Put(schema, "enum", Names(names));
  return schema;
}

std::string KindDef(BlockKind kind) { return "block_" + std::string(BlockKindName(kind)); }

// An entry of "blocks": a discount modal, a block drawn as its `render_as`, or a block of a
// known type drawn as the type's kind.
cJSON* EntrySchema() {
  cJSON* schema = cJSON_CreateObject();
  PutString(schema, "description", "A block, or a discount modal definition · 一个块，或一个优惠弹窗定义");
  PutString(schema, "type", "object");
  Put(schema, "required", Names({"type"}));

  cJSON* by_render_as = cJSON_CreateArray();
  for (BlockKind kind : kDrawnKinds) {
    std::vector<std::string_view> names;
    for (std::string_view name : KindNames()) {
      if (BlockKindFromName(name) == kind) names.push_back(name);
    }
    cJSON_AddItemToArray(by_render_as, IfThen(MemberIs("render_as", Enum(names)), Ref(KindDef(kind))));
  }
  cJSON* drawn_as = cJSON_CreateObject();
  cJSON* render_as = cJSON_CreateObject();
  Put(render_as, "render_as", Enum(KindNames()));
  Put(drawn_as, "properties", render_as);
  Put(drawn_as, "allOf", by_render_as);

  // Without `render_as` the type must be one the kind table knows.
  cJSON* types = cJSON_CreateArray();
  for (std::string_view name : DistinctTypeNames()) {
    cJSON* one = cJSON_CreateObject();
    PutString(one, "const", name);
    PutString(one, "description", TypeDescription(name));
    cJSON_AddItemToArray(types, one);
  }
  cJSON* type_schema = cJSON_CreateObject();
  PutString(type_schema, "description", "Block type: unknown types are not drawn · 块类型：未知类型不绘制");
  Put(type_schema, "anyOf", types);
  cJSON* by_type = cJSON_CreateArray();
  cJSON* known_type = cJSON_CreateObject();
  cJSON* known_properties = cJSON_CreateObject();
  Put(known_properties, "type", type_schema);
  Put(known_type, "properties", known_properties);
  cJSON_AddItemToArray(by_type, known_type);
  for (BlockKind kind : kDrawnKinds) {
    cJSON_AddItemToArray(by_type, IfThen(MemberIs("type", Enum(TypeNamesOfKind(kind))), Ref(KindDef(kind))));
  }
  cJSON* typed = cJSON_CreateObject();
  Put(typed, "allOf", by_type);

  cJSON* block = cJSON_CreateObject();
  Put(block, "if", MemberIs("render_as", cJSON_CreateObject()));
  Put(block, "then", drawn_as);
  Put(block, "else", typed);

  cJSON* modal_condition = cJSON_CreateObject();
  PutString(modal_condition, "const", "discount_modal");
  cJSON* entry = cJSON_CreateObject();
  Put(entry, "if", MemberIs("type", modal_condition));
  Put(entry, "then", Ref("discount_modal"));
  Put(entry, "else", block);
  cJSON* all = cJSON_CreateArray();
  cJSON_AddItemToArray(all, entry);
  Put(schema, "allOf", all);
  return schema;
}

std::string PartDescription(std::string_view part) {
  for (const ModalPartDoc& doc : ModalPartDocs()) {
    if (doc.name == part) return Bilingual(doc.doc);
  }
  return std::string();
}

cJSON* ButtonSchema(std::string_view part, FieldChoices actions) {
  cJSON* properties = nullptr;
  cJSON* schema = PartSchema(PartDescription(part), ModalButtonFields(), &properties);
  cJSON* click = PartSchema("What a click on it does · 点击时的动作", ModalClickFields(), nullptr, actions);
  Put(properties, "on_click", click);
  return schema;
}

cJSON* ModalSchema(cJSON* defs) {
  cJSON* properties = nullptr;
  cJSON* schema = PartSchema(
      "A discount offer, shown on the scan page when the buyer tries to close the window · "
      "优惠弹窗：买家在扫码页尝试关闭窗口时显示",
      ModalEntryFields(), &properties);
  Put(schema, "required", Names({"type", "id"}));
  cJSON* type = cJSON_CreateObject();
  PutString(type, "description", "Marks the entry as a discount modal · 标记为优惠弹窗");
  PutString(type, "const", "discount_modal");
  cJSON_AddItemToObject(properties, "type", type);
  const auto part = [&](std::string_view name, std::string_view def, cJSON* part_schema) {
    // Parts of one record (the three texts, the two price rows) share its one definition.
    if (!cJSON_GetObjectItemCaseSensitive(defs, std::string(def).c_str())) {
      Put(defs, def, part_schema);
    } else {
      cJSON_Delete(part_schema);
    }
    cJSON* ref = Ref(def);
    PutString(ref, "description", PartDescription(name));
    Put(properties, name, ref);
  };
  part("overlay", "modal_overlay", PartSchema(PartDescription("overlay"), ModalOverlayFields()));
  part("modal_box", "modal_box", PartSchema(PartDescription("modal_box"), ModalBoxFields()));
  for (std::string_view name : {"title", "subtitle", "extra_tip"}) {
    part(name, "modal_text", PartSchema("A line of text · 一行文字", ModalTextFields()));
  }
  for (std::string_view name : {"price_row_original", "price_row_new"}) {
    part(name, "modal_price_row", PartSchema("A price row · 价格行", ModalPriceRowFields()));
  }
  part("primary_button", "modal_primary_button", ButtonSchema("primary_button", FieldChoices::kAcceptAction));
  part("secondary_button", "modal_secondary_button",
       ButtonSchema("secondary_button", FieldChoices::kRejectAction));
  part("close_x_button", "modal_close_button", ButtonSchema("close_x_button", FieldChoices::kNone));
  part("badge", "modal_badge", PartSchema(PartDescription("badge"), ModalBadgeFields()));
  return schema;
}

cJSON* PageSchema() {
  cJSON* schema = ClosedObject("A page: its blocks in drawing-list order · 页面：按绘制顺序排列的块");
  cJSON* properties = cJSON_CreateObject();
  cJSON* blocks = cJSON_CreateObject();
  PutString(blocks, "description", "The page's blocks and discount modals · 页面的块与优惠弹窗");
  PutString(blocks, "type", "array");
  Put(blocks, "items", Ref("entry"));
  Put(properties, "blocks", blocks);
  Close(schema, properties);
  Put(schema, "required", Names({"blocks"}));
  return schema;
}

}  // namespace

std::string LayoutSchemaText() {
  std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(cJSON_CreateObject(), cJSON_Delete);
  cJSON* schema = root.get();
  PutString(schema, "$schema", "https://json-schema.org/draft/2020-12/schema");
  PutString(schema, "title", "shopfront layout document · 商店布局文档");
  PutString(schema, "description",
            "Printed by `shopfront-layout schema`; the three pages of the shop window · "
            "由 `shopfront-layout schema` 生成；商店窗口的三个页面");
  PutString(schema, "type", "object");
  cJSON* properties = cJSON_CreateObject();
  cJSON* self = cJSON_CreateObject();
  PutString(self, "description",
            "This schema, for editors; the program ignores it · 供编辑器使用的本架构；程序忽略此项");
  PutString(self, "type", "string");
  Put(properties, "$schema", self);
  const std::pair<const char*, const char*> pages[] = {
      {"home", "The home page: product, version, phone number, submit · 首页：产品、版本、手机号、提交"},
      {"scan", "The scan page: the payment QR code · 扫码页：支付二维码"},
      {"order", "The order page: the delivered order · 订单页：已交付的订单"}};
  for (const auto& [name, description] : pages) {
    cJSON* page = Ref("page");
    PutString(page, "description", description);
    Put(properties, name, page);
  }
  Close(schema, properties);
  Put(schema, "required", Names({"home", "scan", "order"}));

  cJSON* defs = cJSON_CreateObject();
  Put(defs, "page", PageSchema());
  Put(defs, "entry", EntrySchema());
  for (BlockKind kind : kDrawnKinds) Put(defs, KindDef(kind), KindSchema(kind));
  cJSON* modal = ModalSchema(defs);
  Put(defs, "discount_modal", modal);
  Put(schema, "$defs", defs);

  char* printed = cJSON_Print(schema);
  std::string text = printed ? printed : "";
  cJSON_free(printed);
  return text + "\n";
}
