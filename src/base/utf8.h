#pragma once
// The one UTF-8 reader of the program: code points for measuring, UTF-16 for the platform's
// text calls, text of unknown quality (server replies shown to the user) made safe, and limits
// that the platform counts in UTF-16 code units. Every maximal ill-formed subpart of the input
// reads as one U+FFFD, so a cut-off character costs one replacement and never more.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads the code point at `pos` and moves `pos` past it (or past the ill-formed subpart, which
// reads as U+FFFD). `pos` must be below text.size().
char32_t DecodeUtf8(std::string_view text, size_t& pos);

// The program's one conversion to UTF-16, used for every platform text call. With
// `unit_at_byte`, also where each byte offset of the text lands in the UTF-16 text (an offset
// inside a character maps past it; the entry at text.size() is the whole length), so ranges
// given in bytes can be applied to UTF-16 text.
std::u16string Utf8ToUtf16(std::string_view text, std::vector<uint32_t>* unit_at_byte = nullptr);

// Number of UTF-16 units that Utf8ToUtf16 makes of the text.
size_t Utf16Length(std::string_view text);

// Whether the text has no ill-formed sequence.
bool IsWellFormedUtf8(std::string_view bytes);

// Valid sequences unchanged; every ill-formed subpart becomes U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);

// The longest length up to `max_bytes` that does not cut a well-formed sequence of `bytes`
// in two. Ill-formed bytes count one each.
size_t Utf8PrefixLength(std::string_view bytes, size_t max_bytes);

// The longest prefix of well-formed UTF-8 text that fits `max_units` UTF-16 code units,
// ending on a character boundary.
std::string TruncateToUtf16Units(std::string_view utf8, size_t max_units);
