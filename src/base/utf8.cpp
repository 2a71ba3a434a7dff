#include "base/utf8.h"

namespace {
// Length of the well-formed sequence at the start of `bytes` when `*valid`, otherwise the
// length of its maximal ill-formed subpart (at least 1). `bytes` must not be empty.
size_t ScanSequence(std::string_view bytes, bool* valid) {
  unsigned char lead = static_cast<unsigned char>(bytes[0]);
  size_t length = 0;
  // Only the second byte's range depends on the lead byte; later bytes may be anything from 0x80
  // to 0xBF.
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
    // Reached by stray continuation bytes and by leads that begin no sequence: 0xC0, 0xC1 and 0xF5
    // upward.
    return 1;
  }
  size_t matched = 1;
  // A byte that does not fit is left for the next scan. E2 82 41 stops with 2 bytes matched of 3,
  // so those two are ill-formed and 41 is then read as "A".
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

char32_t DecodeUtf8(std::string_view text, size_t& pos) {
  bool valid = false;
  const size_t n = ScanSequence(text.substr(pos), &valid);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data() + pos);
  // Moved before the validity test, so that ill-formed bytes are passed over too and a caller's
  // loop goes on.
  pos += n;
  if (!valid) return 0xFFFD;
  switch (n) {
    case 1:
      return bytes[0];
    case 2:
      // The masks strip the marker bits: C3 A9 gives 3 << 6 | 0x29, which is U+00E9.
      return (char32_t(bytes[0] & 0x1F) << 6) | (bytes[1] & 0x3F);
    case 3:
      return (char32_t(bytes[0] & 0x0F) << 12) | (char32_t(bytes[1] & 0x3F) << 6) | (bytes[2] & 0x3F);
    default:
      return (char32_t(bytes[0] & 0x07) << 18) | (char32_t(bytes[1] & 0x3F) << 12) |
             (char32_t(bytes[2] & 0x3F) << 6) | (bytes[3] & 0x3F);
  }
}

std::u16string Utf8ToUtf16(std::string_view text, std::vector<uint32_t>* unit_at_byte) {
  std::u16string out;
  // Enough for any input, as no sequence makes more UTF-16 units than it has bytes.
  out.reserve(text.size());
  if (unit_at_byte) unit_at_byte->assign(text.size() + 1, 0);
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    const char32_t code = DecodeUtf8(text, pos);
    if (unit_at_byte) (*unit_at_byte)[start] = static_cast<uint32_t>(out.size());
    if (code >= 0x10000) {
      // A surrogate pair carries the 20 bits above 0x10000, ten in each half: U+1F600 leaves
      // 0xF600, which gives D83D and DE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    if (unit_at_byte) {
      // Runs after the units are pushed, so offsets inside a character map to its end: for a lone
      // two-byte character the entries are 0, 1, 1.
      for (size_t inside = start + 1; inside < pos; ++inside) {
        (*unit_at_byte)[inside] = static_cast<uint32_t>(out.size());
      }
    }
  }
  if (unit_at_byte) (*unit_at_byte)[text.size()] = static_cast<uint32_t>(out.size());
  return out;
}

bool IsWellFormedUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    bool valid = false;
    bytes.remove_prefix(ScanSequence(bytes, &valid));
    if (!valid) return false;
  }
  return true;
}

size_t Utf16Length(std::string_view text) {
  size_t units = 0;
  size_t pos = 0;
  while (pos < text.size()) units += DecodeUtf8(text, pos) >= 0x10000 ? 2 : 1;
  return units;
}

std::string SanitizeUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    bool valid = false;
    size_t n = ScanSequence(bytes, &valid);
    if (valid) {
      out.append(bytes.data(), n);
    } else {
      // U+FFFD takes three bytes, so the result can be longer than the input and outgrow the
      // reserve.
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
    // An ill-formed subpart may span several bytes; stepping through it singly lets the limit fall
    // inside it.
    if (!valid) n = 1;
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
    size_t cost = n == 4 ? 2 : 1;
    // The second test leaves out a last character whose bytes are cut off. With a limit of 2, "a"
    // followed by a four-byte character keeps only the "a", since the pair would make 3 units.
    if (units + cost > max_units || end + n > utf8.size()) break;
    units += cost;
    end += n;
  }
  return std::string(utf8.substr(0, end));
}
