#pragma once
// Where a JSON pointer's value stands in the text of a document. It only locates: it walks the
// text's tokens to the member names and array positions the pointer gives, and tells nothing
// of what the values mean. Any text is accepted; where the walk cannot go on, the position it
// reached is the answer.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct TextPosition {
  size_t line = 1;    // 1-based
  size_t column = 1;  // 1-based, in code points
};

// The byte offset of the value at `pointer` (RFC 6901): for an object member, of its name; for
// an array element or the root, of the value itself (for a member too with `member_value`).
// Member names compare as the readers look them up, ASCII case ignored, first occurrence.
size_t LocatePointer(std::string_view text, std::string_view pointer, bool member_value = false);

// The same for many pointers into one text: each container on a pointer's way is scanned once
// and the places of its members are kept, so that locating many findings stays near linear.
class JsonLocator {
 public:
  explicit JsonLocator(std::string_view text);
  size_t Locate(std::string_view pointer, bool member_value = false);

 private:
  struct Place {
    size_t key;    // the member name's quote, or the element itself
    size_t value;  // the value
  };
  void Scan(const std::string& prefix, size_t pos);

  std::string_view text_;
  std::unordered_map<std::string, Place> places_;  // by pointer, ASCII lower case
  std::unordered_set<std::string> scanned_;
};

// The line and column of each byte offset, in one pass over `text`.
std::vector<TextPosition> PositionsOf(std::string_view text, const std::vector<size_t>& offsets);

// For a JSON string literal that starts (at its opening quote) at `literal` in `text`: the
// byte offset in `text` of each byte `decoded` bytes into the string's decoded value, in one
// pass over the literal.
std::vector<size_t> RawOffsetsInString(std::string_view text, size_t literal, const std::vector<size_t>& decoded);
