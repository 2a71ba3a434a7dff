#pragma once
// The program asks for no content coding, and its callers read the body as the bytes of JSON
// or a picture. A reply whose Content-Encoding names a coding anyway (gzip from a proxy or a
// misconfigured server) is unreadable and fails, instead of being parsed as garbage.

#include <string_view>

// True for a reply without a coding: an empty (or absent) Content-Encoding or "identity".
bool ContentEncodingIsReadable(std::string_view content_encoding);
