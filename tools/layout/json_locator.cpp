/*
 * Finds the byte offset of a JSON pointer's target by walking the raw text, then turns offsets
 * into lines and columns. Locate goes down the pointer one token at a time; Scan records the
 * places of a container's direct children the first time it is reached, and later pointers reuse
 * them. Strings and values are skipped by small readers that take an offset and return the next
 * one, stopping at the end of broken text. Two further passes map offsets inside a decoded string
 * to its literal and offsets to positions.
 */
#include "json_locator.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

size_t SkipBlanks(std::string_view text, size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of "\uXXXX" at `pos` (the backslash), or -1.
long Utf16Unit(std::string_view text, size_t pos) {
  // The length is tested first, so a caller may pass an offset beyond the text, as DecodeEscape
  // does when it looks for a second unit.
  if (pos + 6 > text.size() || text[pos] != '\\' || text[pos + 1] != 'u') return -1;
  long unit = 0;
  for (size_t i = pos + 2; i < pos + 6; ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// Puts the high bits in the lead byte and six bits in each byte after it: 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Decodes one escape at `pos` (the backslash) into `out`; returns the raw length it takes.
size_t DecodeEscape(std::string_view text, size_t pos, std::string& out) {
  // A backslash as the last byte takes one byte and adds nothing, which brings the caller to the
  // end.
  if (pos + 1 >= text.size()) return text.size() - pos;
  const char c = text[pos + 1];
  switch (c) {
    case 'b': out += '\b'; return 2;
    case 'f': out += '\f'; return 2;
    case 'n': out += '\n'; return 2;
    case 'r': out += '\r'; return 2;
    case 't': out += '\t'; return 2;
    case 'u': {
      const long first = Utf16Unit(text, pos);
      if (first < 0) return 2;
      if (first >= 0xD800 && first < 0xDC00) {
        const long second = Utf16Unit(text, pos + 6);
        if (second >= 0xDC00 && second < 0xE000) {
          AppendUtf8(out, 0x10000 + ((static_cast<unsigned long>(first) - 0xD800) << 10) +
                              (static_cast<unsigned long>(second) - 0xDC00));
          return 12;
        }
      }
      AppendUtf8(out, static_cast<unsigned long>(first));
      return 6;
    }
    default:
      out += c;
      return 2;
  }
}

// Reads the string literal at `pos` (its opening quote) into `out`; returns the offset after it.
size_t ReadString(std::string_view text, size_t pos, std::string* out) {
  // Takes the decoded bytes when the caller wants none; cleared at each step, so skipping a long
  // string does not collect it.
  std::string scratch;
  ++pos;
  while (pos < text.size() && text[pos] != '"') {
    if (text[pos] == '\\') {
      pos += DecodeEscape(text, pos, out ? *out : scratch);
    } else {
      if (out) *out += text[pos];
      ++pos;
    }
    scratch.clear();
  }
  return pos < text.size() ? pos + 1 : pos;
}

// The offset after the value at `pos`, whatever it holds; without recursion.
size_t SkipValue(std::string_view text, size_t pos) {
  pos = SkipBlanks(text, pos);
  if (pos >= text.size()) return pos;
  if (text[pos] == '"') return ReadString(text, pos, nullptr);
  if (text[pos] != '{' && text[pos] != '[') {
    while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != ',' && text[pos] != '}' && text[pos] != ']') ++pos;
    return pos;
  }
  // Braces and brackets share one counter, so a mismatched pair goes unnoticed. Strings are
  // skipped whole, or a bracket inside one would shift the depth.
  size_t depth = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '"') {
      pos = ReadString(text, pos, nullptr);
      continue;
    }
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') {
      --depth;
      if (depth == 0) return pos + 1;
    }
    ++pos;
  }
  return pos;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = Lower(c);
  return folded;
}

// One pass over the token, so an added '~' is not escaped again: "a/b~c" becomes "a~1b~0c".
std::string Escaped(std::string_view token) {
  std::string out;
  for (char c : token) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// Keeps a view, so the text must outlive the locator.
JsonLocator::JsonLocator(std::string_view text) : text_(text) {}

void JsonLocator::Scan(const std::string& prefix, size_t pos) {
  if (!scanned_.insert(prefix).second) return;
  const std::string_view text = text_;
  pos = SkipBlanks(text, pos);
  if (pos >= text.size()) return;
  if (text[pos] == '{') {
    pos = SkipBlanks(text, pos + 1);
    while (pos < text.size() && text[pos] == '"') {
      const size_t key_at = pos;
      std::string key;
      pos = SkipBlanks(text, ReadString(text, pos, &key));
      if (pos < text.size() && text[pos] == ':') ++pos;
      const size_t value_at = SkipBlanks(text, pos);
      // emplace keeps the first entry, so of names that are equal but for ASCII case the first one
      // counts.
      places_.emplace(prefix + "/" + Folded(Escaped(key)), Place{key_at, value_at});
      pos = SkipBlanks(text, SkipValue(text, value_at));
      if (pos < text.size() && text[pos] == ',') pos = SkipBlanks(text, pos + 1);
    }
  } else if (text[pos] == '[') {
    pos = SkipBlanks(text, pos + 1);
    for (size_t index = 0; pos < text.size() && text[pos] != ']'; ++index) {
      places_.emplace(prefix + "/" + std::to_string(index), Place{pos, pos});
      const size_t after = SkipBlanks(text, SkipValue(text, pos));
      // Stops at a missing comma and at an empty element: in "[1,,2]" places 0 and 1 are recorded,
      // then the walk ends.
      if (after >= text.size() || text[after] != ',' || after == pos) break;
      pos = SkipBlanks(text, after + 1);
    }
  }
}

// In {"a":[5]}, "/a" gives 1, the name's quote, or 5 with member_value; "/a/0" gives 6.
size_t JsonLocator::Locate(std::string_view pointer, bool member_value) {
  size_t reached = SkipBlanks(text_, 0);
  if (pointer.empty()) return reached;
  const std::string folded = Folded(pointer);
  size_t value = reached;
  std::string prefix;
  size_t start = folded[0] == '/' ? 1 : 0;
  // With <= a pointer ending in '/' still yields an empty last token, which names the member "".
  while (start <= folded.size()) {
    size_t end = folded.find('/', start);
    if (end == std::string::npos) end = folded.size();
    Scan(prefix, value);
    const std::string child = prefix + "/" + folded.substr(start, end - start);
    const auto found = places_.find(child);
    // A missing child gives the value of the deepest container found.
    if (found == places_.end()) return reached;
    const bool last = end == folded.size();
    reached = last && !member_value ? found->second.key : found->second.value;
    value = found->second.value;
    prefix = child;
    start = end + 1;
  }
  return reached;
}

size_t LocatePointer(std::string_view text, std::string_view pointer, bool member_value) {
  return JsonLocator(text).Locate(pointer, member_value);
}

namespace {
// Returns indexes, not values, so one forward pass can serve the offsets while results go back in
// the caller's order.
std::vector<size_t> AscendingOrder(const std::vector<size_t>& values) {
  std::vector<size_t> order(values.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
  return order;
}
}  // namespace

std::vector<TextPosition> PositionsOf(std::string_view text, const std::vector<size_t>& offsets) {
  std::vector<TextPosition> positions(offsets.size());
  TextPosition position;
  size_t i = 0;
  for (size_t index : AscendingOrder(offsets)) {
    // Offsets beyond the end count as the end.
    const size_t offset = std::min(offsets[index], text.size());
    for (; i < offset; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\n') {
        ++position.line;
        position.column = 1;
      } else if ((c & 0xC0) != 0x80) {
        ++position.column;
      }
    }
    positions[index] = position;
  }
  return positions;
}

// Counts decoded bytes while moving over raw ones: in the literal "a\nb" at 0, decoded offset 2 is
// raw offset 4, as the escape takes two raw bytes for one.
std::vector<size_t> RawOffsetsInString(std::string_view text, size_t literal, const std::vector<size_t>& decoded) {
  std::vector<size_t> raw(decoded.size());
  size_t pos = literal + 1;
  size_t count = 0;
  std::string scratch;
  for (size_t index : AscendingOrder(decoded)) {
    const size_t wanted = decoded[index];
    while (pos < text.size() && text[pos] != '"' && count < wanted) {
      if (text[pos] == '\\') {
        scratch.clear();
        const size_t length = DecodeEscape(text, pos, scratch);
        // An offset inside the bytes of one escape maps to its backslash, since the escape cannot
        // be split.
        if (count + scratch.size() > wanted) break;
        count += scratch.size();
        pos += length;
      } else {
        ++count;
        ++pos;
      }
    }
    raw[index] = pos;
  }
  return raw;
}
