#include "layout/layout_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "layout/block_kind.h"
#include "layout/layout_fields.h"

namespace {

// A block's members are read in one pass over the object: each member name is folded to
// lower case once and looked up in a small hash index of the field names. This gives the
// same result as looking every field up by name (first occurrence wins, even when its value
// has the wrong type) without walking the object once per field.

static_assert(kBlockFieldCount <= 64, "the seen-field mask is 64 bits wide");

// Member names are compared as two 64-bit words of the name folded to lower case and padded
// with zeros; a name of 16 bytes or more is none of the fields.
constexpr size_t kNameBytes = 16;
// The power of two lets a bit mask wrap the slot number, and the free slots are what ends the
// search for an unknown name.
constexpr size_t kSlotCount = 128;  // power of two, well above twice the field count

struct FoldedName {
  uint64_t word[2];
};

// The multiplications carry differences in the low bits up into the high ones, so the slot is
// taken from the top. The shift of 57 leaves 64 - 57 = 7 bits and has to change together with
// kSlotCount.
size_t SlotOf(const FoldedName& name) {
  uint64_t mixed = (name.word[0] ^ (name.word[1] * 0x9E3779B97F4A7C15ull)) * 0xD6E8FEB86659FD93ull;
  return static_cast<size_t>(mixed >> 57);  // the top 7 bits: 0..127
}

// Open-addressed hash table in two parallel arrays; field[s] is -1 for a free slot and otherwise
// the position in kFields.
struct FieldIndex {
  FoldedName name[kSlotCount];
  int8_t field[kSlotCount];
};

// Has to fold exactly as FindField does, otherwise stored and searched names would land in
// different slots. The word values depend on the byte order of the machine, which does no harm
// because both sides are made the same way.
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
  for (size_t i = 0; i < BlockFields().size(); ++i) {
    FoldedName name = Fold(BlockFields()[i].name);
    size_t s = SlotOf(name);
    while (index.field[s] >= 0) s = (s + 1) & (kSlotCount - 1);
    index.name[s] = name;
    index.field[s] = static_cast<int8_t>(i);
  }
  return index;
}

// The local static is built on first use, and the language guarantees a single construction even
// when several threads arrive at once.
const FieldIndex& Index() {
  static const FieldIndex index = BuildFieldIndex();
  return index;
}

// The field a member name stands for, ignoring ASCII case; -1 when none.
int FindField(const char* text, const FieldIndex& index) {
  // The zero padding is needed because names are compared as whole words, including the bytes
  // after their end.
  char bytes[kNameBytes] = {};
  for (size_t i = 0; text[i]; ++i) {
    // The test comes before the write, so at most 15 bytes are stored and the last byte stays
    // zero.
    if (i == kNameBytes - 1) return -1;  // longer than every field name
    char c = text[i];
    bytes[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  FoldedName name;
  std::memcpy(name.word, bytes, sizeof(name.word));
  for (size_t s = SlotOf(name);; s = (s + 1) & (kSlotCount - 1)) {
    int field = index.field[s];
    // A free slot proves the name absent, since building the index would have placed it there at
    // the latest.
    if (field < 0) return -1;
    if (index.name[s].word[0] == name.word[0] && index.name[s].word[1] == name.word[1]) return field;
  }
}

// cJSON's own type tests are out-of-line calls; these read the same type bits in place.
bool IsType(const cJSON* item, int type) { return (item->type & 0xFF) == type; }

// These strings are empty in a LayoutBlock made in code; they are filled only for blocks that come
// from a layout document.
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

const std::vector<std::string_view>& FieldNames() {
  static const std::vector<std::string_view> names = FieldNamesOf(BlockFields());
  return names;
}

std::string_view ExpectedTypeName(FieldJson type) {
  switch (type) {
    case FieldJson::kString:
      return "a string";
    case FieldJson::kInt:
    case FieldJson::kNumber:
      return "a number";
    case FieldJson::kBool:
      return "true or false";
    case FieldJson::kStringList:
      return "an array of strings";
  }
  return "";
}

// What the lint tool learns of a member the reader passes over: `field` is -1 for an unknown
// name, `repeated` for a later occurrence of a field, `read` whether its value was taken.
void ReportMember(const cJSON* member, int field, bool repeated, bool read, const std::string& pointer,
                  LayoutFindings& findings) {
  const std::string name = member->string;
  const std::string at = PointerTo(pointer, name);
  if (field < 0) {
    findings.Warning(at, "unknown field \"" + name + "\", ignored" +
                              (findings.items.size() < kNamedFindings ? DidYouMean(name, FieldNames()) : std::string()));
  } else if (repeated) {
    findings.Warning(at, "field \"" + name + "\" repeats an earlier one; only the first counts");
  } else if (!read) {
    const FieldJson type = BlockFields()[field].json;
    std::string message = "field \"" + name + "\" must be " + std::string(ExpectedTypeName(type)) + ", found " +
                          std::string(JsonTypeName(member)) + "; the default is used";
    if (type == FieldJson::kInt && IsType(member, cJSON_String)) message += " (a number sent as text is not read)";
    findings.Error(at, message);
  }
}

// Reads the members into `block`, which holds the parsed defaults. Returns whether a JSON
// boolean "visible" was among them. With kReport, reports what it passes over into `findings`
// and sets a bit of `taken` for each field whose value it took (bit i: BlockFields()[i]);
// without, the reporting is compiled out, so the program's reading is as fast as before.
template <bool kReport>
bool ReadBlockMembers(const cJSON* object, LayoutBlock& block, LayoutFindings* findings,
                      const std::string* pointer, uint64_t* taken) {
  if (!cJSON_IsObject(object)) return false;
  const FieldIndex& index = Index();
  const std::span<const BlockField> fields = BlockFields();
  uint64_t seen = 0;
  bool visible_given = false;
  for (const cJSON* member = object->child; member; member = member->next) {
    if (!member->string) continue;
    int field = FindField(member->string, index);
    if (field < 0) {
      if constexpr (kReport) ReportMember(member, field, false, false, *pointer, *findings);
      continue;
    }
    uint64_t bit = uint64_t{1} << field;
    if (seen & bit) {
      if constexpr (kReport) ReportMember(member, field, true, false, *pointer, *findings);
      continue;
    }
    seen |= bit;
    const BlockField& known = fields[field];
    bool read = false;
    switch (known.json) {
      case FieldJson::kString:
        if (IsType(member, cJSON_String) && member->valuestring) {
          (block.*known.text).assign(member->valuestring);
          read = true;
        }
        break;
      case FieldJson::kInt:
        if (IsType(member, cJSON_Number)) {
          block.*known.number = JsonInt(member);
          read = true;
        }
        break;
      case FieldJson::kBool:
        if (IsType(member, cJSON_True) || IsType(member, cJSON_False)) {
          block.visible = IsType(member, cJSON_True);
          visible_given = true;
          read = true;
        }
        break;
      case FieldJson::kNumber:  // no block field is a fraction
        break;
      case FieldJson::kStringList:
        if (IsType(member, cJSON_Array)) {
          read = true;
          size_t position = 0;
          for (const cJSON* item = member->child; item; item = item->next, ++position) {
            if (IsType(item, cJSON_String) && item->valuestring) {
              block.options.emplace_back(item->valuestring);
            } else if constexpr (kReport) {
              findings->Warning(PointerTo(PointerTo(*pointer, member->string), position),
                                "an option must be a string, found " + std::string(JsonTypeName(item)) +
                                    "; it is left out");
            }
          }
        }
        break;
    }
    if constexpr (kReport) {
      if (!read) ReportMember(member, field, false, false, *pointer, *findings);
      if (read) *taken |= bit;
    }
  }
  return visible_given;
}

// Sums that a hostile document could push past the 32-bit range stop at its end instead.
int32_t SaturatingSum(int64_t a, int64_t b, int64_t c = 0) {
  // The addition is done in 64 bits, where sums of 32-bit values and small constants cannot
  // overflow. For example, 2147483647 + 30 returns 2147483647.
  int64_t sum = a + b + c;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}

// Fills in what depends on the kind of block. Sizes and z_index count as not given when they are
// below 1, so an explicit 0 or a negative number is replaced too. The special z_index values come
// first, and the layer rule then applies only to blocks that have none yet.
void ApplyDerivedDefaults(LayoutBlock& block, bool visible_given,
                          const std::vector<std::string>& version_names, const std::string& service_url) {
  // Taken before the assignments below, so every choice rests on the block as it was read.
  const BlockDefaults defaults = DefaultsOf(block);

  // A "visible" given in the layout wins in both directions, also for a kind that is hidden by
  // default.
  if (!visible_given) block.visible = !defaults.hidden;

  if (defaults.size == DefaultSize::kProgress) {
    // The default progress_width of 300 gives 300 + 30 = 330, the same as the fallback for a width
    // below 1.
    if (block.w < 1) block.w = block.progress_width < 1 ? 330 : SaturatingSum(block.progress_width, 30);
    if (block.h < 1) {
      int32_t bar = block.progress_height < 1 ? 6 : block.progress_height;
      // Widened before adding, because a size near the 32-bit limit would overflow. With the
      // defaults the caption takes 14 + 24 = 38, and the block becomes 6 + 38 + 6 = 50 high.
      int64_t caption = block.size < 1 ? 38 : int64_t{block.size} + 24;
      int32_t gap = block.text_gap < 1 ? 6 : block.text_gap;
      block.h = SaturatingSum(bar, caption, gap);
    }
    if (block.z_index < 1) block.z_index = 9000;
  }

  if (defaults.size == DefaultSize::kLoadingCaption) {
    if (block.w < 1) block.w = 320;
    // The default size of 14 gives 14 + 8 = 22, which is also the fallback.
    if (block.h < 1) block.h = block.size < 1 ? 22 : SaturatingSum(block.size, 8);
    if (block.z_index < 1) block.z_index = 9000;
  }

  // Must stay ahead of the layer rule, which would otherwise give the toast a lower value; a
  // z_index of 1 or more is kept.
  if (defaults.toast && block.z_index < 1) block.z_index = 9001;

  if (defaults.size == DefaultSize::kSizedText) {
    if (block.w < 1) block.w = 300;
    // The default size of 14 gives 14 + 16 = 30, which is also the fallback.
    if (block.h < 1) block.h = block.size < 1 ? 30 : SaturatingSum(block.size, 16);
  }

  if (block.z_index < 1) {
    switch (defaults.layer) {
      case DefaultLayer::kBackground:
        block.z_index = 0;
        break;
      case DefaultLayer::kPicture:
        block.z_index = 100;
        break;
      case DefaultLayer::kOther:
        block.z_index = 1000;
        break;
    }
  }

  // Options from the layout take precedence. When the version names step in, an index read from
  // the layout had no list to refer to, so the selection goes back to the first name.
  if (block.options.empty() && !version_names.empty() && defaults.version_options) {
    block.options = version_names;
    block.selected_index = 0;
  }

  // An address written in the layout is kept; the service URL fills only an empty one.
  if (defaults.service_address && block.action_url.empty() && !service_url.empty()) {
    block.action_url = service_url;
  }

  if (defaults.product_picture && block.src.empty()) block.src = "png";
}

void FillBlock(const cJSON* object, LayoutBlock& block, const std::vector<std::string>& version_names,
               const std::string& service_url) {
  bool visible_given = ReadBlockMembers<false>(object, block, nullptr, nullptr, nullptr);
  ApplyDerivedDefaults(block, visible_given, version_names, service_url);
}

}  // namespace

const LayoutBlock& ParsedDefaults() {
  static const LayoutBlock block = MakeParsedDefaults();
  return block;
}

// Returns a block for whatever object it gets, including a discount modal, since only
// ParseLayoutPage separates those. No findings are collected on this path.
LayoutBlock ParseLayoutBlock(const cJSON* object, const std::vector<std::string>& version_names,
                             const std::string& service_url) {
  LayoutBlock block(ParsedDefaults());
  FillBlock(object, block, version_names, service_url);
  return block;
}

LayoutPage ParseLayoutPage(const cJSON* value, const std::vector<std::string>& version_names,
                           const std::string& service_url, LayoutFindings* findings, const std::string& pointer) {
  LayoutPage page;
  const cJSON* blocks = JsonMember(value, "blocks");
  if (findings) {
    static const std::vector<std::string_view> kPageMembers = {"blocks"};
    findings->block_pointers[pointer];
    if (!cJSON_IsObject(value)) {
      findings->Error(pointer, "a page must be an object with \"blocks\", found " +
                                   std::string(JsonTypeName(value)) + "; the page is empty");
    } else if (!blocks) {
      findings->Error(pointer, "the page has no \"blocks\"; it is empty");
    } else if (!cJSON_IsArray(blocks)) {
      findings->Error(PointerTo(pointer, blocks->string), "\"blocks\" must be an array, found " +
                                                             std::string(JsonTypeName(blocks)) + "; the page is empty");
    }
    ReportUnknownMembers(value, kPageMembers, pointer, *findings);
  }
  if (!cJSON_IsArray(blocks)) return page;

  size_t count = 0;
  for (const cJSON* entry = blocks->child; entry; entry = entry->next) ++count;
  page.blocks.reserve(count);

  const LayoutBlock& defaults = ParsedDefaults();
  size_t position = 0;
  for (const cJSON* entry = blocks->child; entry; entry = entry->next, ++position) {
    // The block is read in place; its `type` is the entry's "type" when that is a string, so it
    // also tells whether the entry is a discount modal instead.
    std::string at;
    if (findings) {
      at = PointerTo(PointerTo(pointer, blocks->string), position);
      if (!cJSON_IsObject(entry)) {
        findings->Error(at, "a block must be an object, found " + std::string(JsonTypeName(entry)) +
                                "; it becomes an empty block");
      }
    }
    LayoutBlock& block = page.blocks.emplace_back(defaults);
    uint64_t taken = 0;
    bool visible_given = findings ? ReadBlockMembers<true>(entry, block, findings, &at, &taken)
                                      : ReadBlockMembers<false>(entry, block, nullptr, nullptr, nullptr);
    if (DefaultsOf(block).discount_modal) {
      page.blocks.pop_back();
      if (findings) {
        // The modal reader reports its own members; those of the block reader are not its.
        while (!findings->items.empty() && findings->items.back().pointer.compare(0, at.size() + 1, at + "/") == 0) {
          findings->items.pop_back();
        }
      }
      DiscountModal modal = ParseDiscountModal(entry, findings, at);
      if (findings) {
        if (modal.id.empty()) {
          findings->Error(at, "a discount modal without an \"id\" is left out");
        } else if (page.modals.count(modal.id)) {
          findings->Warning(at, "a discount modal with id \"" + modal.id + "\" comes earlier; this one replaces it");
        }
        if (!modal.id.empty()) findings->modal_pointers[pointer][modal.id] = at;
      }
      if (!modal.id.empty()) page.modals[modal.id] = std::move(modal);
      continue;
    }
    if (findings) {
      findings->block_pointers[pointer].push_back(at);
      findings->block_fields[pointer].push_back(taken);
    }
    ApplyDerivedDefaults(block, visible_given, version_names, service_url);
  }
  return page;
}

LayoutDocument ParseLayoutDocument(std::string_view text, const std::vector<std::string>& version_names,
                                   const std::string& service_url, LayoutFindings* findings) {
  LayoutDocument document;
  if (text.empty()) {
    if (findings) findings->Error("", "the layout is empty; every page is empty");
    return document;
  }
  JsonDoc root = ParseJson(text);
  if (!root) {
    if (findings) findings->Error("", "the layout is not JSON; every page is empty");
    return document;
  }
  if (findings) {
    static const std::vector<std::string_view> kPages = {"home", "scan", "order"};
    if (!cJSON_IsObject(root.get())) {
      findings->Error("", "the layout must be an object with \"home\", \"scan\" and \"order\", found " +
                              std::string(JsonTypeName(root.get())));
    } else {
      // "$schema" names the layout's JSON Schema for the operator's editor; the program has no use for it.
      static const std::vector<std::string_view> kRootMembers = {"$schema", "home", "scan", "order"};
      ReportUnknownMembers(root.get(), kRootMembers, "", *findings);
      for (std::string_view name : kPages) {
        if (!JsonMember(root.get(), std::string(name).c_str())) {
          findings->Error(PointerTo("", name), "the page \"" + std::string(name) + "\" is missing; the program shows it empty");
        }
      }
    }
  }
  const auto page_pointer = [&](const cJSON* page) { return findings ? PointerTo("", page->string) : std::string(); };
  if (const cJSON* home = JsonMember(root.get(), "home")) {
    document.home = ParseLayoutPage(home, version_names, service_url, findings, page_pointer(home));
  }
  if (const cJSON* scan = JsonMember(root.get(), "scan")) {
    document.scan = ParseLayoutPage(scan, version_names, service_url, findings, page_pointer(scan));
  }
  if (const cJSON* order = JsonMember(root.get(), "order")) {
    document.order = ParseLayoutPage(order, version_names, service_url, findings, page_pointer(order));
  }
  return document;
}
