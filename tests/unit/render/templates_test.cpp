#include "render/templates.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TemplateCase {
  std::string text;
  std::string expected;
};

TEST(RenderExpandTemplate, FillsPlaceholdersAndWholeNames) {
  const TemplateVariables variables = {{"price", "99.00"}, {"order_no", "A1"}, {"loop", "{{price}}"}};
  const TemplateCase cases[] = {
      {"\xEF\xBF\xA5{{price}}",
       "\xEF\xBF\xA5"
       "99.00"},
      {"price", "99.00"},  // the whole text names a variable
      {"order_no", "A1"},
      {"pricey", "pricey"},  // an identifier that names nothing stays
      {"price ", "price "},  // not an identifier as a whole
      {"{{ price }}", ""},   // the blanks belong to the name
      {"{{nothing}}", ""},
      {"a {{price}} b {{order_no}}", "a 99.00 b A1"},
      {"{{price", "{{price"},  // no closing pair
      {"{{p}", "{{p}"},
      {"{{", "{{"},
      {"x{{}", "x{{}"},           // fewer than two characters after "{{"
      {"{{}}", ""},               // an empty name names nothing
      {"{{price}}}", "99.00}"},   // the first "}}" closes
      {"{{{price}}", ""},         // the name is "{price"
      {"{{loop}}", "{{price}}"},  // values are not expanded again
      {"loop", "{{price}}"},
      {"", ""},
  };
  for (const TemplateCase& c : cases) EXPECT_EQ(ExpandTemplate(variables, c.text), c.expected) << c.text;
}

TEST(RenderExpandTemplate, EmptyVariablesLeavePlainTextAlone) {
  EXPECT_EQ(ExpandTemplate({}, "order_no"), "order_no");
  EXPECT_EQ(ExpandTemplate({}, "{{order_no}}!"), "!");
}

TEST(RenderExpandPriceTemplate, FillsThePriceNamesAndKeepsOthers) {
  const PriceValues prices{99, 69, 30};
  const TemplateCase cases[] = {
      {"\xEF\xBF\xA5{{original_price}}",
       "\xEF\xBF\xA5"
       "99.00"},
      {"\xEF\xBF\xA5{{new_price}}",
       "\xEF\xBF\xA5"
       "69.00"},
      {"-{{discount_amount}}/{{discount_amount_1}}/{{discount_amount_2}}", "-30.00/30.00/30.00"},
      {"{{price}}", "{{price}}"},
      {"{{ new_price }}", "{{ new_price }}"},
      {"{{}}", "{{}}"},
      {"{{new_price", "{{new_price"},
      {"new_price", "new_price"},  // no whole-name rule here
      {"{{new_price}}}", "69.00}"},
      {"", ""},
  };
  for (const TemplateCase& c : cases) EXPECT_EQ(ExpandPriceTemplate(c.text, prices), c.expected) << c.text;
}

TEST(RenderExpandPriceTemplate, PrintsTwoDecimalsForAnyMagnitude) {
  EXPECT_EQ(ExpandPriceTemplate("{{new_price}}", PriceValues{0, 1234567.891, 0}), "1234567.89");
  EXPECT_EQ(ExpandPriceTemplate("{{new_price}}", PriceValues{0, 0.1, 0}), "0.10");
  EXPECT_EQ(ExpandPriceTemplate("{{new_price}}", PriceValues{0, -5, 0}), "-5.00");
  // Longer than a small buffer: 1e80 prints as 81 digits and two decimals.
  const std::string huge = ExpandPriceTemplate("{{new_price}}", PriceValues{0, 1e80, 0});
  EXPECT_EQ(huge.size(), 84u);
  EXPECT_EQ(huge.substr(0, 2), "10");
  EXPECT_EQ(huge.substr(huge.size() - 3), ".00");
}

}  // namespace
