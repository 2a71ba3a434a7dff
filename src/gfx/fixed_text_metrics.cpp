/*
 * Adds up character advances in one pass, closing a line at each newline or where the next advance
 * would overflow.
 */
#include "gfx/fixed_text_metrics.h"

#include <algorithm>

#include "base/utf8.h"

TextExtent MeasureFixedText(std::string_view text, const TextFormat& format, float max_width) {
  const bool wraps = format.wrap == WordWrap::kWrap && max_width > 0;
  float widest = 0;
  float line = 0;
  int lines = 1;
  size_t pos = 0;
  while (pos < text.size()) {
    const char32_t code = DecodeUtf8(text, pos);
    if (code == U'\n') {
      widest = std::max(widest, line);
      line = 0;
      ++lines;
      continue;
    }
    const float advance = (code < 0x80 ? 0.5f : 1.0f) * format.size;
    // Without the line > 0 test, a character wider than max_width would leave an empty line before
    // it. At size 10 and max_width 12, "abc" breaks before c and measures 10 by 24.
    if (wraps && line > 0 && line + advance > max_width) {
      widest = std::max(widest, line);
      line = 0;
      ++lines;
    }
    line += advance;
  }
  widest = std::max(widest, line);
  return TextExtent{widest, static_cast<float>(lines) * 1.2f * format.size};
}
