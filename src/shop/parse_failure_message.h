#pragma once
// The message shown when the product configuration is not JSON: what the server sent instead,
// as readable text inside a fixed frame of explanations.

#include <cstddef>
#include <string>
#include <string_view>

// The body excerpt: this many bytes at most.
inline constexpr size_t kParseFailureExcerptBytes = 500;
// The platform's message buffer, in UTF-16 units including its terminating zero.
inline constexpr size_t kParseFailureMessageUnits = 4096;

// The first bytes of the body decoded as UTF-8 (bad bytes as U+FFFD, no character cut in two),
// "..." when there was more, and the whole message kept within the platform's buffer.
std::string ParseFailureMessage(std::string_view body);
