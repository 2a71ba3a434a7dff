#pragma once
// A reply names its body's length in its Content-Length header before the body comes. A
// transport that reads that header can give up on a body past kMaxReplyBodyBytes at once,
// instead of receiving (and, with a stack that holds the whole body in memory, keeping)
// bytes that would be thrown away at the end.

#include <string_view>

// Whether a Content-Length value names a body longer than kMaxReplyBodyBytes: one decimal
// number, however many digits, with spaces or tabs around it. Any other value (empty, signed,
// a list, not a number) names nothing, and the reply is judged by the bytes it brings.
bool DeclaresOversizedBody(std::string_view content_length);
