#include "net/declared_length.h"

#include <cstddef>

#include "net/exchange_deadline.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool DeclaresOversizedBody(std::string_view content_length) {
  size_t begin = 0;
  size_t end = content_length.size();
  while (begin < end && IsBlank(content_length[begin])) ++begin;
  while (end > begin && IsBlank(content_length[end - 1])) --end;
  if (begin == end) return false;
  size_t length = 0;
  bool oversized = false;
  for (size_t i = begin; i < end; ++i) {
    const char c = content_length[i];
    if (c < '0' || c > '9') return false;
    // Once past the limit the number only grows, so the digits left need no arithmetic (and
    // cannot overflow it).
    if (!oversized) {
      length = length * 10 + static_cast<size_t>(c - '0');
      oversized = length > kMaxReplyBodyBytes;
    }
  }
  return oversized;
}
