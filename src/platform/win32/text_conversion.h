#pragma once
// UTF-8 inside the program, UTF-16 at the Windows calls.

#include <string>

// Invalid UTF-8 sequences become U+FFFD, so a message always shows something.
std::wstring Utf8ToWide(const std::string& text);

// False when the text is not valid UTF-8; `out` is then empty.
bool Utf8ToWideStrict(const std::string& text, std::wstring* out);

std::string WideToUtf8(const std::wstring& text);
