// The PE reader and resource writer on their own: a round trip of unusual resources, and
// damaged headers and resource trees refused with a reason instead of read out of bounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "icon_group.h"
#include "resource_listing.h"
#include "stamp/pe_resource_writer.h"
#include "stamp/resource_tree.h"
#include "stamp/stamp_fixture.h"

using namespace stamp_test;

namespace {

// Orders by type, then name, then language, so a comparison does not depend on where the writer
// put an entry in the tree. It works on its own copy and leaves the caller's list as it was.
std::vector<ResourceEntry> Sorted(std::vector<ResourceEntry> entries) {
  std::sort(entries.begin(), entries.end(), [](const ResourceEntry& a, const ResourceEntry& b) {
    if (!(a.type == b.type)) return a.type < b.type;
    if (!(a.name == b.name)) return a.name < b.name;
    return a.language < b.language;
  });
  return entries;
}

bool SameEntries(const std::vector<ResourceEntry>& a, const std::vector<ResourceEntry>& b) {
  // The sizes are compared first because std::equal takes only the start of b and would run past
  // its end if b were shorter. Order matters here, so lists of several entries go through Sorted
  // beforehand.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](const ResourceEntry& x, const ResourceEntry& y) {
           return x.type == y.type && x.name == y.name && x.language == y.language &&
                  x.code_page == y.code_page && x.data == y.data;
         });
}

// Reads a file's headers and then its resources, recording a test failure if either step is
// refused. It uses EXPECT and explicit returns because a gtest ASSERT cannot be used in a function
// that returns a value. On failure the caller gets an empty list.
std::vector<ResourceEntry> ReadBack(const Bytes& file) {
  std::string error;
  const std::optional<PeImage> image = ReadPeImage(file, error);
  EXPECT_TRUE(image) << error;
  if (!image) return {};
  std::optional<std::vector<ResourceEntry>> entries = ReadResources(file, *image, error);
  EXPECT_TRUE(entries) << error;
  return entries ? *entries : std::vector<ResourceEntry>{};
}

TEST(PeResourcesTest, UnusualResourcesSurviveARoundTrip) {
  for (const char* preset : {"win32", "win64"}) {
    SCOPED_TRACE(preset);
    const Bytes exe = ReadBytes(TemplatePath(preset));
    std::vector<ResourceEntry> entries = ReadBack(exe);
    ASSERT_FALSE(entries.empty());
    // Filled in by hand because the text is UTF-16. The two entries that use this name differ in
    // language, so one name must keep two leaves apart.
    ResourceName chinese;
    chinese.is_id = false;
    chinese.text = u"产品图片";
    entries.push_back(
        {ResourceName::Text("MYTYPE"), ResourceName::Text("b"), 0, 0, ResourceData("named type")});
    // Covers two things at once: data of length zero, and a name added after "b" although it sorts
    // before it.
    entries.push_back({ResourceName::Text("MYTYPE"), ResourceName::Text("A"), 0, 0, ResourceData("")});
    entries.push_back(
        {ResourceName::Id(10), chinese, 2052, 936, ResourceData(std::string("odd\0length", 10))});
    entries.push_back({ResourceName::Id(10), chinese, 1033, 0, ResourceData("second language")});
    entries.push_back({ResourceName::Id(10), ResourceName::Id(65535), 0, 0, ResourceData("largest id")});

    std::string error;
    const std::optional<PeImage> image = ReadPeImage(exe, error);
    ASSERT_TRUE(image) << error;
    // The list is the complete new set, not an addition, which is why the template's own entries
    // were read first and are passed in again with the unusual ones.
    const std::optional<Bytes> written = WriteResources(exe, *image, entries, {}, error);
    ASSERT_TRUE(written) << error;
    EXPECT_TRUE(SameEntries(Sorted(ReadBack(*written)), Sorted(entries)));
  }
}

// Corruptions of the real template, each refused with its reason.
TEST(PeResourcesTest, DamagedImagesAreRefusedWithAReason) {
  const Bytes exe = ReadBytes(TemplatePath("win64"));
  std::string error;
  const std::optional<PeImage> image = ReadPeImage(exe, error);
  ASSERT_TRUE(image) << error;
  // The DOS header keeps the file offset of the PE signature at 0x3C; the header offsets in the
  // cases below count from it.
  const uint32_t pe = ReadU32(exe.data(), 0x3C);
  const DataDirectory resources = image->Directory(kResourceDirectoryIndex);
  // The directory gives an address in the loaded image, so it has to be mapped to a file offset
  // before bytes can be changed. The 16 asked for is the size of a resource directory's header.
  const uint64_t root = *image->FileOffset(resources.address, 16);
  const uint64_t first_entry = root + 16;  // the first type's directory entry

  const struct {
    const char* name;
    // Overwrites one field. The signature takes 4 bytes and the file header 20, so the optional
    // header starts at pe + 24 and the section count sits at pe + 6. Data directories take 8 bytes
    // each, which puts the third, for resources, at + 16. In a tree entry, the high bit of the
    // second word marks a subdirectory; 0x40 lacks it and so reads as data at the type level.
    std::function<void(Bytes&)> damage;
    const char* reason;
  } cases[] = {
      {"no MZ", [](Bytes& b) { b[0] = 'X'; }, "no MZ header"},
      {"PE offset past the end", [](Bytes& b) { WriteU32(b.data(), 0x3C, 0x7FFFFFF0); }, "no PE signature"},
      {"unknown optional header", [&](Bytes& b) { WriteU16(b.data(), pe + 24, 0x107); },
       "not a PE32 or PE32+"},
      {"no sections", [&](Bytes& b) { WriteU16(b.data(), pe + 6, 0); }, "invalid number of sections"},
      {"file alignment not a power of two", [&](Bytes& b) { WriteU32(b.data(), pe + 24 + 36, 0x300); },
       "alignment"},
      {"section beyond the file",
       [&](Bytes& b) { WriteU32(b.data(), image->section_table_offset + 16, 0x7FFFFFFF); },
       "reaches past the end of the file"},
      {"resources outside every section",
       [&](Bytes& b) { WriteU32(b.data(), image->data_directory_offset + 16, 0x7FFFFF00); },
       "resource directory outside every section"},
      {"type directory outside the section",
       [&](Bytes& b) { WriteU32(b.data(), first_entry + 4, 0x80000000u | 0x7FFFFFF0u); },
       "outside the resource section"},
      {"data where a directory belongs", [&](Bytes& b) { WriteU32(b.data(), first_entry + 4, 0x40); },
       "not a type/name/language tree"},
      {"too many entries for the section", [&](Bytes& b) { WriteU16(b.data(), root + 14, 0xFFFF); },
       "outside the resource section"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts again from the intact template, so a refusal comes from this case's damage alone.
    Bytes damaged = exe;
    c.damage(damaged);
    std::string reason;
    // Listing needs both the headers and the tree, so one call covers damage to either.
    const std::optional<ResourceListing> listing = ListResources(damaged, reason);
    EXPECT_FALSE(listing);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
  // A file cut anywhere in its headers is refused too.
  for (size_t size : {size_t{0}, size_t{2}, size_t{63}, size_t{pe + 10}, size_t{pe + 100},
                      image->section_table_offset + 50}) {
    // The cuts leave nothing, the MZ mark alone, one byte less than the 64-byte DOS header, part
    // of the file header, part of the optional header, and 10 bytes of the second 40-byte section
    // header.
    SCOPED_TRACE(size);
    std::string reason;
    EXPECT_FALSE(ReadPeImage(Bytes(exe.begin(), exe.begin() + static_cast<std::ptrdiff_t>(size)), reason));
    EXPECT_FALSE(reason.empty());
  }
}

// A tree whose directories all point at one another's children: every type names the same
// name directory, every name the same empty language directory. Walked naively that is the
// square of the entries in visits (billions for a 2 MB section); it is refused after reading
// at most as many entries as the section can hold.
TEST(PeResourcesTest, ATreeThatReachesItsDirectoriesOverAndOverIsRefused) {
  Bytes exe = ReadBytes(TemplatePath("win64"));
  std::string error;
  // Read before the tree is overwritten. It stays valid for the changed file because only bytes
  // inside the resource section change, not the headers.
  const std::optional<PeImage> image = ReadPeImage(exe, error);
  ASSERT_TRUE(image) << error;
  const DataDirectory resources = image->Directory(kResourceDirectoryIndex);
  const std::optional<size_t> section = image->SectionHolding(resources.address, 16);
  ASSERT_TRUE(section);
  const uint64_t root = *image->FileOffset(resources.address, 16);
  const PeSection& s = image->sections[*section];
  const uint64_t room = s.raw_offset + s.raw_size - root;
  // Three directory headers take 48 bytes, and each entry is needed twice at 8 bytes, hence 16. A
  // room of 160,048 bytes gives 10,000 entries. The cap is there because a directory's entry count
  // is a 16-bit field.
  const uint32_t entries = static_cast<uint32_t>(std::min<uint64_t>((room - 48) / 16, 0xFFFF));
  ASSERT_GT(entries, 1000u) << "the template's resource section is too small to show the fault";
  // Offsets in the tree count from its root. With 10,000 entries, names is 80,016 and languages
  // 160,032, whose 16-byte header ends exactly at 160,048.
  const uint32_t names = 16 + 8 * entries;        // the one name directory
  const uint32_t languages = names + 16 + 8 * entries;  // the one language directory, empty
  // Writes a directory of count entries that all lead to the same child. Clearing the header first
  // sets the count of named entries to 0, so the count at + 14 covers them all. The ids run
  // upwards from 1, and the high bit marks the child as a directory.
  auto directory = [&](uint64_t at, uint32_t count, uint32_t child) {
    std::fill(exe.begin() + static_cast<std::ptrdiff_t>(at), exe.begin() + static_cast<std::ptrdiff_t>(at + 16), 0);
    WriteU16(exe.data(), at + 14, static_cast<uint16_t>(count));
    for (uint32_t i = 0; i < count; ++i) {
      WriteU32(exe.data(), at + 16 + 8 * i, i + 1);
      WriteU32(exe.data(), at + 20 + 8 * i, 0x80000000u | child);
    }
  };
  directory(root, entries, names);
  directory(root + names, entries, languages);
  directory(root + languages, 0, 0);

  std::string reason;
  EXPECT_FALSE(ReadResources(exe, *image, reason));
  // The exact text matters: a refusal for an offset outside the section would mean the tree was
  // laid out wrongly and the repeated visits were never tested.
  EXPECT_EQ(reason, "resource directories are reached more than once");
}

const std::filesystem::path kKeptFuzzInputs =
    std::filesystem::path(SHOPFRONT_SOURCE_DIR) / "tests" / "fuzz" / "regressions" / "stamp";

// Every template the fuzzer found mishandled: stamping it either gives a file that reads back
// with exactly the resources written, or is refused with a reason.
TEST(PeResourcesTest, KeptFuzzInputsAreStampedWhole) {
  const std::vector<ResourceEntry> entries = {
      {ResourceName::Id(kResourceTypeRcData), ResourceName::Text("PRODUCT_ID"), 0, 0, ResourceData("ZEPI1234")}};
  // Keeps the test from passing on an empty folder, where the loop would check nothing.
  size_t files = 0;
  for (const auto& file : std::filesystem::directory_iterator(kKeptFuzzInputs)) {
    SCOPED_TRACE(file.path().filename().string());
    ++files;
    const Bytes exe = ReadBytes(file.path());
    std::string error;
    const std::optional<PeImage> image = ReadPeImage(exe, error);
    // A refusal by the reader is an accepted outcome; only files it takes go on to be stamped.
    if (!image) continue;
    const std::optional<Bytes> written = WriteResources(exe, *image, entries, {}, error);
    if (!written) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_TRUE(SameEntries(ReadBack(*written), entries));
  }
  EXPECT_GT(files, 0u);
}

// Found by fuzzing: the resource section was last in the table and in the file, but another
// section's raw data reached into it. Replacing it in place cut that section short, and the
// output was refused by the tool's own reader.
TEST(PeResourcesTest, ResourcesSharingRawDataWithAnotherSectionGoToANewSection) {
  const Bytes exe = ReadBytes(kKeptFuzzInputs / "rsrc_sharing_raw_data_with_rdata.exe");
  std::string error;
  const std::optional<PeImage> image = ReadPeImage(exe, error);
  ASSERT_TRUE(image) << error;
  const PeSection& rdata = image->sections[1];
  // Confirms that the input still has the overlap this test is about. The sum is widened to 64
  // bits so that it cannot wrap around.
  ASSERT_GT(uint64_t{rdata.raw_offset} + rdata.raw_size, image->sections.back().raw_offset);

  const std::vector<ResourceEntry> entries = {
      {ResourceName::Id(kResourceTypeRcData), ResourceName::Text("PRODUCT_ID"), 0, 0, ResourceData("ZEPI1234")}};
  const std::optional<Bytes> written = WriteResources(exe, *image, entries, {}, error);
  ASSERT_TRUE(written) << error;
  EXPECT_TRUE(SameEntries(ReadBack(*written), entries));
  const std::optional<PeImage> out = ReadPeImage(*written, error);
  ASSERT_TRUE(out) << error;
  // One section more than before: the old resource section stays in its place under another name,
  // and the new one follows it.
  ASSERT_EQ(out->sections.size(), image->sections.size() + 1);
  EXPECT_EQ(out->sections[image->sections.size() - 1].name, kOldResourceSectionName);
  // Every section of the template keeps its raw bytes.
  for (size_t i = 0; i < image->sections.size(); ++i) {
    const PeSection& s = image->sections[i];
    SCOPED_TRACE(s.name);
    // Has to come before the comparison, which would otherwise read past the end of a shorter
    // output.
    ASSERT_LE(uint64_t{s.raw_offset} + s.raw_size, written->size());
    EXPECT_TRUE(std::equal(exe.begin() + s.raw_offset, exe.begin() + s.raw_offset + s.raw_size,
                           written->begin() + s.raw_offset));
  }
}

TEST(PeResourcesTest, ReplacingAnIconGroupKeepsIconsOtherGroupsUse) {
  // Builds a group as a 6-byte header, whose last two bytes are the image count, followed by 14
  // bytes per icon: 12 left at zero and then the icon's id.
  auto group = [](uint16_t id, std::vector<uint16_t> icons) {
    ResourceEntry g{ResourceName::Id(kResourceTypeGroupIcon), ResourceName::Id(id), 1033, 0, {0, 0, 1, 0}};
    AppendU16(g.data, static_cast<uint16_t>(icons.size()));
    for (uint16_t icon : icons) {
      g.data.resize(g.data.size() + 12, 0);
      AppendU16(g.data, icon);
    }
    return g;
  };
  // The existing icons all hold "old", so any that survive can be told from the new ones by their
  // data.
  auto icon = [](uint16_t id) {
    return ResourceEntry{ResourceName::Id(kResourceTypeIcon), ResourceName::Id(id), 1033, 0,
                         ResourceData("old")};
  };
  std::vector<ResourceEntry> entries = {
      group(1, {1, 2, 3}), group(2, {3, 5}), icon(1), icon(2), icon(3), icon(5)};
  IcoImage a;
  a.width = 16;
  a.data = ResourceData("new a");
  IcoImage b;
  b.width = 32;
  b.data = ResourceData("new b");
  // Image a is passed twice on purpose: each use gets an icon of its own, ids 1 and 4, rather than
  // sharing one.
  ReplaceIconGroup(entries, 1, {a, b, a}, 1033);

  std::vector<std::pair<uint16_t, std::string>> icons;
  for (const ResourceEntry& e : entries) {
    if (e.type == ResourceName::Id(kResourceTypeIcon))
      icons.emplace_back(e.name.id, std::string(e.data.begin(), e.data.end()));
  }
  std::sort(icons.begin(), icons.end());
  // Icons 1 and 2 were group 1's alone; 3 and 5 stay for group 2; the new ones take 1, 2, 4.
  const std::vector<std::pair<uint16_t, std::string>> expected = {
      {1, "new a"}, {2, "new b"}, {3, "old"}, {4, "new a"}, {5, "old"}};
  EXPECT_EQ(icons, expected);
  const auto new_group = std::find_if(entries.begin(), entries.end(), [](const ResourceEntry& e) {
    return e.type == ResourceName::Id(kResourceTypeGroupIcon) && e.name == ResourceName::Id(1);
  });
  ASSERT_NE(new_group, entries.end());
  // 6 bytes of header and three images of 14 make 48. Within an image the width is at 0, the byte
  // count at 8 and the icon id at 12, which the offsets below add up.
  ASSERT_EQ(new_group->data.size(), 6u + 3 * 14);
  EXPECT_EQ(ReadU16(new_group->data.data(), 4), 3);
  EXPECT_EQ(new_group->data[6], 16);                               // width of the first image
  EXPECT_EQ(ReadU32(new_group->data.data(), 6 + 14 + 8), 5u);      // bytes of the second image
  EXPECT_EQ(ReadU16(new_group->data.data(), 6 + 2 * 14 + 12), 4);  // id of the third
}

TEST(PeResourcesTest, InspectReportsTheIdAndThePrefixes) {
  const Bytes exe = ReadBytes(TemplatePath("win32"));
  std::string error;
  const std::optional<PeImage> image = ReadPeImage(exe, error);
  ASSERT_TRUE(image) << error;
  std::vector<ResourceEntry> entries = ReadBack(exe);
  // Replaces the data of each entry with this name, whatever its type or language. A name that is
  // not in the list changes nothing.
  auto set = [&](const char* name, Bytes data) {
    for (ResourceEntry& e : entries) {
      if (e.name == ResourceName::Text(name)) e.data = data;
    }
  };
  // After the four letters come fb ff ff ff, which read as a little-endian signed 32-bit number is
  // -5, the product_id expected in the listing.
  entries.push_back({ResourceName::Id(10), ResourceName::Text("PRODUCT_ID"), 1033, 0,
                     ResourceData("ZEPI\xfb\xff\xff\xff")});
  set("POSTER_1", {0, 0, 0, 0, 1, 2});     // length 0: invalid
  set("PRODUCT_PNG", {3, 0, 0, 0, 1, 2});  // 3 bytes claimed, 2 present: invalid
  const std::optional<Bytes> written = WriteResources(exe, *image, entries, {}, error);
  ASSERT_TRUE(written) << error;
  const std::optional<ResourceListing> listing = ListResources(*written, error);
  ASSERT_TRUE(listing) << error;
  const std::string json = FormatListingJson("t.exe", *listing);
  EXPECT_NE(
      json.find(
          R"({"type": 10, "type_name": "RCDATA", "name": "PRODUCT_ID", "language": 1033, "size": 8, "product_id": -5})"),
      std::string::npos)
      << json;
  // The closing brace is part of the text searched for, so nothing may follow prefix_valid in the
  // object.
  EXPECT_NE(json.find(R"("name": "POSTER_1", "language": 1033, "size": 6, "prefix_valid": false})"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(R"("name": "PRODUCT_PNG", "language": 1033, "size": 6, "prefix_valid": false})"),
            std::string::npos)
      << json;
  // A numeric resource name is printed as a bare number, while a text name is in quotes.
  EXPECT_NE(json.find(R"("name": 101, "language": 1033)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"({"file": "t.exe", "format": "PE32", "signed": false)"), std::string::npos) << json;
  const std::string text = FormatListingText("t.exe", *listing);
  EXPECT_NE(text.find("product id -5"), std::string::npos) << text;
  EXPECT_NE(text.find("length prefix invalid"), std::string::npos) << text;
}

}  // namespace
