#pragma once
// Small helpers for UTF-8 text of unknown quality (server replies shown to the user) and for
// limits that the platform counts in UTF-16 code units.

#include <cstddef>
#include <string>
#include <string_view>

// Valid sequences unchanged; every maximal ill-formed subpart becomes U+FFFD, so a cut-off
// character costs one replacement and never more.
std::string SanitizeUtf8(std::string_view bytes);

// The longest length up to `max_bytes` that does not cut a well-formed sequence of `bytes`
// in two. Ill-formed bytes count one each.
size_t Utf8PrefixLength(std::string_view bytes, size_t max_bytes);

// The longest prefix of well-formed UTF-8 text that fits `max_units` UTF-16 code units,
// ending on a character boundary.
std::string TruncateToUtf16Units(std::string_view utf8, size_t max_units);
