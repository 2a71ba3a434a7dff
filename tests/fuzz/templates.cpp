// The two template expanders: any text, variable values and prices.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "render/templates.h"
#include "support/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  PriceValues prices;
  // The provider gives finite doubles between the type's lowest and highest value, so neither NaN
  // nor infinity reaches the price expander.
  prices.original_price = input.ConsumeFloatingPoint<double>();
  prices.new_price = input.ConsumeFloatingPoint<double>();
  prices.discount_amount = input.ConsumeFloatingPoint<double>();
  TemplateVariables variables;
  variables["order_no"] = input.ConsumeRandomLengthString(64);
  variables["version_name"] = input.ConsumeRandomLengthString(64);
  // The arbitrary name may be empty or repeat one above, whose value it then replaces. The right
  // side is evaluated first, so the value's bytes are consumed before the name's.
  variables[input.ConsumeRandomLengthString(16)] = input.ConsumeRandomLengthString(64);
  const std::string text = input.ConsumeRemainingBytesAsString();

  const std::string expanded = ExpandTemplate(variables, text);
  // Without a placeholder, only a text that is a variable's name changes.
  if (text.find("{{") == std::string::npos && variables.find(text) == variables.end()) {
    FUZZ_CHECK(expanded == text);
  }
  const std::string priced = ExpandPriceTemplate(text, prices);
  // Prices have no bare-name exception: a text without "{{" must come back unchanged.
  if (text.find("{{") == std::string::npos) FUZZ_CHECK(priced == text);
  return 0;
}
