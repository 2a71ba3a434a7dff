#pragma once
// The headers of a PE image (PE32 or PE32+) as far as rewriting its resources needs them:
// where the fields live in the file, the section table and the data directories. Reading
// checks every offset against the file, so any bytes at all may be handed in.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_order.h"

inline constexpr uint32_t kResourceDirectoryIndex = 2;
inline constexpr uint32_t kSecurityDirectoryIndex = 4;  // file offset, not an address
inline constexpr size_t kSectionHeaderSize = 40;

inline constexpr uint32_t kSectionInitializedData = 0x00000040;
inline constexpr uint32_t kSectionMemoryRead = 0x40000000;

struct PeSection {
  std::string name;  // up to 8 characters
  uint32_t virtual_size = 0;
  uint32_t virtual_address = 0;
  uint32_t raw_size = 0;
  uint32_t raw_offset = 0;
  uint32_t characteristics = 0;
};

struct DataDirectory {
  uint32_t address = 0;  // an RVA, or a file offset for the security directory
  uint32_t size = 0;
};

struct PeImage {
  bool pe32_plus = false;
  // File offsets of the structures, for rewriting fields in place.
  size_t file_header_offset = 0;      // COFF file header, after "PE\0\0"
  size_t optional_header_offset = 0;  // optional header
  size_t section_table_offset = 0;
  size_t data_directory_offset = 0;
  uint32_t data_directory_count = 0;  // at most 16
  DataDirectory directory_entries[16] = {};
  uint32_t section_alignment = 0;
  uint32_t file_alignment = 0;
  uint32_t size_of_headers = 0;
  uint32_t size_of_image = 0;
  uint32_t size_of_initialized_data = 0;
  uint32_t checksum = 0;
  uint32_t symbol_table_offset = 0;  // COFF symbols, 0 when stripped
  std::vector<PeSection> sections;
  // The first byte after the raw data of every section: what follows is overlay.
  uint64_t end_of_section_data = 0;

  DataDirectory Directory(uint32_t index) const;
  // Index of the section whose raw data holds [rva, rva + size), if any.
  std::optional<size_t> SectionHolding(uint32_t rva, uint32_t size) const;
  // File offset of [rva, rva + size) when a section's raw data holds it.
  std::optional<uint64_t> FileOffset(uint32_t rva, uint32_t size) const;
};

// Field offsets inside the optional header (the same for PE32 and PE32+ up to the checksum).
inline constexpr size_t kOptSizeOfInitializedData = 8;
inline constexpr size_t kOptSizeOfImage = 56;
inline constexpr size_t kOptCheckSum = 64;
// COFF file header fields.
inline constexpr size_t kFileNumberOfSections = 2;
inline constexpr size_t kFilePointerToSymbolTable = 8;

// Reads the headers; on failure returns nothing and says why in `error` (one line, no file
// name: the caller knows it).
std::optional<PeImage> ReadPeImage(const Bytes& file, std::string& error);
