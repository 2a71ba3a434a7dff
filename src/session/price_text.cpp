#include "session/price_text.h"

#include <charconv>
#include <system_error>

std::string FormatPrice(double price) {
  // The widest double needs about 330 characters in fixed notation.
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, price, std::chars_format::fixed, 2);
  if (result.ec != std::errc()) return std::string();
  return std::string(buffer, result.ptr);
}
