#pragma once
// UTF-8 inside the program, UTF-16 at the Windows calls.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The core's Utf8ToUtf16 as a wide string: invalid UTF-8 sequences become U+FFFD, so a message
// always shows something; `unit_at_byte` as there.
std::wstring Utf8ToWide(std::string_view text, std::vector<uint32_t>* unit_at_byte = nullptr);

// False when the text is not valid UTF-8; `out` is then empty.
bool Utf8ToWideStrict(std::string_view text, std::wstring* out);

std::string WideToUtf8(const std::wstring& text);
