/*
 * Parses the headers of a PE file held in memory into a PeImage and turns addresses in the loaded
 * image (RVAs) into file offsets. ReadPeImage works from front to back, each check clearing the
 * way for the next reads: MZ header, PE signature, optional header, data directories, section
 * table. The PeImage holds copies and offsets, no pointers into the file, so it describes the
 * bytes only as long as they stay unchanged. Directory, SectionHolding and FileOffset answer from
 * that stored data alone.
 */
#include "stamp/pe_image.h"

#include <algorithm>

namespace {

constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr size_t kFileHeaderSize = 20;
// The Windows loader refuses more sections than this.
constexpr uint16_t kMaxSections = 96;

bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

bool Fits(const Bytes& file, uint64_t offset, uint64_t size) {
  // Subtracting instead of adding keeps the test from wrapping: offset + size could pass 64 bits,
  // but once offset <= file.size() holds, the difference cannot go below zero.
  return offset <= file.size() && size <= file.size() - offset;
}

}  // namespace

DataDirectory PeImage::Directory(uint32_t index) const {
  // An index past the stored directories gives address 0 and size 0, so an absent directory and an
  // empty one look alike to callers.
  if (index >= data_directory_count) return {};
  return directory_entries[index];
}

std::optional<size_t> PeImage::SectionHolding(uint32_t rva, uint32_t size) const {
  for (size_t i = 0; i < sections.size(); ++i) {
    const PeSection& s = sections[i];
    if (rva < s.virtual_address) continue;
    const uint64_t inside = uint64_t{rva} - s.virtual_address;
    // The loader maps a section's file data only up to its size in memory (the virtual size when
    // set): raw bytes past it are not part of the image, and the next section may start there.
    const uint64_t mapped = std::min(s.raw_size, s.virtual_size != 0 ? s.virtual_size : s.raw_size);
    // With virtual_address 0x1000, raw_size 0x200 and virtual_size 0x150, the range 0x1100 + 0x50
    // gives 0x100 + 0x50 = 0x150 and is held; one byte more is not. The sum is 64-bit and cannot
    // wrap.
    if (inside + size <= mapped) return i;
  }
  return std::nullopt;
}

std::optional<uint64_t> PeImage::FileOffset(uint32_t rva, uint32_t size) const {
  const std::optional<size_t> index = SectionHolding(rva, size);
  if (!index) return std::nullopt;
  const PeSection& s = sections[*index];
  // SectionHolding picks only a section that starts at or below rva, so the 32-bit difference
  // cannot wrap.
  return uint64_t{s.raw_offset} + (rva - s.virtual_address);
}

std::optional<PeImage> ReadPeImage(const Bytes& file, std::string& error) {
  const uint8_t* d = file.data();
  if (file.size() < 64 || d[0] != 'M' || d[1] != 'Z') {
    error = "not a PE image (no MZ header)";
    return std::nullopt;
  }
  const uint32_t pe_offset = ReadU32(d, 0x3C);
  if (!Fits(file, pe_offset, 4 + kFileHeaderSize) || ReadU32(d, pe_offset) != 0x00004550) {
    error = "not a PE image (no PE signature)";
    return std::nullopt;
  }
  PeImage image;
  image.file_header_offset = pe_offset + 4;
  const uint16_t section_count = ReadU16(d, image.file_header_offset + kFileNumberOfSections);
  image.symbol_table_offset = ReadU32(d, image.file_header_offset + kFilePointerToSymbolTable);
  const uint16_t optional_size = ReadU16(d, image.file_header_offset + 16);
  image.optional_header_offset = image.file_header_offset + kFileHeaderSize;
  if (optional_size < 2 || !Fits(file, image.optional_header_offset, optional_size)) {
    error = "truncated PE optional header";
    return std::nullopt;
  }
  const size_t opt = image.optional_header_offset;
  const uint16_t magic = ReadU16(d, opt);
  if (magic != kPe32Magic && magic != kPe32PlusMagic) {
    error = "not a PE32 or PE32+ image (optional header magic " + std::to_string(magic) + ")";
    return std::nullopt;
  }
  image.pe32_plus = magic == kPe32PlusMagic;
  // The directory count sits 16 bytes further on in PE32+. The size check below also covers the
  // other fixed fields read after it, of which the checksum reaches furthest, to byte 68.
  const size_t count_field = image.pe32_plus ? 108 : 92;
  if (optional_size < count_field + 4) {
    error = "truncated PE optional header";
    return std::nullopt;
  }
  image.size_of_initialized_data = ReadU32(d, opt + kOptSizeOfInitializedData);
  image.section_alignment = ReadU32(d, opt + 32);
  image.file_alignment = ReadU32(d, opt + 36);
  image.size_of_image = ReadU32(d, opt + kOptSizeOfImage);
  image.size_of_headers = ReadU32(d, opt + 60);
  image.checksum = ReadU32(d, opt + kOptCheckSum);
  image.data_directory_offset = opt + count_field + 4;
  const uint32_t declared = ReadU32(d, opt + count_field);
  // Whole 8-byte entries that fit after the count: a PE32+ header of 240 bytes leaves (240 - 112)
  // / 8 = 16. Taking the least of the three keeps the loop inside both the header and the fixed
  // array.
  const uint32_t room = static_cast<uint32_t>((optional_size - (count_field + 4)) / 8);
  image.data_directory_count = std::min<uint32_t>({declared, room, 16});
  for (uint32_t i = 0; i < image.data_directory_count; ++i) {
    image.directory_entries[i] = {ReadU32(d, image.data_directory_offset + 8 * i),
                                  ReadU32(d, image.data_directory_offset + 8 * i + 4)};
  }
  if (!IsPowerOfTwo(image.file_alignment) || !IsPowerOfTwo(image.section_alignment) ||
      image.section_alignment < image.file_alignment) {
    error = "invalid section or file alignment";
    return std::nullopt;
  }
  if (section_count == 0 || section_count > kMaxSections) {
    error = "invalid number of sections (" + std::to_string(section_count) + ")";
    return std::nullopt;
  }
  image.section_table_offset = opt + optional_size;
  if (!Fits(file, image.section_table_offset, uint64_t{section_count} * kSectionHeaderSize)) {
    error = "truncated section table";
    return std::nullopt;
  }
  for (uint16_t i = 0; i < section_count; ++i) {
    const size_t h = image.section_table_offset + i * kSectionHeaderSize;
    PeSection s;
    const auto* name = reinterpret_cast<const char*>(d + h);
    s.name.assign(name, std::find(name, name + 8, '\0'));
    s.virtual_size = ReadU32(d, h + 8);
    s.virtual_address = ReadU32(d, h + 12);
    s.raw_size = ReadU32(d, h + 16);
    s.raw_offset = ReadU32(d, h + 20);
    s.characteristics = ReadU32(d, h + 36);
    if (s.raw_size != 0 && !Fits(file, s.raw_offset, s.raw_size)) {
      error = "section " + s.name + " reaches past the end of the file";
      return std::nullopt;
    }
    if (!image.sections.empty()) {
      const PeSection& previous = image.sections.back();
      // Sections may touch but not overlap in memory. WriteResources relies on the ascending order
      // when it places a new section after the last one.
      if (s.virtual_address < uint64_t{previous.virtual_address} + previous.virtual_size) {
        error = "sections overlap or are out of order";
        return std::nullopt;
      }
    }
    if (s.raw_size != 0)
      image.end_of_section_data =
          std::max<uint64_t>(image.end_of_section_data, uint64_t{s.raw_offset} + s.raw_size);
    image.sections.push_back(s);
  }
  image.end_of_section_data = std::max<uint64_t>(image.end_of_section_data, image.size_of_headers);
  // The end of each section's raw data was checked above, so only size_of_headers can fail here.
  if (image.end_of_section_data > file.size()) {
    error = "headers reach past the end of the file";
    return std::nullopt;
  }
  return image;
}
