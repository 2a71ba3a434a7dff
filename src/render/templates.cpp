#include "render/templates.h"

#include "session/price_text.h"

namespace {

bool IsIdentifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

bool IsIdentifier(std::string_view text) {
  if (text.empty() || !IsIdentifierStart(text[0])) return false;
  for (char c : text) {
    if (!IsIdentifierChar(c)) return false;
  }
  return true;
}

// Copies `text` to the result, handing each complete placeholder's name to `replace`, which
// appends what stands for it. A "{{" opens a placeholder only when at least two characters
// follow it and a "}}" closes it later; otherwise its "{" is plain text.
template <typename Replace>
std::string ScanPlaceholders(std::string_view text, Replace replace) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    if (text.compare(pos, 2, "{{") == 0 && pos + 4 <= text.size()) {
      const size_t close = text.find("}}", pos + 2);
      if (close != std::string_view::npos) {
        replace(text.substr(pos + 2, close - pos - 2), out);
        pos = close + 2;
        continue;
      }
    }
    out.push_back(text[pos]);
    ++pos;
  }
  return out;
}

}  // namespace

std::string ExpandTemplate(const TemplateVariables& variables, std::string_view text) {
  if (text.empty()) return std::string();
  if (IsIdentifier(text)) {
    auto found = variables.find(text);
    if (found != variables.end()) return found->second;
  }
  return ScanPlaceholders(text, [&variables](std::string_view name, std::string& out) {
    auto found = variables.find(name);
    if (found != variables.end()) out += found->second;
  });
}

std::string ExpandPriceTemplate(std::string_view text, const PriceValues& prices) {
  return ScanPlaceholders(text, [&prices](std::string_view name, std::string& out) {
    if (name == "original_price") {
      out += FormatPrice(prices.original_price);
    } else if (name == "new_price") {
      out += FormatPrice(prices.new_price);
    } else if (name == "discount_amount" || name == "discount_amount_1" || name == "discount_amount_2") {
      out += FormatPrice(prices.discount_amount);
    } else {
      out += "{{";
      out += name;
      out += "}}";
    }
  });
}
