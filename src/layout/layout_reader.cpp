#include "layout/layout_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// A block's members are read in one pass over the object: each member name is folded to
// lower case once and looked up in a small hash index of the field names. This gives the
// same result as looking every field up by name (first occurrence wins, even when its value
// has the wrong type) without walking the object once per field.

enum class FieldType : uint8_t { kString, kInt, kBool, kStringList };

struct Field {
  std::string_view name;
  FieldType type;
  std::string LayoutBlock::*text;
  int32_t LayoutBlock::*number;
};

#define TEXT_FIELD(n) \
  { #n, FieldType::kString, &LayoutBlock::n, nullptr }
#define INT_FIELD(n) \
  { #n, FieldType::kInt, nullptr, &LayoutBlock::n }

const Field kFields[] = {
    TEXT_FIELD(type),
    TEXT_FIELD(render_as),
    TEXT_FIELD(id),
    TEXT_FIELD(title),
    INT_FIELD(x),
    INT_FIELD(y),
    INT_FIELD(w),
    INT_FIELD(h),
    TEXT_FIELD(src),
    TEXT_FIELD(bg),
    TEXT_FIELD(color),
    INT_FIELD(size),
    TEXT_FIELD(border),
    INT_FIELD(border_w),
    INT_FIELD(border_alpha),
    INT_FIELD(radius),
    TEXT_FIELD(content),
    TEXT_FIELD(placeholder),
    INT_FIELD(bold),
    INT_FIELD(italic),
    INT_FIELD(underline),
    TEXT_FIELD(align),
    INT_FIELD(bg_alpha),
    INT_FIELD(col_width),
    INT_FIELD(row_height),
    INT_FIELD(border_width),
    TEXT_FIELD(border_color),
    TEXT_FIELD(header_bg),
    TEXT_FIELD(header_text1),
    TEXT_FIELD(header_text2),
    INT_FIELD(header_size),
    TEXT_FIELD(header_color),
    INT_FIELD(cell_size),
    TEXT_FIELD(cell_color),
    INT_FIELD(duration),
    INT_FIELD(progress_width),
    INT_FIELD(progress_height),
    TEXT_FIELD(progress_bg),
    TEXT_FIELD(progress_color),
    INT_FIELD(progress_radius),
    INT_FIELD(text_gap),
    TEXT_FIELD(option_bg),
    {"options", FieldType::kStringList, nullptr, nullptr},
    INT_FIELD(selected_index),
    TEXT_FIELD(action),
    TEXT_FIELD(action_url),
    {"visible", FieldType::kBool, nullptr, nullptr},
    INT_FIELD(z_index),
    TEXT_FIELD(visible_when),
};

#undef TEXT_FIELD
#undef INT_FIELD

constexpr size_t kFieldCount = sizeof(kFields) / sizeof(kFields[0]);
static_assert(kFieldCount <= 64, "the seen-field mask is 64 bits wide");

// Member names are compared as two 64-bit words of the name folded to lower case and padded
// with zeros; a name of 16 bytes or more is none of the fields.
constexpr size_t kNameBytes = 16;
constexpr size_t kSlotCount = 128;  // power of two, well above twice the field count

struct FoldedName {
  uint64_t word[2];
};

size_t SlotOf(const FoldedName& name) {
  uint64_t mixed = (name.word[0] ^ (name.word[1] * 0x9E3779B97F4A7C15ull)) * 0xD6E8FEB86659FD93ull;
  return static_cast<size_t>(mixed >> 57);  // the top 7 bits: 0..127
}

struct FieldIndex {
  FoldedName name[kSlotCount];
  int8_t field[kSlotCount];
};

FoldedName Fold(std::string_view text) {
  char bytes[kNameBytes] = {};
  for (size_t i = 0; i < text.size() && i < kNameBytes; ++i) {
    char c = text[i];
    bytes[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  FoldedName name;
  std::memcpy(name.word, bytes, sizeof(name.word));
  return name;
}

FieldIndex BuildFieldIndex() {
  FieldIndex index{};
  std::memset(index.field, -1, sizeof(index.field));
  for (size_t i = 0; i < kFieldCount; ++i) {
    FoldedName name = Fold(kFields[i].name);
    size_t s = SlotOf(name);
    while (index.field[s] >= 0) s = (s + 1) & (kSlotCount - 1);
    index.name[s] = name;
    index.field[s] = static_cast<int8_t>(i);
  }
  return index;
}

const FieldIndex& Index() {
  static const FieldIndex index = BuildFieldIndex();
  return index;
}

// The field a member name stands for, ignoring ASCII case; -1 when none.
int FindField(const char* text, const FieldIndex& index) {
  char bytes[kNameBytes] = {};
  for (size_t i = 0; text[i]; ++i) {
    if (i == kNameBytes - 1) return -1;  // longer than every field name
    char c = text[i];
    bytes[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  FoldedName name;
  std::memcpy(name.word, bytes, sizeof(name.word));
  for (size_t s = SlotOf(name);; s = (s + 1) & (kSlotCount - 1)) {
    int field = index.field[s];
    if (field < 0) return -1;
    if (index.name[s].word[0] == name.word[0] && index.name[s].word[1] == name.word[1]) return field;
  }
}

// cJSON's own type tests are out-of-line calls; these read the same type bits in place.
bool IsType(const cJSON* item, int type) { return (item->type & 0xFF) == type; }

LayoutBlock MakeParsedDefaults() {
  LayoutBlock block;
  block.align = "left";
  block.border_color = "#cccccc";
  block.header_bg = "#f5f5f5";
  block.header_color = "#333333";
  block.cell_color = "#333333";
  block.progress_bg = "#333333";
  block.progress_color = "#1890ff";
  return block;
}

const LayoutBlock& ParsedDefaults() {
  static const LayoutBlock block = MakeParsedDefaults();
  return block;
}

// Reads the members into `block`, which holds the parsed defaults. Returns whether a JSON
// boolean "visible" was among them.
bool ReadBlockMembers(const cJSON* object, LayoutBlock& block) {
  if (!cJSON_IsObject(object)) return false;
  const FieldIndex& index = Index();
  uint64_t seen = 0;
  bool visible_given = false;
  for (const cJSON* member = object->child; member; member = member->next) {
    if (!member->string) continue;
    int field = FindField(member->string, index);
    if (field < 0) continue;
    uint64_t bit = uint64_t{1} << field;
    if (seen & bit) continue;
    seen |= bit;
    const Field& spec = kFields[field];
    switch (spec.type) {
      case FieldType::kString:
        if (IsType(member, cJSON_String) && member->valuestring) {
          (block.*spec.text).assign(member->valuestring);
        }
        break;
      case FieldType::kInt:
        if (IsType(member, cJSON_Number)) block.*spec.number = JsonInt(member);
        break;
      case FieldType::kBool:
        if (IsType(member, cJSON_True) || IsType(member, cJSON_False)) {
          block.visible = IsType(member, cJSON_True);
          visible_given = true;
        }
        break;
      case FieldType::kStringList:
        if (IsType(member, cJSON_Array)) {
          for (const cJSON* item = member->child; item; item = item->next) {
            if (IsType(item, cJSON_String) && item->valuestring) {
              block.options.emplace_back(item->valuestring);
            }
          }
        }
        break;
    }
  }
  return visible_given;
}

// Sums that a hostile document could push past the 32-bit range stop at its end instead.
int32_t SaturatingSum(int64_t a, int64_t b, int64_t c = 0) {
  int64_t sum = a + b + c;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}

template <size_t N>
bool IsOneOf(const std::string& value, const std::string_view (&names)[N]) {
  for (std::string_view name : names) {
    if (value == name) return true;
  }
  return false;
}

constexpr std::string_view kHiddenByDefault[] = {
    "toast_phone_error", "toast_no_auth", "toast_success", "loading_check", "加载文字",    "loading_text",
    "loading_box",       "加载提示",      "加载条",        "progress_bar",  "loading_bar",
};
constexpr std::string_view kProgressTypes[] = {
    "loading_check", "loading_bar", "loading_box", "progress_bar", "加载提示", "加载条",
};
constexpr std::string_view kLoadingCaptionTypes[] = {"加载文字", "loading_text"};
constexpr std::string_view kToastTypes[] = {"toast_no_auth", "toast_phone_error", "toast_success"};
constexpr std::string_view kSizedTextTypes[] = {
    "text",
    "文本",
    "service_content_text",
    "install_guide_text",
    "version_price_text",
    "version_name_text",
    "payment_method_text",
    "order_no_text",
    "phone_text",
    "order_tip_text",
};
constexpr std::string_view kBackgroundTypes[] = {"background", "背景"};
constexpr std::string_view kPictureTypes[] = {
    "image",        "图片",        "product_image", "产品图片", "qrcode_image", "payment_method_icon",
    "payment_icon", "loading_gif",
};

bool ContainsIgnoringCase(const std::string& text, std::string_view lower_needle) {
  if (lower_needle.size() > text.size()) return false;
  for (size_t start = 0; start + lower_needle.size() <= text.size(); ++start) {
    size_t i = 0;
    for (; i < lower_needle.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(text[start + i]);
      if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
      if (c != static_cast<unsigned char>(lower_needle[i])) break;
    }
    if (i == lower_needle.size()) return true;
  }
  return false;
}

void ApplyDerivedDefaults(LayoutBlock& block, bool visible_given,
                          const std::vector<std::string>& version_names, const std::string& service_url) {
  const bool renders_progress = block.render_as == "progress";

  if (!visible_given) block.visible = !(IsOneOf(block.type, kHiddenByDefault) || renders_progress);

  if (IsOneOf(block.type, kProgressTypes) || renders_progress) {
    if (block.w < 1) block.w = block.progress_width < 1 ? 330 : SaturatingSum(block.progress_width, 30);
    if (block.h < 1) {
      int32_t bar = block.progress_height < 1 ? 6 : block.progress_height;
      int64_t caption = block.size < 1 ? 38 : int64_t{block.size} + 24;
      int32_t gap = block.text_gap < 1 ? 6 : block.text_gap;
      block.h = SaturatingSum(bar, caption, gap);
    }
    if (block.z_index < 1) block.z_index = 9000;
  }

  if (IsOneOf(block.type, kLoadingCaptionTypes)) {
    if (block.w < 1) block.w = 320;
    if (block.h < 1) block.h = block.size < 1 ? 22 : SaturatingSum(block.size, 8);
    if (block.z_index < 1) block.z_index = 9000;
  }

  if (IsOneOf(block.type, kToastTypes) && block.z_index < 1) block.z_index = 9001;

  if (IsOneOf(block.type, kSizedTextTypes)) {
    if (block.w < 1) block.w = 300;
    if (block.h < 1) block.h = block.size < 1 ? 30 : SaturatingSum(block.size, 16);
  }

  if (block.z_index < 1) {
    if (IsOneOf(block.type, kBackgroundTypes)) {
      block.z_index = 0;
    } else if (IsOneOf(block.type, kPictureTypes)) {
      block.z_index = 100;
    } else {
      block.z_index = 1000;
    }
  }

  if (block.options.empty() && !version_names.empty() &&
      (ContainsIgnoringCase(block.type, "dropdown") || ContainsIgnoringCase(block.type, "select") ||
       block.render_as == "dropdown")) {
    block.options = version_names;
    block.selected_index = 0;
  }

  if ((block.type == "button" || block.type == "service_button") && block.action == "open_url" &&
      block.action_url.empty() && !service_url.empty()) {
    block.action_url = service_url;
  }

  if (block.type == "product_image" && block.src.empty()) block.src = "png";
}

void FillBlock(const cJSON* object, LayoutBlock& block, const std::vector<std::string>& version_names,
               const std::string& service_url) {
  bool visible_given = ReadBlockMembers(object, block);
  ApplyDerivedDefaults(block, visible_given, version_names, service_url);
}

}  // namespace

LayoutBlock ParseLayoutBlock(const cJSON* object, const std::vector<std::string>& version_names,
                             const std::string& service_url) {
  LayoutBlock block(ParsedDefaults());
  FillBlock(object, block, version_names, service_url);
  return block;
}

LayoutPage ParseLayoutPage(const cJSON* value, const std::vector<std::string>& version_names,
                           const std::string& service_url) {
  LayoutPage page;
  const cJSON* blocks = JsonMember(value, "blocks");
  if (!cJSON_IsArray(blocks)) return page;

  size_t count = 0;
  for (const cJSON* entry = blocks->child; entry; entry = entry->next) ++count;
  page.blocks.reserve(count);

  const LayoutBlock& defaults = ParsedDefaults();
  for (const cJSON* entry = blocks->child; entry; entry = entry->next) {
    // The block is read in place; its `type` is the entry's "type" when that is a string, so it
    // also tells whether the entry is a discount modal instead.
    LayoutBlock& block = page.blocks.emplace_back(defaults);
    bool visible_given = ReadBlockMembers(entry, block);
    if (block.type == "discount_modal") {
      page.blocks.pop_back();
      DiscountModal modal = ParseDiscountModal(entry);
      if (!modal.id.empty()) page.modals[modal.id] = std::move(modal);
      continue;
    }
    ApplyDerivedDefaults(block, visible_given, version_names, service_url);
  }
  return page;
}

LayoutDocument ParseLayoutDocument(std::string_view text, const std::vector<std::string>& version_names,
                                   const std::string& service_url) {
  LayoutDocument document;
  if (text.empty()) return document;
  JsonDoc root = ParseJson(text);
  if (!root) return document;
  if (const cJSON* home = JsonMember(root.get(), "home")) {
    document.home = ParseLayoutPage(home, version_names, service_url);
  }
  if (const cJSON* scan = JsonMember(root.get(), "scan")) {
    document.scan = ParseLayoutPage(scan, version_names, service_url);
  }
  if (const cJSON* order = JsonMember(root.get(), "order")) {
    document.order = ParseLayoutPage(order, version_names, service_url);
  }
  return document;
}
