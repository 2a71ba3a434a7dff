/*
 * Turns the resource tree of a PE image into a flat list of entries and writes such a list back as
 * a new tree. ReadResources finds the root directory through the section table and lets a
 * TreeReader walk the type, name and language levels, copying each resource's bytes out.
 * AppendResourceSection sorts and groups the entries, works out the layout, then writes
 * directories, data entries, name strings and data in that order. Offsets inside the tree count
 * from the root directory, but data entries hold RVAs, so the bytes written fit only the section
 * address they were made for.
 */
#include "stamp/resource_tree.h"

#include <algorithm>
#include <map>

namespace {

// In an entry's name field this bit marks the offset of a string rather than an id; in its target
// field it marks a subdirectory rather than a data entry.
constexpr uint32_t kHighBit = 0x80000000u;
constexpr size_t kDirectoryHeaderSize = 16;
constexpr size_t kDirectoryEntrySize = 8;
constexpr size_t kDataEntrySize = 16;
constexpr size_t kDataAlignment = 8;
// More entries than any real program carries; a bound for hostile trees whose directories
// point at each other.
constexpr size_t kMaxEntries = 1 << 16;

// Expects a code point up to 0x10FFFF that is no surrogate; Display sees to that. Example: 0x20AC
// takes the third branch and gives E2 82 AC.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | c >> 18));
    out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// One reader serves one walk, as its counters add up over the whole tree and are not reset. It
// keeps references to the file and the image, so both must outlive it. limit must not lie below
// base, or the subtractions in InTree would wrap.
class TreeReader {
 public:
  TreeReader(const Bytes& file, const PeImage& image, uint64_t base, uint64_t limit)
      : file_(file), image_(image), base_(base), limit_(limit) {}

  bool Read(std::vector<ResourceEntry>& out, std::string& error) {
    // A single scratch entry travels down the walk: each level overwrites its own part, and
    // ReadData copies it once type, name and language are set.
    ResourceEntry path;
    return ReadDirectory(0, 0, path, out, error);
  }

 private:
  bool InTree(uint64_t offset, uint64_t size) const {
    return offset <= limit_ - base_ && size <= limit_ - base_ - offset;
  }

  bool ReadName(uint32_t raw, ResourceName& name, std::string& error) const {
    if ((raw & kHighBit) == 0) {
      if (raw > 0xFFFF) {
        error = "resource id out of range";
        return false;
      }
      name = ResourceName::Id(static_cast<uint16_t>(raw));
      return true;
    }
    const uint32_t offset = raw & ~kHighBit;
    if (!InTree(offset, 2)) {
      error = "resource name outside the resource section";
      return false;
    }
    const uint16_t length = ReadU16(file_.data(), base_ + offset);
    // length counts UTF-16 units, so 5 units need 10 bytes after the 2-byte count. offset has its
    // high bit cleared, so adding 2 cannot wrap.
    if (!InTree(offset + 2u, uint64_t{length} * 2)) {
      error = "resource name outside the resource section";
      return false;
    }
    name.is_id = false;
    name.id = 0;
    name.text.resize(length);
    for (uint16_t i = 0; i < length; ++i) name.text[i] = ReadU16(file_.data(), base_ + offset + 2 + 2 * i);
    return true;
  }

  bool ReadDirectory(uint32_t offset, int level, ResourceEntry& path, std::vector<ResourceEntry>& out,
                     std::string& error) {
    if (!InTree(offset, kDirectoryHeaderSize)) {
      error = "resource directory outside the resource section";
      return false;
    }
    const uint8_t* d = file_.data();
    const uint64_t at = base_ + offset;
    const uint32_t count = uint32_t{ReadU16(d, at + 12)} + ReadU16(d, at + 14);
    if (!InTree(offset + kDirectoryHeaderSize, uint64_t{count} * kDirectoryEntrySize)) {
      error = "resource directory outside the resource section";
      return false;
    }
    // Distinct directory entries occupy distinct bytes of the section, so a tree whose walk
    // reads more entries than the section can hold reaches some directories many times. Such
    // a tree could take billions of visits; no tree a linker or this tool writes does that.
    entries_visited_ += count;
    // With 4096 bytes from the root to the limit, the walk may read 512 entries in all.
    if (entries_visited_ > (limit_ - base_) / kDirectoryEntrySize) {
      error = "resource directories are reached more than once";
      return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
      const uint64_t entry = at + kDirectoryHeaderSize + kDirectoryEntrySize * i;
      const uint32_t name = ReadU32(d, entry);
      const uint32_t target = ReadU32(d, entry + 4);
      const bool is_directory = (target & kHighBit) != 0;
      // Levels 0 and 1 must lead to directories and level 2 to data. This also bounds the
      // recursion at three levels, even when a directory points back at itself.
      if (is_directory != (level < 2)) {
        error = "resource tree is not a type/name/language tree";
        return false;
      }
      if (level == 0 && !ReadName(name, path.type, error)) return false;
      if (level == 1 && !ReadName(name, path.name, error)) return false;
      if (level == 2) {
        if ((name & kHighBit) != 0 || name > 0xFFFF) {
          error = "resource language is not a number";
          return false;
        }
        path.language = static_cast<uint16_t>(name);
        if (!ReadData(target, path, out, error)) return false;
      } else if (!ReadDirectory(target & ~kHighBit, level + 1, path, out, error)) {
        return false;
      }
    }
    return true;
  }

  bool ReadData(uint32_t offset, const ResourceEntry& path, std::vector<ResourceEntry>& out,
                std::string& error) {
    if (!InTree(offset, kDataEntrySize)) {
      error = "resource data entry outside the resource section";
      return false;
    }
    const uint8_t* d = file_.data();
    const uint32_t rva = ReadU32(d, base_ + offset);
    const uint32_t size = ReadU32(d, base_ + offset + 4);
    // Unlike the offsets in the tree, this is an RVA, so it goes through the section table and may
    // lead into a different section.
    const std::optional<uint64_t> at = image_.FileOffset(rva, size);
    if (!at) {
      error = "resource data outside the file";
      return false;
    }
    // Added up before the copy below, so the copied data cannot exceed the file's own size in
    // total.
    total_bytes_ += size;
    // Distinct resources occupy distinct bytes of the file; more than that means entries
    // share or loop, which nothing this tool writes ever does.
    if (out.size() >= kMaxEntries || total_bytes_ > file_.size()) {
      error = "resource entries overlap";
      return false;
    }
    ResourceEntry entry = path;
    entry.code_page = ReadU32(d, base_ + offset + 8);
    entry.data.assign(file_.begin() + static_cast<std::ptrdiff_t>(*at),
                      file_.begin() + static_cast<std::ptrdiff_t>(*at + size));
    out.push_back(std::move(entry));
    return true;
  }

  const Bytes& file_;
  const PeImage& image_;
  const uint64_t base_;   // file offset of the root directory
  const uint64_t limit_;  // end of the section's raw data
  uint64_t total_bytes_ = 0;
  uint64_t entries_visited_ = 0;
};

void AppendDirectoryHeader(Bytes& out, uint16_t named, uint16_t ids) {
  AppendU32(out, 0);  // characteristics
  AppendU32(out, 0);  // time stamp: none, so that equal inputs give equal bytes
  AppendU32(out, 0);  // major and minor version
  AppendU16(out, named);
  AppendU16(out, ids);
}

}  // namespace

ResourceName ResourceName::Id(uint16_t id) { return ResourceName{true, id, {}}; }

ResourceName ResourceName::Text(const std::string& ascii) {
  return ResourceName{false, 0, std::u16string(ascii.begin(), ascii.end())};
}

std::string ResourceName::Display() const {
  if (is_id) return std::to_string(id);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // A surrogate pair makes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600. The extra step of i skips the second half.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a lone surrogate
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Text names sort before ids, the order a resource directory needs. Text compares by UTF-16 unit,
// so case counts.
bool operator<(const ResourceName& a, const ResourceName& b) {
  if (a.is_id != b.is_id) return !a.is_id;
  return a.is_id ? a.id < b.id : a.text < b.text;
}

// Compares only the field that is_id selects, as operator< does, so sorting and grouping agree on
// which names are the same.
bool operator==(const ResourceName& a, const ResourceName& b) {
  return a.is_id == b.is_id && (a.is_id ? a.id == b.id : a.text == b.text);
}

std::optional<std::vector<ResourceEntry>> ReadResources(const Bytes& file, const PeImage& image,
                                                        std::string& error) {
  const DataDirectory dir = image.Directory(kResourceDirectoryIndex);
  if (dir.address == 0 || dir.size == 0) {
    error = "has no resources to rebuild";
    return std::nullopt;
  }
  // Only the root header has to be held here; TreeReader checks the rest as it goes. Success also
  // means that base + 16 <= limit below, which InTree depends on.
  const std::optional<size_t> index = image.SectionHolding(dir.address, kDirectoryHeaderSize);
  if (!index) {
    error = "resource directory outside every section";
    return std::nullopt;
  }
  const PeSection& section = image.sections[*index];
  const uint64_t base = uint64_t{section.raw_offset} + (dir.address - section.virtual_address);
  const uint64_t limit = uint64_t{section.raw_offset} + section.raw_size;
  std::vector<ResourceEntry> entries;
  TreeReader reader(file, image, base, limit);
  if (!reader.Read(entries, error)) return std::nullopt;
  return entries;
}

// Appends at the end of out, which must be the place that section_rva will map to. An empty list
// still yields a root directory with no entries. Entries with equal type, name and language are
// all kept, in the caller's order.
void AppendResourceSection(const std::vector<ResourceEntry>& unsorted, uint32_t section_rva, Bytes& out) {
  // Sorted by position, not by moving the entries: their data may be megabytes.
  std::vector<const ResourceEntry*> entries;
  for (const ResourceEntry& e : unsorted) entries.push_back(&e);
  std::stable_sort(entries.begin(), entries.end(), [](const ResourceEntry* a, const ResourceEntry* b) {
    if (!(a->type == b->type)) return a->type < b->type;
    if (!(a->name == b->name)) return a->name < b->name;
    return a->language < b->language;
  });

  // Group into type → name → languages (indices into `entries`).
  struct NameGroup {
    ResourceName name;
    std::vector<size_t> languages;
  };
  struct TypeGroup {
    ResourceName type;
    std::vector<NameGroup> names;
  };
  std::vector<TypeGroup> types;
  // Sorting put equal types and names side by side, so looking at the last group is enough. The
  // index i also numbers the entry's data entry and data block further down.
  for (size_t i = 0; i < entries.size(); ++i) {
    const ResourceEntry& e = *entries[i];
    if (types.empty() || !(types.back().type == e.type)) types.push_back({e.type, {}});
    std::vector<NameGroup>& names = types.back().names;
    if (names.empty() || !(names.back().name == e.name)) names.push_back({e.name, {}});
    names.back().languages.push_back(i);
  }

  // Sizes first, so every offset is known before anything is written: the directories,
  // then the data entries, then the name strings, then the data itself.
  size_t directories_size = kDirectoryHeaderSize + kDirectoryEntrySize * types.size();
  for (const TypeGroup& t : types) {
    directories_size += kDirectoryHeaderSize + kDirectoryEntrySize * t.names.size();
    for (const NameGroup& n : t.names) {
      directories_size += kDirectoryHeaderSize + kDirectoryEntrySize * n.languages.size();
    }
  }
  const size_t data_entries_offset = directories_size;
  size_t strings_offset = data_entries_offset + kDataEntrySize * entries.size();

  std::map<std::u16string, uint32_t> string_offsets;
  Bytes strings;
  // Gives the name field of a directory entry. A text is stored on first use and shared after
  // that. strings grows while the directories are written, so its size is final only once the last
  // name has passed through here.
  auto name_field = [&](const ResourceName& name) -> uint32_t {
    if (name.is_id) return name.id;
    auto found = string_offsets.find(name.text);
    if (found != string_offsets.end()) return found->second | kHighBit;
    const auto offset = static_cast<uint32_t>(strings_offset + strings.size());
    string_offsets.emplace(name.text, offset);
    AppendU16(strings, static_cast<uint16_t>(name.text.size()));
    for (char16_t c : name.text) AppendU16(strings, static_cast<uint16_t>(c));
    return offset | kHighBit;
  };

  const size_t start = out.size();  // offsets below are from the section's start
  // Directory offsets in breadth-first order: root, type directories, name directories.
  size_t next_directory = kDirectoryHeaderSize + kDirectoryEntrySize * types.size();
  std::vector<size_t> type_dir_offsets;
  for (const TypeGroup& t : types) {
    type_dir_offsets.push_back(next_directory);
    next_directory += kDirectoryHeaderSize + kDirectoryEntrySize * t.names.size();
  }
  uint16_t named_types = 0;
  for (const TypeGroup& t : types) named_types += t.type.is_id ? 0 : 1;
  AppendDirectoryHeader(out, named_types, static_cast<uint16_t>(types.size() - named_types));
  for (size_t t = 0; t < types.size(); ++t) {
    AppendU32(out, name_field(types[t].type));
    AppendU32(out, static_cast<uint32_t>(type_dir_offsets[t]) | kHighBit);
  }
  // next_directory now stands at the first name directory. Offsets are handed out here in the
  // order in which the next group of loops writes those directories; the two orders must stay
  // alike.
  for (const TypeGroup& t : types) {
    uint16_t named = 0;
    for (const NameGroup& n : t.names) named += n.name.is_id ? 0 : 1;
    AppendDirectoryHeader(out, named, static_cast<uint16_t>(t.names.size() - named));
    for (const NameGroup& n : t.names) {
      AppendU32(out, name_field(n.name));
      AppendU32(out, static_cast<uint32_t>(next_directory) | kHighBit);
      next_directory += kDirectoryHeaderSize + kDirectoryEntrySize * n.languages.size();
    }
  }
  for (const TypeGroup& t : types) {
    for (const NameGroup& n : t.names) {
      AppendDirectoryHeader(out, 0, static_cast<uint16_t>(n.languages.size()));
      for (size_t index : n.languages) {
        AppendU32(out, entries[index]->language);
        // Without the high bit the target is a data entry. Those are written in sorted order, so
        // index 2 lies 32 bytes past data_entries_offset.
        AppendU32(out, static_cast<uint32_t>(data_entries_offset + kDataEntrySize * index));
      }
    }
  }

  // Data placement after the strings, each blob aligned.
  size_t data_offset = AlignUp(strings_offset + strings.size(), kDataAlignment);
  std::vector<size_t> data_offsets;
  for (const ResourceEntry* e : entries) {
    data_offsets.push_back(data_offset);
    data_offset = AlignUp(data_offset + e->data.size(), kDataAlignment);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    AppendU32(out, static_cast<uint32_t>(section_rva + data_offsets[i]));
    AppendU32(out, static_cast<uint32_t>(entries[i]->data.size()));
    AppendU32(out, entries[i]->code_page);
    AppendU32(out, 0);
  }
  out.insert(out.end(), strings.begin(), strings.end());
  out.reserve(start + data_offset);
  for (size_t i = 0; i < entries.size(); ++i) {
    // Fills the gap before each block with zeros: 5 bytes at 88 end at 93, so 3 zeros precede the
    // next block at 96. No padding follows the last block; WriteResources rounds up the raw size
    // itself.
    out.resize(start + data_offsets[i], 0);
    out.insert(out.end(), entries[i]->data.begin(), entries[i]->data.end());
  }
}
