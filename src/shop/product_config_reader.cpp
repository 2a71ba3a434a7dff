/*
 * Turns the parts of the product reply into ProductConfig fields, tolerating missing or oddly
 * typed values. Each reader handles one JSON object and writes straight into the config, while the
 * number helpers accept amounts sent either as numbers or as text. ChoosePayChannel looks only at
 * the config, so it gives a meaningful answer once ReadPayConfig has run.
 */
#include "shop/product_config_reader.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "session/price_text.h"

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Unlike std::isspace, this does not depend on the process locale and accepts negative char
// values.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A flag that counts only as the number 1.
bool ReadEnabledFlag(const cJSON* object, const char* name) {
  const cJSON* item = JsonMember(object, name);
  return cJSON_IsNumber(item) && JsonInt(item) == 1;
}

void ReadLifetime(const cJSON* object, const char* name, int32_t& out) {
  int32_t seconds = 0;
  // A lifetime of zero or less is ignored and the previous value stays, so a QR code cannot be
  // given an expiry that has already passed.
  if (ReadInt(object, name, seconds) && seconds >= 1) out = seconds;
}
}  // namespace

double LeadingDecimalNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  // The sign is consumed here and applied at the end, because std::from_chars does not accept a
  // leading plus.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t start = i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so ".5" and "5." are numbers while "."
  // or "-" alone gives 0.
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // The exponent is scanned with its own index and joined to the number only if a digit follows:
    // "2e3x" gives 2000, but "2e+x" stops before the e and gives 2.
    size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < text.size() && IsDigit(text[e])) {
      while (e < text.size() && IsDigit(text[e])) ++e;
      i = e;
    }
  }
  double value = 0;
  auto result = std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
  // Out of range (an absurd exponent) is no usable amount either.
  if (result.ec != std::errc()) return 0;
  return negative ? -value : value;
}

double ReadAmount(const cJSON* value) {
  if (cJSON_IsNumber(value)) return value->valuedouble;
  if (cJSON_IsString(value) && value->valuestring) return LeadingDecimalNumber(value->valuestring);
  return 0;
}

void ReadProductFields(const cJSON* product, ProductConfig& config) {
  ReadString(product, "name", config.product_name);
  ReadString(product, "service_content", config.service_content);
  ReadString(product, "install_guide", config.install_guide);
  ReadString(product, "exe_home_poster_title", config.exe_home_poster_title);
  ReadString(product, "exe_home_poster_subtitle", config.exe_home_poster_subtitle);
  ReadString(product, "exe_home_poster_desc", config.exe_home_poster_desc);
  // Unlike the texts above, an amount is always overwritten: an absent or unusable one becomes 0.
  config.discount_amount_1 = ReadAmount(JsonMember(product, "discount_amount_1"));
  config.discount_amount_2 = ReadAmount(JsonMember(product, "discount_amount_2"));
}

std::vector<VersionOption> ReadVersions(const cJSON* versions) {
  std::vector<VersionOption> options;
  if (!cJSON_IsArray(versions)) return options;
  for (const cJSON* element = versions->child; element; element = element->next) {
    const cJSON* id = JsonMember(element, "id");
    const cJSON* name = JsonMember(element, "name");
    // An element without a numeric id or a string name is skipped, and the rest of the list is
    // still read.
    if (!cJSON_IsNumber(id) || !cJSON_IsString(name) || !name->valuestring) continue;
    VersionOption option;
    option.id = JsonInt(id);
    option.name = name->valuestring;
    const cJSON* price = JsonMember(element, "price");
    if (cJSON_IsString(price) && price->valuestring) {
      option.price = price->valuestring;
    } else if (cJSON_IsNumber(price)) {
      option.price = FormatPrice(price->valuedouble);
    }
    ReadInt(element, "sort", option.sort);
    // A repeated id stands for the first version with that id; only the sort stays its own.
    for (const VersionOption& earlier : options) {
      // This runs before sorting, so "first" means array order. If id 7 comes as "A" with sort 2
      // and then as "B" with sort 1, the second entry sorts to the front but shows A's name and
      // price.
      if (earlier.id == option.id) {
        option.name = earlier.name;
        option.price = earlier.price;
        break;
      }
    }
    options.push_back(std::move(option));
  }
  // The sort must be stable, as entries with equal sort values would otherwise lose their array
  // order.
  std::stable_sort(options.begin(), options.end(),
                   [](const VersionOption& a, const VersionOption& b) { return a.sort < b.sort; });
  return options;
}

void ReadHtmlSettings(const cJSON* html_settings, ProductConfig& config) {
  ReadString(html_settings, "service_url", config.service_url);
  const cJSON* show = JsonMember(html_settings, "show_service_button_non_order");
  if (cJSON_IsString(show) && show->valuestring) {
    // Only the first character counts: "1" and "10" turn the button on, while "true" and an empty
    // string turn it off. A value of a type not handled here keeps the current setting.
    config.show_service_button_non_order = show->valuestring[0] == '1';
  } else if (cJSON_IsNumber(show)) {
    config.show_service_button_non_order = JsonInt(show) == 1;
  } else if (cJSON_IsBool(show)) {
    config.show_service_button_non_order = cJSON_IsTrue(show);
  }
}

void ReadPayConfig(const cJSON* pay_config, ProductConfig& config) {
  ReadString(pay_config, "default_channel", config.default_channel);
  ReadLifetime(pay_config, "wechat_v1_expire", config.qr_expire_wechat_s);
  ReadLifetime(pay_config, "alipay_v1_expire", config.qr_expire_alipay_s);
  // Both flags are assigned outright, so a channel whose flag is absent, or is the string "1",
  // ends up disabled.
  config.wechat_enabled = ReadEnabledFlag(pay_config, "wechat_enabled");
  config.alipay_enabled = ReadEnabledFlag(pay_config, "alipay_enabled");
}

std::string ChoosePayChannel(const ProductConfig& config) {
  if (config.default_channel == "wechat" && config.wechat_enabled) return "wechat";
  if (config.default_channel == "alipay" && config.alipay_enabled) return "alipay";
  if (config.wechat_enabled) return "wechat";
  if (config.alipay_enabled) return "alipay";
  return std::string();
}

const char* FindLayoutText(const cJSON* data) {
  const cJSON* layout = JsonMember(JsonMember(data, "product"), "exe_layout");
  // An exe_layout of another type inside the product also falls through to the one in data.
  if (!cJSON_IsString(layout)) layout = JsonMember(data, "exe_layout");
  if (!cJSON_IsString(layout)) return nullptr;
  // The text still belongs to the JSON tree and is valid only as long as that tree.
  return layout->valuestring;
}
