#pragma once
// The two template expanders. A placeholder is a name between "{{" and the first "}}" after
// it, taken as written (blanks included). Values are inserted as they are, never expanded
// again.

#include <map>
#include <string>
#include <string_view>

// Variables of one frame: name -> value, both UTF-8.
using TemplateVariables = std::map<std::string, std::string, std::less<>>;

// Fills {{name}} placeholders from `variables`; a placeholder naming no variable is dropped.
// A text that is nothing but the name of a variable (an identifier such as order_no) becomes
// that variable's value.
std::string ExpandTemplate(const TemplateVariables& variables, std::string_view text);

// The prices of the discount offer on show.
struct PriceValues {
  double original_price = 0;
  double new_price = 0;
  double discount_amount = 0;
};

// Fills {{original_price}}, {{new_price}}, {{discount_amount}}, {{discount_amount_1}} and
// {{discount_amount_2}} with the prices printed with two decimals; any other placeholder is
// kept as written, braces included.
std::string ExpandPriceTemplate(std::string_view text, const PriceValues& prices);
