// The real template builds (PE32 from win32, PE32+ from win64) stamped by the command line
// and read back by the tool and by independent readers: wrestool (icoutils), objdump of the
// MinGW binutils, Python's pefile and osslsigncode.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <tuple>

#include "product_stamp.h"
#include "resource_listing.h"
#include "stamp/stamp_fixture.h"

namespace fs = std::filesystem;
using namespace stamp_test;

namespace {

// (type, name, language, size) as wrestool prints it: type and name as numbers or names.
using ResourceKey = std::tuple<std::string, std::string, unsigned, unsigned>;

// Turns wrestool's printed list into a set of keys, so the order in which the resources are listed
// does not matter when it is compared with `ToolResources`.
std::set<ResourceKey> WrestoolResources(const fs::path& exe) {
  const CommandResult r = RunCommand("wrestool -l " + Quote(exe));
  EXPECT_EQ(r.exit_code, 0) << r.output;
  std::set<ResourceKey> keys;
  const std::regex line(R"(--type=(\S+) --name=(\S+) --language=(\d+) \[.*size=(\d+)\])");
  std::istringstream lines(r.output);
  for (std::string text; std::getline(lines, text);) {
    std::smatch m;
    // Lines without the full type, name, language and size pattern are skipped, not treated as
    // errors.
    if (!std::regex_search(text, m, line)) continue;
    // Names come in single quotes and numbers come bare. Removing the quotes turns 'PRODUCT_ID'
    // into PRODUCT_ID and leaves 10 as it is, which matches the keys built by `ToolResources`.
    auto unquote = [](std::string s) { return s.size() > 1 && s[0] == '\'' ? s.substr(1, s.size() - 2) : s; };
    keys.emplace(unquote(m[1]), unquote(m[2]), std::stoul(m[3]), std::stoul(m[4]));
  }
  return keys;
}

// Lists the same file with the project's own reader, in the same key form as `WrestoolResources`.
std::set<ResourceKey> ToolResources(const fs::path& exe) {
  std::string error;
  const std::optional<ResourceListing> listing = ListResources(ReadBytes(exe), error);
  EXPECT_TRUE(listing) << error;
  std::set<ResourceKey> keys;
  // The expectation above does not end the function, so an empty listing must leave here before it
  // is dereferenced.
  if (!listing) return keys;
  for (const ResourceRow& row : listing->rows) {
    // A numeric type becomes decimal text, so type 10 compares equal to the "10" wrestool prints.
    keys.emplace(row.type_is_id ? std::to_string(row.type_id) : row.type, row.name, row.language, row.size);
  }
  return keys;
}

// Returns the stored bytes of one resource. `type` and `name` go into the shell command unquoted,
// so they must be plain words or numbers.
Bytes Extract(const fs::path& exe, const std::string& type, const std::string& name) {
  ScratchFolder out;
  // Without --raw, wrestool would convert some types, such as turning an icon group into an ICO
  // file, and the bytes would no longer be those in the executable.
  const CommandResult r = RunCommand("wrestool -x --raw --type=" + type + " --name=" + name + " -o " +
                                     Quote(out / "r") + " " + Quote(exe));
  EXPECT_EQ(r.exit_code, 0) << r.output;
  return ReadBytes(out / "r");
}

// objdump's view of the headers: every field it prints, by name.
std::map<std::string, std::string> ObjdumpHeaders(const std::string& preset, const fs::path& exe) {
  const CommandResult r = RunCommand(ObjdumpFor(preset) + " -p " + Quote(exe));
  EXPECT_EQ(r.exit_code, 0) << r.output;
  // `RunCommand` merges the error stream into the output, so a complaint about a malformed image
  // shows up here even if objdump exits with 0.
  EXPECT_EQ(r.output.find("warning"), std::string::npos) << r.output;
  std::map<std::string, std::string> fields;
  std::istringstream lines(r.output);
  // Matches a line that starts with one word followed by a hexadecimal number. When a name occurs
  // twice, `emplace` keeps the first value.
  const std::regex field(R"(^(\w+)\s+([0-9a-fA-F]+)\b)");
  for (std::string text; std::getline(lines, text);) {
    std::smatch m;
    if (std::regex_search(text, m, field)) fields.emplace(m[1], m[2]);
    // Data directory entry 2 is the resource directory. The whole line is kept because the name of
    // the section it lies in stands at its end, in brackets.
    if (text.rfind("Entry 2 ", 0) == 0) fields["ResourceDirectory"] = text;
  }
  return fields;
}

// pefile recomputes the checksum and the image size from the file on its own.
void ExpectPefileAgrees(const fs::path& exe) {
  // A failed assert makes Python exit with a non-zero code and print the reason, which the check
  // below then shows. The image size is the end of the last section rounded up to the section
  // alignment: with an alignment of 0x1000, an end of 0x5200 gives 0x6000. Resource type 10 is
  // RCDATA, where the product id is stored.
  const std::string script =
      "import pefile,sys\n"
      "pe = pefile.PE(sys.argv[1])\n"
      "assert pe.verify_checksum(), 'checksum'\n"
      "last = max(pe.sections, key=lambda s: s.VirtualAddress)\n"
      "align = pe.OPTIONAL_HEADER.SectionAlignment\n"
      "end = last.VirtualAddress + max(last.Misc_VirtualSize, last.SizeOfRawData)\n"
      "assert pe.OPTIONAL_HEADER.SizeOfImage == (end + align - 1) // align * align, 'image size'\n"
      "for s in pe.sections:\n"
      "    assert s.PointerToRawData % pe.OPTIONAL_HEADER.FileAlignment == 0, 'raw alignment'\n"
      "    assert s.SizeOfRawData % pe.OPTIONAL_HEADER.FileAlignment == 0, 'raw size alignment'\n"
      "    assert s.VirtualAddress % align == 0, 'section alignment'\n"
      "names = [str(e.name) for t in pe.DIRECTORY_ENTRY_RESOURCE.entries if t.id == 10 for e in "
      "t.directory.entries]\n"
      "assert 'PRODUCT_ID' in names, names\n"
      "print('ok')\n";
  const CommandResult r = RunCommand("/usr/bin/python3 -c " + Quote(script) + " " + Quote(exe));
  EXPECT_EQ(r.exit_code, 0) << r.output;
}

// SizeOfInitializedData grows exactly by the initialised data the sections gained, whatever
// convention the linker used for the template's own figure.
void ExpectInitializedDataFollowsSections(const fs::path& template_path, const fs::path& exe) {
  // The flag 0x40 marks a section as holding initialised data. Comparing growth instead of totals
  // cancels a constant offset: if the header says 1000 where the sections add up to 1200, then
  // 1512 and 1712 after stamping still agree, since both grew by 512.
  const std::string script =
      "import pefile,sys\n"
      "def data(path):\n"
      "    pe = pefile.PE(path, fast_load=True)\n"
      "    raw = sum(s.SizeOfRawData for s in pe.sections if s.Characteristics & 0x40)\n"
      "    return pe.OPTIONAL_HEADER.SizeOfInitializedData, raw\n"
      "(a, a_raw), (b, b_raw) = data(sys.argv[1]), data(sys.argv[2])\n"
      "assert b - a == b_raw - a_raw, (a, a_raw, b, b_raw)\n";
  const CommandResult r =
      RunCommand("/usr/bin/python3 -c " + Quote(script) + " " + Quote(template_path) + " " + Quote(exe));
  EXPECT_EQ(r.exit_code, 0) << r.output;
}

// The picture files, the arguments that name them and the bytes expected back. The paths in `args`
// point into `folder`, so this object has to live until the stamping is done.
struct ProductFiles {
  ScratchFolder folder;
  std::vector<std::string> args;
  std::map<std::string, Bytes> pictures;  // by resource name
};

// Every picture the command line takes, each with bytes of its own.
void AddPictures(ProductFiles& files) {
  Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0};
  jpeg.resize(2345, 0x11);
  // Exactly 20 bytes, with the length given because of the zeros inside. The byte pushed next is
  // therefore the VP8X flags byte, where 0x10 means alpha and 0x02 animation.
  Bytes webp = ResourceData(std::string("RIFF\x20\x00\x00\x00WEBPVP8X\x0a\x00\x00\x00", 20));
  webp.push_back(0x12);  // alpha and animation
  webp.resize(999, 0x22);
  // Sizes differ throughout, so a picture stored under the wrong name would fail the comparison.
  // The service icon's resource name is the number 101, written as text like the others.
  const std::tuple<const char*, const char*, Bytes> pictures[] = {
      {"--product-png", "PRODUCT_PNG", FakePng(3001, 1)},
      {"--poster", "POSTER_1", jpeg},
      {"--loading", "LOADING_GIF", webp},
      {"--pm-wechat", "PM_WECHAT", FakePng(101, 2)},
      {"--pm-alipay", "PM_ALIPAY", FakePng(202, 3)},
      {"--success-mark", "DUI_PNG", FakePng(303, 4)},
      {"--service-icon", "101", FakePng(404, 5)},
  };
  for (const auto& [option, name, bytes] : pictures) {
    const fs::path path = files.folder / (std::string(name) + ".pic");
    WriteBytes(path, bytes);
    files.args.insert(files.args.end(), {option, path.string()});
    files.pictures[name] = bytes;
  }
}

// The parameter is the preset name, which selects both the template build and the matching
// objdump.
class StampTemplateTest : public testing::TestWithParam<std::string> {};

// Stamps once with all the pictures and an icon, then checks the output from several sides: the
// resource list, the bytes of the resources, the icon group, the headers and the size fields.
TEST_P(StampTemplateTest, EveryResourceIsWrittenAndIndependentReadersAgree) {
  const fs::path template_path = TemplatePath(GetParam());
  const Bytes template_bytes = ReadBytes(template_path);
  ProductFiles files;
  AddPictures(files);
  const fs::path icon = fs::path(SHOPFRONT_SOURCE_DIR) / "resources" / "app.ico";
  const fs::path output = files.folder / "product.exe";
  std::vector<std::string> args = {"--template",    template_path.string(), "--output",
                                   output.string(), "--product-id",         "519",
                                   "--icon",        icon.string()};
  args.insert(args.end(), files.args.begin(), files.args.end());
  std::string err;
  // The checks below read the output, so a failed stamp ends the test here.
  ASSERT_EQ(Stamp(args, nullptr, &err), 0) << err;
  EXPECT_EQ(ReadBytes(template_path), template_bytes) << "the template must never change";

  // Our reader and wrestool see the same resources, with the template's language.
  const std::set<ResourceKey> ours = ToolResources(output);
  EXPECT_EQ(ours, WrestoolResources(output));
  // 1033 is the language id of US English. The product id resource takes 8 bytes: four letters and
  // a 32-bit number.
  EXPECT_EQ(ours.count({"10", "PRODUCT_ID", 1033, 8}), 1u);
  // The product picture and the poster are stored behind a 4-byte length: 3001 + 4 = 3005, and
  // 2345 + 4 = 2349 below. The other pictures keep their own size.
  EXPECT_EQ(ours.count({"10", "PRODUCT_PNG", 1033, 3005}), 1u);
  EXPECT_EQ(ours.count({"10", "POSTER_1", 1033, 2349}), 1u);
  EXPECT_EQ(ours.count({"10", "LOADING_GIF", 1033, 999}), 1u);
  EXPECT_EQ(ours.count({"10", "101", 1033, 404}), 1u);

  // 519 is 0x0207, stored with the low byte first as 07 02 00 00.
  EXPECT_EQ(Extract(output, "10", "PRODUCT_ID"), Bytes({'Z', 'E', 'P', 'I', 0x07, 0x02, 0, 0}));
  for (const auto& [name, bytes] : files.pictures) {
    SCOPED_TRACE(name);
    const bool prefixed = name == "PRODUCT_PNG" || name == "POSTER_1";
    Bytes expected = bytes;
    if (prefixed) {
      const uint32_t n = static_cast<uint32_t>(bytes.size());
      // Puts the picture's length in front, low byte first: 3001 is 0x0BB9 and becomes B9 0B 00
      // 00.
      expected.insert(expected.begin(), {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
    }
    EXPECT_EQ(Extract(output, "10", name), expected);
  }
  // Untouched resources keep their bytes; the icon group now lists the ICO file's images.
  EXPECT_EQ(Extract(output, "24", "1"), Extract(template_path, "24", "1"));
  // Type 14 is an icon group, the directory that lists the images of one icon.
  const Bytes group = Extract(output, "14", "1");
  const Bytes ico = ReadBytes(icon);
  // Guards the read of the image count at offset 4.
  ASSERT_GE(group.size(), 6u);
  EXPECT_EQ(ReadU16(group.data(), 4), ReadU16(ico.data(), 4));
  // An icon group has the same 6-byte header as an ICO file, but its entries take 14 bytes instead
  // of 16, as a 2-byte resource id replaces the 4-byte file offset. Three images would give 6 + 3
  // * 14 = 48 bytes.
  EXPECT_EQ(group.size(), 6u + 14u * ReadU16(ico.data(), 4));

  // The headers as objdump reads them: the resource directory moved to the new last section.
  const std::map<std::string, std::string> headers = ObjdumpHeaders(GetParam(), output);
  EXPECT_NE(headers.at("ResourceDirectory").find("[.rsrc]"), std::string::npos)
      << headers.at("ResourceDirectory");
  // This shows only that the checksum was rewritten; `ExpectPefileAgrees` recomputes it to show
  // that the new value is right.
  EXPECT_NE(headers.at("CheckSum"), ObjdumpHeaders(GetParam(), template_path).at("CheckSum"));
  ExpectPefileAgrees(output);
  ExpectInitializedDataFollowsSections(template_path, output);
}

// Stamps twice in a row, because the two layouts need different handling: a resource section with
// another one behind it, and one that is already the last.
TEST_P(StampTemplateTest, ResourceSectionNotLastGetsANewSectionAndALastOneIsReplacedInPlace) {
  const fs::path template_path = TemplatePath(GetParam());
  ScratchFolder folder;
  // MinGW places .reloc after .rsrc, so the first stamp appends a section...
  const std::string objdump = ObjdumpFor(GetParam()) + " -h ";
  const std::string before = RunCommand(objdump + Quote(template_path)).output;
  // Makes sure the template really has the layout the first half depends on. The pattern uses
  // [\s\S]* because a dot would not match across lines.
  ASSERT_TRUE(std::regex_search(before, std::regex(R"(\.rsrc[\s\S]*\.reloc)"))) << before;
  ASSERT_EQ(Stamp({"--template", template_path.string(), "--output", (folder / "a.exe").string(),
                   "--product-id", "7"}),
            0);
  const std::string once = RunCommand(objdump + Quote(folder / "a.exe")).output;
  // The former resource section keeps its place before .reloc under the name .oldrsrc, and the new
  // .rsrc follows at the end. The last part of the pattern cannot match .oldrsrc, since it needs
  // the dot directly before "rsrc".
  EXPECT_TRUE(std::regex_search(once, std::regex(R"(\.oldrsrc[\s\S]*\.reloc[\s\S]*\.rsrc)"))) << once;

  // ...and stamping that output again replaces its last section: no further growth.
  const fs::path big_png = folder / "big.png";
  // Adds about 100 KB to what the last section must hold, so the replacement is tested with a real
  // change in size.
  WriteBytes(big_png, FakePng(100000, 9));
  ASSERT_EQ(Stamp({"--template", (folder / "a.exe").string(), "--output", (folder / "b.exe").string(),
                   "--product-id", "8", "--product-png", big_png.string()}),
            0);
  const std::string twice = RunCommand(objdump + Quote(folder / "b.exe")).output;
  // objdump prints the same number of lines for each section, so equal line counts mean that no
  // section was added.
  EXPECT_EQ(std::count(twice.begin(), twice.end(), '\n'), std::count(once.begin(), once.end(), '\n'))
      << twice;
  EXPECT_EQ(ToolResources(folder / "b.exe").count({"10", "PRODUCT_PNG", 1033, 100004}), 1u);
  // The id from the second stamp has taken the place of the 7 from the first.
  EXPECT_EQ(Extract(folder / "b.exe", "10", "PRODUCT_ID"), Bytes({'Z', 'E', 'P', 'I', 8, 0, 0, 0}));
  ExpectPefileAgrees(folder / "b.exe");
  ExpectInitializedDataFollowsSections(folder / "a.exe", folder / "b.exe");
}

// An overlay is data after the last section, which the section headers do not describe. It must
// still end the file, byte for byte, when the sections before it grow or are rewritten.
TEST_P(StampTemplateTest, OverlayDataStaysAfterTheSections) {
  ScratchFolder folder;
  Bytes with_overlay = ReadBytes(TemplatePath(GetParam()));
  Bytes overlay;
  // The step 31 is odd, so the pattern runs through all 256 byte values before it repeats, and
  // shifted data would not compare equal.
  for (int i = 0; i < 5000; ++i) overlay.push_back(static_cast<uint8_t>(i * 31));
  with_overlay.insert(with_overlay.end(), overlay.begin(), overlay.end());
  WriteBytes(folder / "t.exe", with_overlay);
  for (const char* output : {"a.exe", "b.exe"}) {  // appended, then replaced in place
    // The second round takes the first round's output as its template, so a.exe has to be made
    // before b.exe.
    const fs::path from = std::string(output) == "a.exe" ? folder / "t.exe" : folder / "a.exe";
    ASSERT_EQ(
        Stamp({"--template", from.string(), "--output", (folder / output).string(), "--product-id", "9"}), 0);
    const Bytes stamped = ReadBytes(folder / output);
    // Keeps the iterator arithmetic below inside the buffer.
    ASSERT_GT(stamped.size(), overlay.size());
    EXPECT_TRUE(std::equal(overlay.begin(), overlay.end(),
                           stamped.end() - static_cast<std::ptrdiff_t>(overlay.size())));
    ExpectPefileAgrees(folder / output);
  }
}

// Follows a signed template through refusal, stripping and signing again. The signature is made
// during the test on a copy, so the real build stays unsigned.
TEST_P(StampTemplateTest, SignedTemplateNeedsStripSignatureAndTheOutputCanBeSignedAgain) {
  ScratchFolder folder;
  // A throwaway self-signed certificate. With -nodes the key is not encrypted, so signing does not
  // stop to ask for a password.
  const CommandResult cert =
      RunCommand("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=shopfront-test -days 2 -keyout " +
                 Quote(folder / "key.pem") + " -out " + Quote(folder / "cert.pem"));
  ASSERT_EQ(cert.exit_code, 0) << cert.output;
  const std::string sign =
      "osslsigncode sign -certs " + Quote(folder / "cert.pem") + " -key " + Quote(folder / "key.pem");
  // The certificate also serves as its own authority, which is why verification can succeed
  // without any installed root.
  const std::string verify = "osslsigncode verify -CAfile " + Quote(folder / "cert.pem") + " -in ";
  const CommandResult signed_template =
      RunCommand(sign + " -in " + Quote(TemplatePath(GetParam())) + " -out " + Quote(folder / "signed.exe"));
  ASSERT_EQ(signed_template.exit_code, 0) << signed_template.output;

  std::string err;
  const std::vector<std::string> args = {"--template",   (folder / "signed.exe").string(),
                                         "--output",     (folder / "out.exe").string(),
                                         "--product-id", "519"};
  // Without the flag the signed template is refused like other bad input, with exit code 2 and no
  // output file.
  EXPECT_EQ(Stamp(args, nullptr, &err), 2);
  EXPECT_NE(err.find("signed.exe: carries an Authenticode signature"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(folder / "out.exe"));

  // The same arguments plus the flag, so the flag alone accounts for the different result.
  std::vector<std::string> stripping = args;
  stripping.push_back("--strip-signature");
  ASSERT_EQ(Stamp(stripping, nullptr, &err), 0) << err;
  std::string listing;
  // Inspecting reads the file back through the command line, and the listing arrives on the normal
  // output.
  ASSERT_EQ(Stamp({"--inspect", (folder / "out.exe").string()}, &listing), 0);
  EXPECT_NE(listing.find("not signed"), std::string::npos) << listing;
  EXPECT_NE(listing.find("product id 519"), std::string::npos) << listing;
  ExpectPefileAgrees(folder / "out.exe");

  // Signing the stripped file shows that it is still an image osslsigncode accepts.
  const CommandResult resigned =
      RunCommand(sign + " -in " + Quote(folder / "out.exe") + " -out " + Quote(folder / "final.exe"));
  ASSERT_EQ(resigned.exit_code, 0) << resigned.output;
  const CommandResult verified = RunCommand(verify + Quote(folder / "final.exe"));
  EXPECT_EQ(verified.exit_code, 0) << verified.output;
  EXPECT_NE(verified.output.find("Signature verification: ok"), std::string::npos) << verified.output;
  // The stamped id must survive the signing that follows it.
  EXPECT_EQ(Extract(folder / "final.exe", "10", "PRODUCT_ID"), Bytes({'Z', 'E', 'P', 'I', 0x07, 0x02, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Templates, StampTemplateTest, testing::Values("win32", "win64"));

// Stamps the same inputs to two names and expects identical files, so neither the output path nor
// a time or random value may leak into the bytes. The id is the largest one accepted.
TEST(StampTemplateTest, SameInputsGiveTheSameBytes) {
  ProductFiles files;
  AddPictures(files);
  std::vector<Bytes> outputs;
  for (const char* name : {"one.exe", "two.exe"}) {
    std::vector<std::string> args = {"--template",   TemplatePath("win32").string(),
                                     "--output",     (files.folder / name).string(),
                                     "--product-id", "2147483647"};
    args.insert(args.end(), files.args.begin(), files.args.end());
    ASSERT_EQ(Stamp(args), 0);
    outputs.push_back(ReadBytes(files.folder / name));
  }
  EXPECT_EQ(outputs[0], outputs[1]);
}

}  // namespace
