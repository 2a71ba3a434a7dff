#pragma once
// A short name for some bytes, to tell whether a picture or a page changed between two drawings
// (64-bit FNV-1a, as 16 hex digits). Not for anything an adversary chooses to collide.

#include <cstdint>
#include <string>
#include <string_view>

inline std::string ContentHash(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<size_t>(i)] = kDigits[hash & 0xF];
  return text;
}
