#pragma once
// UTF-8 reading for the text machinery: code points for measuring, UTF-16 for the platform's
// text calls and for turning byte offsets of colour ranges into UTF-16 positions. A byte that
// does not start a well-formed sequence reads as U+FFFD and is skipped on its own.

#include <cstddef>
#include <string>
#include <string_view>

// Reads the code point at `pos` and moves `pos` past it. `pos` must be below text.size().
char32_t DecodeUtf8(std::string_view text, size_t& pos);

std::u16string Utf8ToUtf16(std::string_view text);

// Number of UTF-16 units that Utf8ToUtf16 makes of the text.
size_t Utf16Length(std::string_view text);
