#include "stamp/pe_resource_writer.h"

#include <algorithm>
#include <cstring>

#include "stamp/pe_checksum.h"

namespace {

constexpr uint32_t kDebugDirectoryIndex = 6;
constexpr size_t kDebugEntrySize = 28;
constexpr size_t kDebugPointerToRawData = 24;

uint32_t MemorySize(const PeSection& s) { return s.virtual_size != 0 ? s.virtual_size : s.raw_size; }

void WriteSectionHeader(Bytes& file, size_t offset, const PeSection& s) {
  std::memset(file.data() + offset, 0, kSectionHeaderSize);
  std::memcpy(file.data() + offset, s.name.data(), std::min<size_t>(s.name.size(), 8));
  WriteU32(file.data(), offset + 8, s.virtual_size);
  WriteU32(file.data(), offset + 12, s.virtual_address);
  WriteU32(file.data(), offset + 16, s.raw_size);
  WriteU32(file.data(), offset + 20, s.raw_offset);
  WriteU32(file.data(), offset + 36, s.characteristics);
}

// The first file offset any section's raw data starts at: the section table may not grow
// past it.
uint64_t FirstRawData(const PeImage& image) {
  uint64_t first = image.size_of_headers;
  for (const PeSection& s : image.sections) {
    if (s.raw_size != 0) first = std::min<uint64_t>(first, s.raw_offset);
  }
  return first;
}

// Debug data stored in the overlay moves with it; its entries hold file offsets.
void ShiftDebugData(Bytes& out, const PeImage& image, uint64_t kept_end, uint64_t old_overlay,
                    int64_t shift) {
  const DataDirectory debug = image.Directory(kDebugDirectoryIndex);
  if (debug.size == 0) return;
  const std::optional<uint64_t> at = image.FileOffset(debug.address, debug.size);
  if (!at || *at + debug.size > kept_end) return;
  for (uint64_t e = *at; e + kDebugEntrySize <= *at + debug.size; e += kDebugEntrySize) {
    const uint32_t raw = ReadU32(out.data(), e + kDebugPointerToRawData);
    if (raw >= old_overlay)
      WriteU32(out.data(), e + kDebugPointerToRawData, static_cast<uint32_t>(raw + shift));
  }
}

}  // namespace

bool HasSignature(const PeImage& image) { return image.Directory(kSecurityDirectoryIndex).size != 0; }

std::optional<Bytes> WriteResources(const Bytes& file, const PeImage& image,
                                    const std::vector<ResourceEntry>& entries,
                                    const ResourceWriteOptions& options, std::string& error) {
  const DataDirectory resources = image.Directory(kResourceDirectoryIndex);
  const std::optional<size_t> found = image.SectionHolding(resources.address, 16);
  if (resources.size == 0 || !found) {
    error = "has no resources to rebuild";
    return std::nullopt;
  }
  const size_t old_index = *found;
  const PeSection& old_section = image.sections[old_index];

  // The overlay: everything after the sections, less a certificate table being removed.
  const uint64_t overlay_start = image.end_of_section_data;
  Bytes overlay(file.begin() + static_cast<std::ptrdiff_t>(overlay_start), file.end());
  const DataDirectory signature = image.Directory(kSecurityDirectoryIndex);
  if (signature.size != 0) {
    if (!options.strip_signature) {
      error = "carries an Authenticode signature that new resources would break";
      return std::nullopt;
    }
    if (signature.address < overlay_start || signature.size > file.size() - signature.address ||
        signature.address > file.size()) {
      error = "certificate table is not after the sections";
      return std::nullopt;
    }
    const auto from = static_cast<std::ptrdiff_t>(signature.address - overlay_start);
    overlay.erase(overlay.begin() + from,
                  overlay.begin() + from + static_cast<std::ptrdiff_t>(signature.size));
  }

  const bool replace_in_place = old_index + 1 == image.sections.size() &&
                                uint64_t{old_section.raw_offset} + old_section.raw_size == overlay_start &&
                                resources.address == old_section.virtual_address && old_section.raw_size != 0;

  std::vector<PeSection> sections = image.sections;
  PeSection fresh;
  fresh.name = old_section.name.empty() ? ".rsrc" : old_section.name;
  fresh.characteristics = old_section.characteristics;
  uint64_t kept_end;  // bytes of the old file kept as they are
  if (replace_in_place) {
    fresh.virtual_address = old_section.virtual_address;
    fresh.raw_offset = old_section.raw_offset;
    kept_end = old_section.raw_offset;
    sections.back() = fresh;
  } else {
    const uint64_t table_end = image.section_table_offset + (sections.size() + 1) * kSectionHeaderSize;
    if (table_end > image.size_of_headers || table_end > FirstRawData(image)) {
      error = "no room in the headers for another section";
      return std::nullopt;
    }
    const PeSection& last = sections.back();
    const uint64_t va = AlignUp(uint64_t{last.virtual_address} + MemorySize(last), image.section_alignment);
    const uint64_t raw = AlignUp(overlay_start, image.file_alignment);
    if (va > 0xFFFFFFFFu || raw > 0xFFFFFFFFu) {
      error = "image too large for another section";
      return std::nullopt;
    }
    fresh.virtual_address = static_cast<uint32_t>(va);
    fresh.raw_offset = static_cast<uint32_t>(raw);
    sections[old_index].name = kOldResourceSectionName;
    sections.push_back(fresh);
    kept_end = overlay_start;
  }

  const Bytes blob = BuildResourceSection(entries, fresh.virtual_address);
  const uint64_t raw_size = AlignUp(blob.size(), image.file_alignment);
  const uint64_t image_end = AlignUp(uint64_t{fresh.virtual_address} + blob.size(), image.section_alignment);
  if (raw_size > 0xFFFFFFFFu || image_end > 0xFFFFFFFFu ||
      fresh.raw_offset + raw_size + overlay.size() > 0xFFFFFFFFu) {
    error = "resources too large for a PE image";
    return std::nullopt;
  }
  sections.back().virtual_size = static_cast<uint32_t>(blob.size());
  sections.back().raw_size = static_cast<uint32_t>(raw_size);

  Bytes out;
  out.reserve(fresh.raw_offset + raw_size + overlay.size());
  out.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(kept_end));
  out.resize(fresh.raw_offset, 0);
  out.insert(out.end(), blob.begin(), blob.end());
  out.resize(fresh.raw_offset + raw_size, 0);
  const uint64_t new_overlay_start = out.size();
  out.insert(out.end(), overlay.begin(), overlay.end());
  const int64_t shift = static_cast<int64_t>(new_overlay_start) - static_cast<int64_t>(overlay_start);

  uint8_t* d = out.data();
  WriteU16(d, image.file_header_offset + kFileNumberOfSections, static_cast<uint16_t>(sections.size()));
  for (size_t i = 0; i < sections.size(); ++i) {
    WriteSectionHeader(out, image.section_table_offset + i * kSectionHeaderSize, sections[i]);
  }
  WriteU32(d, image.data_directory_offset + 8 * kResourceDirectoryIndex, fresh.virtual_address);
  WriteU32(d, image.data_directory_offset + 8 * kResourceDirectoryIndex + 4,
           static_cast<uint32_t>(blob.size()));
  if (signature.size != 0) {
    WriteU32(d, image.data_directory_offset + 8 * kSecurityDirectoryIndex, 0);
    WriteU32(d, image.data_directory_offset + 8 * kSecurityDirectoryIndex + 4, 0);
  }
  const uint64_t removed_raw = replace_in_place ? old_section.raw_size : 0;
  const uint64_t initialized = image.size_of_initialized_data -
                               std::min<uint64_t>(removed_raw, image.size_of_initialized_data) + raw_size;
  WriteU32(d, image.optional_header_offset + kOptSizeOfInitializedData,
           static_cast<uint32_t>(std::min<uint64_t>(initialized, 0xFFFFFFFFu)));
  WriteU32(d, image.optional_header_offset + kOptSizeOfImage, static_cast<uint32_t>(image_end));
  if (image.symbol_table_offset != 0 && image.symbol_table_offset >= overlay_start) {
    WriteU32(d, image.file_header_offset + kFilePointerToSymbolTable,
             static_cast<uint32_t>(image.symbol_table_offset + shift));
  }
  ShiftDebugData(out, image, kept_end, overlay_start, shift);
  WriteU32(d, image.optional_header_offset + kOptCheckSum,
           PeChecksum(out, image.optional_header_offset + kOptCheckSum));
  return out;
}
