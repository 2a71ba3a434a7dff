// Bad input to the command line: one line naming the file and what is wrong, exit code 2,
// and nothing written beside the output (no output, no temporary file).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "stamp/stamp_fixture.h"

namespace fs = std::filesystem;
using namespace stamp_test;

namespace {

// One broken command line. `change` runs on the arguments of a stamp that would otherwise succeed,
// so the fault it plants is the one reported. `subject` must appear followed by ": ", while
// `problem` may appear anywhere in the line, which lets a case quote a fragment.
struct BadInputCase {
  const char* name;
  // Adjusts the arguments of a good stamp; may write files into the folder.
  std::function<void(const ScratchFolder&, std::vector<std::string>&)> change;
  std::string subject;  // what the line names, after "shopfront-stamp: "
  std::string problem;
};

// Replaces the value after an option already in the list, or appends the pair. Replacing matters
// because a repeated option is an error of its own ("given twice"). With the base arguments,
// "--product-id" has its "519" overwritten, while "--poster" is added at the end. An option that
// is found must have a value after it, since `at + 1` is written.
void Set(std::vector<std::string>& args, const std::string& option, const std::string& value) {
  const auto at = std::find(args.begin(), args.end(), option);
  if (at != args.end()) {
    *(at + 1) = value;
  } else {
    args.insert(args.end(), {option, value});
  }
}

// Builds a change that puts `bytes` into the case's folder and points `option` at them. The lambda
// captures copies, because the parameters are gone by the time the case runs.
std::function<void(const ScratchFolder&, std::vector<std::string>&)> File(const std::string& option,
                                                                          const std::string& file,
                                                                          Bytes bytes) {
  return [=](const ScratchFolder& folder, std::vector<std::string>& args) {
    WriteBytes(folder / file, bytes);
    Set(args, option, (folder / file).string());
  };
}

std::function<void(const ScratchFolder&, std::vector<std::string>&)> Id(const std::string& id) {
  return [=](const ScratchFolder&, std::vector<std::string>& args) { Set(args, "--product-id", id); };
}

// Works on its own copy of the image and blanks the header entry that locates the resources. The
// section with the resource data stays in the file.
Bytes WithoutResourceDirectory(Bytes exe) {
  // The 32-bit value at 0x3C is the offset of the PE signature.
  const uint32_t pe = ReadU32(exe.data(), 0x3C);
  // The optional header starts 24 bytes after the signature's start (4 bytes of signature, 20 of
  // file header). Its magic 0x20B means PE32+.
  const bool plus = ReadU16(exe.data(), pe + 24) == 0x20B;
  // The data directories start 96 bytes into a PE32 optional header and 112 into a PE32+ one.
  // Entries take 8 bytes and resources are number 2, so for PE32 the entry is at pe + 24 + 96 + 16
  // = pe + 136.
  const size_t resource_entry = pe + 24 + (plus ? 112 : 96) + 2 * 8;
  WriteU32(exe.data(), resource_entry, 0);
  WriteU32(exe.data(), resource_entry + 4, 0);
  return exe;
}

TEST(StampBadInputTest, EveryBadInputGivesOneLineExitCode2AndNoOutput) {
  const fs::path template_path = TemplatePath("win32");
  const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};
  // The length is passed because the literal holds zero bytes that would otherwise end the string.
  // The first chunk is a plain "VP8 " one, with no VP8X header that could announce an animation.
  const Bytes still_webp = ResourceData(std::string("RIFF\x10\x00\x00\x00WEBPVP8 \x04\x00\x00\x00xxxx", 24));
  // 16 MB is 16777216 bytes, so this is one byte over, and its PNG signature leaves the size as
  // the fault.
  Bytes over_limit = FakePng((16u << 20) + 1, 3);
  // The id cases sit on both sides of the range: 0 is just below 1, and 2147483648 is just above
  // the largest signed 32-bit number. The ICO case is 22 bytes long, a 6-byte header and one
  // 16-byte entry, and that entry claims 255 bytes from offset 22, where the file ends.
  const BadInputCase cases[] = {
      {"not a PE image", File("--template", "text.exe", ResourceData("MZ is not enough")), "text.exe",
       "not a PE image"},
      {"PE without resources",
       File("--template", "bare.exe", WithoutResourceDirectory(ReadBytes(template_path))), "bare.exe",
       "has no resources to rebuild"},
      {"id 0", Id("0"), "--product-id 0", "not a whole number from 1 to 2147483647"},
      {"negative id", Id("-5"), "--product-id -5", "not a whole number"},
      {"id too large", Id("2147483648"), "--product-id 2147483648", "not a whole number"},
      {"id with a letter", Id("12a"), "--product-id 12a", "not a whole number"},
      {"empty id", Id(""), "--product-id ", "not a whole number"},
      {"fraction", Id("5.0"), "--product-id 5.0", "not a whole number"},
      {"JPEG as product picture", File("--product-png", "p.jpg", jpeg), "p.jpg", "is not a PNG picture"},
      {"WebP as poster", File("--poster", "p.webp", still_webp), "p.webp", "is not a PNG or JPEG picture"},
      {"still WebP as loading picture", File("--loading", "l.webp", still_webp), "l.webp",
       "is not an animated WebP picture"},
      {"JPEG as WeChat icon", File("--pm-wechat", "w.jpg", jpeg), "w.jpg", "is not a PNG picture"},
      {"JPEG as Alipay icon", File("--pm-alipay", "a.jpg", jpeg), "a.jpg", "is not a PNG picture"},
      {"JPEG as success mark", File("--success-mark", "d.jpg", jpeg), "d.jpg", "is not a PNG picture"},
      {"JPEG as service icon", File("--service-icon", "s.jpg", jpeg), "s.jpg", "is not a PNG picture"},
      {"PNG as icon", File("--icon", "i.ico", FakePng(100, 1)), "i.ico", "not an ICO file"},
      {"icon image outside the file", File("--icon", "o.ico", Bytes{0, 0,  1, 0,    1, 0, 16, 16, 0, 0, 1,
                                                                    0, 32, 0, 0xFF, 0, 0, 0,  22, 0, 0, 0}),
       "o.ico", "ICO image 1 lies outside the file"},
      {"picture over 16 MB", File("--product-png", "huge.png", over_limit), "huge.png", "is over 16 MB"},
      {"missing picture",
       [](const ScratchFolder& f, std::vector<std::string>& args) {
         Set(args, "--poster", (f / "none.jpg").string());
       },
       "none.jpg", "cannot be read"},
      {"missing template",
       [](const ScratchFolder& f, std::vector<std::string>& args) {
         Set(args, "--template", (f / "none.exe").string());
       },
       "none.exe", "cannot be read"},
      {"folder as picture",
       [](const ScratchFolder& f, std::vector<std::string>& args) {
         // The folder is made before the file names are noted, so it counts as input and not as
         // something the stamp wrote.
         fs::create_directory(f / "dir.png");
         Set(args, "--product-png", (f / "dir.png").string());
       },
       "dir.png", "is a directory"},
      {"output is the template",
       [](const ScratchFolder& f, std::vector<std::string>& args) {
         // `args[1]` is the template path of the base arguments. The copy must come first, because
         // the next line overwrites that value.
         fs::copy_file(args[1], f / "t.exe");
         Set(args, "--template", (f / "t.exe").string());
         // The extra "." makes the two paths differ as text although they name one file.
         Set(args, "--output", (f / "." / "t.exe").string());
       },
       "t.exe", "is the template itself"},
      {"output is a link to the template",
       [](const ScratchFolder& f, std::vector<std::string>& args) {
         fs::copy_file(args[1], f / "t.exe");
         // A hard link is a second name for the same file, so comparing paths, even normalised
         // ones, would not reveal the match.
         fs::create_hard_link(f / "t.exe", f / "link.exe");
         Set(args, "--template", (f / "t.exe").string());
         Set(args, "--output", (f / "link.exe").string());
       },
       "link.exe", "is the template itself"},
  };
  for (const BadInputCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::vector<std::string> args = {"--template",   template_path.string(),
                                     "--output",     (folder / "out.exe").string(),
                                     "--product-id", "519"};
    c.change(folder, args);
    // Taken after `change`, so the case's own files are part of the expected listing.
    const std::vector<std::string> files_before = folder.FileNames();
    std::string out, err;
    EXPECT_EQ(Stamp(args, &out, &err), 2);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(err.rfind("shopfront-stamp: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.subject + ": "), std::string::npos) << err;
    EXPECT_NE(err.find(c.problem), std::string::npos) << err;
    EXPECT_EQ(out, "");
    // A leftover output or temporary file would show as an additional name.
    EXPECT_EQ(folder.FileNames(), files_before) << "nothing may be written";
  }
}

// Covers mistakes in the arguments themselves. The test creates none of the files named here, and
// the expected messages concern the options, not the files.
TEST(StampBadInputTest, MisusedCommandLineNamesTheProblem) {
  const struct {
    std::vector<std::string> args;
    const char* problem;
  } cases[] = {
      {{}, "nothing to do"},
      {{"--template", "a.exe", "--output", "b.exe"}, "--product-id is required"},
      {{"--template", "a.exe", "--output", "b.exe", "--product-id", "1", "--colour", "red"},
       "unknown argument '--colour'"},
      {{"--template", "a.exe", "--output", "b.exe", "--product-id", "1", "--poster"},
       "--poster needs a value"},
      {{"--template", "a.exe", "--template", "c.exe", "--output", "b.exe", "--product-id", "1"},
       "--template given twice"},
      {{"--inspect"}, "--inspect needs a file"},
      {{"--inspect", "a.exe", "--output", "b.exe"}, "unexpected argument '--output'"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(Stamp(c.args, nullptr, &err), 2);
    EXPECT_NE(err.find(c.problem), std::string::npos) << err;
  }
  std::string usage;
  // Asking for help is a success: exit code 0, with the text on the normal output and not among
  // the errors.
  EXPECT_EQ(Stamp({"--help"}, &usage), 0);
  EXPECT_NE(usage.find("--product-id N"), std::string::npos);
}

}  // namespace
