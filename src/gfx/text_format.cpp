/*
 * Makes and compares text formats and colour ranges, and brings style weights to the hundreds from
 * 100 to 900.
 */
#include "gfx/text_format.h"

int32_t RoundFontWeight(int32_t weight) {
  if (weight > 800) return 900;
  if (weight <= 100) return 100;
  // Adding 99 before the integer division rounds up: 401 becomes 500 / 100 * 100 = 500, while 400
  // gives 499 / 100 * 100 = 400.
  return (weight + 99) / 100 * 100;
}

TextFormat MakeTextFormat(const std::string& family, float size, int32_t weight, bool italic) {
  TextFormat format;
  format.family = family;
  format.size = size;
  format.weight = weight;
  format.italic = italic;
  return format;
}

bool operator==(const TextFormat& p, const TextFormat& q) {
  return p.family == q.family && p.size == q.size && p.weight == q.weight && p.italic == q.italic &&
         p.underline == q.underline && p.strikethrough == q.strikethrough && p.align == q.align &&
         p.paragraph_align == q.paragraph_align && p.wrap == q.wrap && p.trimming == q.trimming;
}

bool operator==(const ColorRange& p, const ColorRange& q) {
  return p.start == q.start && p.length == q.length && p.color == q.color;
}
