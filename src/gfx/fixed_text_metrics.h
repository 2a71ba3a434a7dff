#pragma once
// A font-free text measure for tests and benchmarks, simple enough to work out by hand:
//   - an ASCII code point advances 0.5 x size, any other code point 1.0 x size;
//   - "\n" ends a line; a line is 1.2 x size high;
//   - with WordWrap::kWrap and a positive max_width, a code point that would carry a
//     non-empty line past max_width starts a new line (wrapping at any character);
//   - the width is that of the widest line, trailing spaces included; the height is the
//     number of lines x line height (empty text is one line), whatever max_height says.

#include <string_view>

#include "gfx/text_format.h"

TextExtent MeasureFixedText(std::string_view text, const TextFormat& format, float max_width);
