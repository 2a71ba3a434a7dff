/*
 * Trims the header value and compares it with "identity" without regard to case; a blank value
 * counts as absent.
 */
#include "net/reply_encoding.h"

#include <cctype>

bool ContentEncodingIsReadable(std::string_view content_encoding) {
  std::string_view value = content_encoding;
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  if (value.empty()) return true;
  constexpr std::string_view kIdentity = "identity";
  if (value.size() != kIdentity.size()) return false;
  for (size_t i = 0; i < value.size(); ++i) {
    // tolower is undefined for negative values, hence the cast for bytes above 127.
    if (std::tolower(static_cast<unsigned char>(value[i])) != kIdentity[i]) return false;
  }
  return true;
}
