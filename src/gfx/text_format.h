#pragma once
// How a piece of text is set: the record every text call of the drawing surface takes, and
// the shared rules for making one. The platform always makes its fonts with normal stretch,
// the locale "zh-CN" and the system font collection, so those are not part of the record.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/draw_types.h"

// Horizontal alignment within the layout box, in reading direction.
enum class TextAlign { kLeading, kTrailing, kCenter };
// Vertical (paragraph) alignment within the layout box.
enum class ParagraphAlign { kNear, kFar, kCenter };
enum class WordWrap { kWrap, kNoWrap };
// kCharacter cuts at a character without a mark; kCharacterEllipsis ends with "…".
enum class Trimming { kNone, kCharacter, kCharacterEllipsis };

inline constexpr const char* kFontYaHei = "Microsoft YaHei";
inline constexpr const char* kFontYaHeiUi = "Microsoft YaHei UI";

struct TextFormat {
  std::string family = kFontYaHei;
  float size = 14;
  int32_t weight = 400;  // DirectWrite weight, 1..999
  bool italic = false;
  bool underline = false;      // whole text
  bool strikethrough = false;  // whole text
  TextAlign align = TextAlign::kLeading;
  ParagraphAlign paragraph_align = ParagraphAlign::kNear;
  WordWrap wrap = WordWrap::kWrap;
  Trimming trimming = Trimming::kNone;
};

// A part of the text drawn in another colour than the call's own. Offsets count bytes of
// the UTF-8 text; later ranges win where they overlap.
struct ColorRange {
  size_t start = 0;
  size_t length = 0;
  Color color;
};
using ColorRanges = std::vector<ColorRange>;

// Width and height of laid-out text. The width includes trailing white space.
struct TextExtent {
  float width = 0;
  float height = 0;
};

// Rounds a style weight to a font weight: the smallest of 100, 200, ..., 800 not below it,
// and 900 above 800 (so 0 and negative weights give 100).
int32_t RoundFontWeight(int32_t weight);

// The one way a format is made: the given face, upright or italic, leading and near
// aligned, wrapping at the box width, untrimmed, without underline or strike-through.
TextFormat MakeTextFormat(const std::string& family, float size, int32_t weight, bool italic);

bool operator==(const TextFormat& p, const TextFormat& q);
bool operator==(const ColorRange& p, const ColorRange& q);
