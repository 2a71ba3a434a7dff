#include "session/price_text.h"

#include <algorithm>
#include <charconv>
#include <system_error>

double DiscountAmount(const ProductConfig& config, int32_t level) {
  if (level == 1) return config.discount_amount_1;
  if (level == 2) return config.discount_amount_2;
  return 0;
}

double DiscountedPrice(double price, int32_t level, double amount) {
  if (!(amount > 0)) return price;
  if (level == 1) return std::max(price - amount, kLowestPrice);
  if (level == 2) return amount;  // the second offer names the final price
  return price;
}

std::string FormatPrice(double price) {
  // The widest double needs about 330 characters in fixed notation.
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, price, std::chars_format::fixed, 2);
  if (result.ec != std::errc()) return std::string();
  return std::string(buffer, result.ptr);
}
