#pragma once
// The checksum in the optional header: the one's-complement style sum of the file's 16-bit
// words (the checksum field itself counted as zero), folded to 16 bits, plus the file length.
// Drivers and some signing and verification tools check it.

#include <cstddef>
#include <cstdint>

#include "base/byte_order.h"

uint32_t PeChecksum(const Bytes& file, size_t checksum_offset);
