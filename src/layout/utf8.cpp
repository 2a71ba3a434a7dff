/*
 * Walks UTF-8 one sequence at a time, to repair it or to find a cut that leaves characters whole.
 * SanitizeUtf8 and Utf8PrefixLength take any bytes and share ScanSequence. TruncateToUtf16Units
 * looks only at lead bytes, so it relies on text that is already well formed.
 */
#include "layout/utf8.h"

namespace {
// Length of the well-formed sequence at the start of `bytes` when `*valid`, otherwise the
// length of its maximal ill-formed subpart (at least 1). `bytes` must not be empty.
size_t ScanSequence(std::string_view bytes, bool* valid) {
  unsigned char lead = static_cast<unsigned char>(bytes[0]);
  size_t length = 0;
  unsigned char second_low = 0x80, second_high = 0xBF;
  if (lead < 0x80) {
    *valid = true;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;   // no overlong forms
    if (lead == 0xED) second_high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;   // no overlong forms
    if (lead == 0xF4) second_high = 0x8F;  // nothing above U+10FFFF
  } else {
    *valid = false;
    return 1;
  }
  size_t matched = 1;
  // Only the second byte has a narrowed range. For E2 82 41 the loop stops with 2 of 3 bytes
  // matched, so E2 82 is one ill-formed subpart and 41 is scanned afresh.
  while (matched < length && matched < bytes.size()) {
    unsigned char c = static_cast<unsigned char>(bytes[matched]);
    unsigned char low = matched == 1 ? second_low : 0x80;
    unsigned char high = matched == 1 ? second_high : 0xBF;
    if (c < low || c > high) break;
    ++matched;
  }
  *valid = matched == length;
  return matched;
}
}  // namespace

std::string SanitizeUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    bool valid = false;
    size_t n = ScanSequence(bytes, &valid);
    if (valid) {
      out.append(bytes.data(), n);
    } else {
      out += "\xEF\xBF\xBD";
    }
    bytes.remove_prefix(n);
  }
  return out;
}

size_t Utf8PrefixLength(std::string_view bytes, size_t max_bytes) {
  size_t length = 0;
  while (length < bytes.size()) {
    bool valid = false;
    size_t n = ScanSequence(bytes.substr(length), &valid);
    if (!valid) n = 1;
    // With "a" and a three-byte character, a limit of 3 gives 1, because 1 + 3 is past it.
    if (length + n > max_bytes) break;
    length += n;
  }
  return length;
}

std::string TruncateToUtf16Units(std::string_view utf8, size_t max_units) {
  size_t units = 0;
  size_t end = 0;
  while (end < utf8.size()) {
    unsigned char lead = static_cast<unsigned char>(utf8[end]);
    size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A four-byte sequence becomes a surrogate pair. Two of them under a limit of 3 units end
    // after the first, at 4 bytes.
    size_t cost = n == 4 ? 2 : 1;
    if (units + cost > max_units || end + n > utf8.size()) break;
    units += cost;
    end += n;
  }
  return std::string(utf8.substr(0, end));
}
