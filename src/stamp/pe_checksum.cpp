#include "stamp/pe_checksum.h"

uint32_t PeChecksum(const Bytes& file, size_t checksum_offset) {
  // The exact sum of all 16-bit words first (no carry can overflow 64 bits for a file under
  // 4 GB), folded at the end: the same value as folding after every word, much faster.
  const size_t size = file.size();
  const uint8_t* d = file.data();
  uint64_t sum = 0;
  size_t i = 0;
  for (; i + 1 < size; i += 2) sum += ReadU16(d, i);
  if (i < size) sum += d[i];
  // The checksum field itself counts as zero.
  for (size_t k = checksum_offset; k < checksum_offset + 4 && k < size; ++k)
    sum -= uint64_t{d[k]} << (8 * (k & 1));
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>(sum + size);
}
