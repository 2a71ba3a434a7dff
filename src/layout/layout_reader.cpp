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

constexpr size_t kMaxNameLength = 24;  // longer than every field name
constexpr size_t kSlotCount = 256;     // power of two, well above twice the field count

uint32_t HashStep(uint32_t hash, unsigned char c) { return (hash ^ c) * 16777619u; }
constexpr uint32_t kHashSeed = 2166136261u;

struct FieldIndex {
  int8_t slot[kSlotCount];
};

FieldIndex BuildFieldIndex() {
  FieldIndex index;
  std::memset(index.slot, -1, sizeof(index.slot));
  for (size_t i = 0; i < kFieldCount; ++i) {
    uint32_t hash = kHashSeed;
    for (char c : kFields[i].name) hash = HashStep(hash, static_cast<unsigned char>(c));
    size_t s = hash & (kSlotCount - 1);
    while (index.slot[s] >= 0) s = (s + 1) & (kSlotCount - 1);
    index.slot[s] = static_cast<int8_t>(i);
  }
  return index;
}

const FieldIndex& Index() {
  static const FieldIndex index = BuildFieldIndex();
  return index;
}

// The field a member name stands for, ignoring ASCII case; -1 when none.
int FindField(const char* name) {
  char folded[kMaxNameLength];
  size_t length = 0;
  uint32_t hash = kHashSeed;
  for (; name[length]; ++length) {
    if (length == kMaxNameLength) return -1;
    unsigned char c = static_cast<unsigned char>(name[length]);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    folded[length] = static_cast<char>(c);
    hash = HashStep(hash, c);
  }
  const FieldIndex& index = Index();
  for (size_t s = hash & (kSlotCount - 1);; s = (s + 1) & (kSlotCount - 1)) {
    int field = index.slot[s];
    if (field < 0) return -1;
    std::string_view candidate = kFields[field].name;
    if (candidate.size() == length && std::memcmp(candidate.data(), folded, length) == 0) return field;
  }
}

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
  uint64_t seen = 0;
  bool visible_given = false;
  for (const cJSON* member = object->child; member; member = member->next) {
    if (!member->string) continue;
    int field = FindField(member->string);
    if (field < 0) continue;
    uint64_t bit = uint64_t{1} << field;
    if (seen & bit) continue;
    seen |= bit;
    const Field& spec = kFields[field];
    switch (spec.type) {
      case FieldType::kString:
        if (cJSON_IsString(member) && member->valuestring) (block.*spec.text).assign(member->valuestring);
        break;
      case FieldType::kInt:
        if (cJSON_IsNumber(member)) block.*spec.number = JsonInt(member);
        break;
      case FieldType::kBool:
        if (cJSON_IsBool(member)) {
          block.visible = cJSON_IsTrue(member);
          visible_given = true;
        }
        break;
      case FieldType::kStringList:
        if (cJSON_IsArray(member)) {
          for (const cJSON* item = member->child; item; item = item->next) {
            if (cJSON_IsString(item) && item->valuestring) block.options.emplace_back(item->valuestring);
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
