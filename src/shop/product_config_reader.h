#pragma once
// The parts of the "product" reply's "data" object that become ProductConfig. Lenient: a
// value of the wrong JSON type leaves the field's default.

#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "session/product_config.h"

// "product": names, texts and the two discount amounts.
void ReadProductFields(const cJSON* product, ProductConfig& config);

// "versions": elements with a string "name" and a numeric "id", in ascending "sort" order
// (999 when absent); equal sort values keep their array order. Entries sharing an id all
// show the id, name and price of the first of them in the array.
std::vector<VersionOption> ReadVersions(const cJSON* versions);

// "html_settings": service_url and show_service_button_non_order.
void ReadHtmlSettings(const cJSON* html_settings, ProductConfig& config);

// The layout text of "data": the product's own "exe_layout", else the one beside it in "data";
// null when neither is a string.
const char* FindLayoutText(const cJSON* data);

// "pay_config": default channel, QR lifetimes and the two enabled flags.
void ReadPayConfig(const cJSON* pay_config, ProductConfig& config);

// The configured default channel when it is enabled, else the first enabled channel
// (WeChat Pay first), else empty.
std::string ChoosePayChannel(const ProductConfig& config);

// A number's value, or the leading decimal number of a string (0 when it has none); 0 for
// any other type or absence.
double ReadAmount(const cJSON* value);

// The leading decimal number of a text, read like strtod in the "C" locale whatever the
// process locale: optional white space and sign, digits with an optional fraction and
// exponent. 0 when there is none or it is out of range.
double LeadingDecimalNumber(std::string_view text);
