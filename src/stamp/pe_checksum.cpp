#include "stamp/pe_checksum.h"

uint32_t PeChecksum(const Bytes& file, size_t checksum_offset) {
  uint64_t sum = 0;
  const size_t size = file.size();
  for (size_t i = 0; i < size; i += 2) {
    uint32_t word = file[i];
    if (i + 1 < size) word |= uint32_t{file[i + 1]} << 8;
    if (i >= checksum_offset && i < checksum_offset + 4) word = 0;
    sum += word;
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>(sum + size);
}
