#include "schedule.h"

size_t Schedule::Weighted(std::initializer_list<uint32_t> weights) {
  uint32_t total = 0;
  for (uint32_t weight : weights) total += weight;
  uint32_t pick = Below(total);
  size_t index = 0;
  for (uint32_t weight : weights) {
    if (pick < weight) return index;
    pick -= weight;
    ++index;
  }
  return 0;
}

uint64_t SeededSchedule::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t SeededSchedule::Below(uint32_t n) {
  if (n <= 1) return 0;
  // The bias of a 64-bit remainder is far below anything a run could notice.
  return static_cast<uint32_t>(Next() % n);
}

size_t ByteSchedule::BytesFor(uint32_t n) {
  size_t bytes = 0;
  for (uint64_t span = 1; span < n; span <<= 8) ++bytes;
  return bytes;
}

uint32_t ByteSchedule::Below(uint32_t n) {
  if (n <= 1) return 0;
  uint32_t value = 0;
  for (size_t i = 0; i < BytesFor(n); ++i) {
    const uint32_t byte = at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_]) : 0;
    if (at_ < bytes_.size()) ++at_;
    value |= byte << (8 * i);
  }
  return value % n;
}

uint32_t RecordingSchedule::Below(uint32_t n) {
  const uint32_t value = source_.Below(n);
  if (n <= 1) return value;
  for (size_t i = 0; i < ByteSchedule::BytesFor(n); ++i) bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
  return value;
}
