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

// True when nothing else in the file (the headers with the section table, another section's
// raw data) reaches past the start of section `index`'s raw data: only then can its bytes be
// cut off and written anew without cutting into something else.
bool RawDataIsLastInFile(const PeImage& image, size_t index) {
  const uint32_t start = image.sections[index].raw_offset;
  const uint64_t table_end = image.section_table_offset + image.sections.size() * kSectionHeaderSize;
  if (image.size_of_headers > start || table_end > start) return false;
  for (size_t i = 0; i < image.sections.size(); ++i) {
    const PeSection& s = image.sections[i];
    if (i != index && s.raw_size != 0 && uint64_t{s.raw_offset} + s.raw_size > start) return false;
  }
  return true;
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

std::optional<Bytes> WriteResources(Bytes file, const PeImage& image,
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
  uint64_t cut_from = file.size();  // the certificate table's bytes, [cut_from, cut_to)
  uint64_t cut_to = file.size();
  const DataDirectory signature = image.Directory(kSecurityDirectoryIndex);
  if (signature.size != 0) {
    if (!options.strip_signature) {
      error = "carries an Authenticode signature that new resources would break";
      return std::nullopt;
    }
    if (signature.address < overlay_start || signature.address > file.size() ||
        signature.size > file.size() - signature.address) {
      error = "certificate table is not after the sections";
      return std::nullopt;
    }
    cut_from = signature.address;
    cut_to = uint64_t{signature.address} + signature.size;
  }
  const uint64_t overlay_size = file.size() - overlay_start - (cut_to - cut_from);

  // A section at address 0 would lie over the headers, and a resource directory there reads as
  // none: such a section is never kept as the resources' place.
  const bool replace_in_place = old_index + 1 == image.sections.size() && old_section.virtual_address != 0 &&
                                uint64_t{old_section.raw_offset} + old_section.raw_size == overlay_start &&
                                resources.address == old_section.virtual_address && old_section.raw_size != 0 &&
                                RawDataIsLastInFile(image, old_index);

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
    // After the last section, and never over the headers the loader maps first.
    const uint64_t va = std::max(AlignUp(uint64_t{last.virtual_address} + MemorySize(last), image.section_alignment),
                                 AlignUp(image.size_of_headers, image.section_alignment));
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

  uint64_t entry_bytes = 0;
  // Room for the whole section at once (per entry: its directories, data entry, names and
  // alignment stay well under 128 bytes plus the names), so that nothing is moved again.
  for (const ResourceEntry& e : entries)
    entry_bytes += e.data.size() + 128 + 2 * (e.type.text.size() + e.name.text.size());
  auto at = [&](uint64_t offset) { return file.begin() + static_cast<std::ptrdiff_t>(offset); };
  Bytes overlay(at(overlay_start), at(cut_from));
  overlay.insert(overlay.end(), at(cut_to), file.end());
  // The output grows in the template's own buffer: the bytes kept never move, and a caller
  // that left room behind them spares the allocation too.
  Bytes out = std::move(file);
  out.resize(kept_end);
  out.reserve(fresh.raw_offset + entry_bytes + image.file_alignment + overlay.size());
  out.resize(fresh.raw_offset, 0);
  AppendResourceSection(entries, fresh.virtual_address, out);
  const uint64_t section_size = out.size() - fresh.raw_offset;
  const uint64_t raw_size = AlignUp(section_size, image.file_alignment);
  const uint64_t image_end = AlignUp(uint64_t{fresh.virtual_address} + section_size, image.section_alignment);
  if (raw_size > 0xFFFFFFFFu || image_end > 0xFFFFFFFFu ||
      fresh.raw_offset + raw_size + overlay_size > 0xFFFFFFFFu) {
    error = "resources too large for a PE image";
    return std::nullopt;
  }
  sections.back().virtual_size = static_cast<uint32_t>(section_size);
  sections.back().raw_size = static_cast<uint32_t>(raw_size);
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
           static_cast<uint32_t>(section_size));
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
