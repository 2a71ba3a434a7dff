#include "stamp_cli.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "base/utf8_path.h"
#include "file_io.h"
#include "product_stamp.h"
#include "resource_listing.h"

namespace fs = std::filesystem;

namespace {

// 16777216 bytes, applied to each picture or icon file separately, not to their sum. The text
// below is what the reader is given for its message, so the two must change together.
constexpr uint64_t kMaxPictureBytes = 16u << 20;
constexpr char kMaxPictureText[] = "16 MB";
// File offsets in a PE image are 32-bit.
constexpr uint64_t kMaxImageBytes = 0xFFFFFFFFu;
constexpr char kMaxImageText[] = "4 GB, too large for a PE image";

constexpr char kUsage[] =
    "usage: shopfront-stamp --template IN.exe --output OUT.exe --product-id N\n"
    "                       [--product-png FILE] [--poster FILE] [--loading FILE]\n"
    "                       [--pm-wechat FILE] [--pm-alipay FILE] [--success-mark FILE]\n"
    "                       [--service-icon FILE] [--icon FILE.ico] [--strip-signature]\n"
    "       shopfront-stamp --inspect FILE.exe [--json]\n"
    "\n"
    "Writes OUT.exe: the template with the product id and the given pictures in its\n"
    "resources. Pictures not given keep the template's. The template is never changed.\n"
    "  --product-png   PNG, the product picture      --poster        PNG or JPEG\n"
    "  --loading       animated WebP                 --pm-wechat     PNG (WeChat Pay icon)\n"
    "  --pm-alipay     PNG (Alipay icon)             --success-mark  PNG\n"
    "  --service-icon  PNG (customer service)        --icon          ICO, the program's icon\n"
    "  --strip-signature  stamp a signed template (sign the output afterwards)\n"
    "Exit codes: 0 done, 2 bad input (nothing written).\n";

// Each method writes one line and returns kExitBadInput, so callers can write "return fail(...)".
// It keeps a reference to the stream, which must outlive it.
class Failure {
 public:
  explicit Failure(std::ostream& err) : err_(err) {}
  int operator()(const std::string& subject, const std::string& problem) const {
    err_ << "shopfront-stamp: " << subject << ": " << problem << "\n";
    return kExitBadInput;
  }
  int Usage(const std::string& problem) const {
    err_ << "shopfront-stamp: " << problem << " (see --help)\n";
    return kExitBadInput;
  }
  int Alone(const std::string& problem) const {
    err_ << "shopfront-stamp: " << problem << "\n";
    return kExitBadInput;
  }

 private:
  std::ostream& err_;
};

std::optional<int32_t> ParseProductId(const std::string& text) {
  // Ten digits are the length of 2147483647, and even 9999999999 fits in int64_t, so the loop
  // cannot overflow; the range test afterwards rejects 2147483648. Leading zeros count towards the
  // length: "0000000007" gives 7, one more zero is refused. Signs and spaces fail the digit test.
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 2147483647) return std::nullopt;
  return static_cast<int32_t>(value);
}

// The same file under two names (links, "./a.exe" and "a.exe", a different case on
// Windows) must be caught too: writing the output would replace the template.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // Comparing the files themselves only works for files that exist, and the output usually doesn't
  // yet; in that case the resolved paths below decide.
  if (fs::exists(b, ec) && fs::equivalent(a, b, ec)) return true;
  // Resolves the part of the path that exists and normalizes the rest, so it also accepts a path
  // to a missing file. If either path cannot be resolved, the two count as different.
  const fs::path ca = fs::weakly_canonical(a, ec);
  if (ec) return false;
  const fs::path cb = fs::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

int Inspect(const std::vector<std::string>& args, std::ostream& out, const Failure& fail) {
  std::optional<std::string> file;
  bool json = false;
  // Options may come in either order. The word after --inspect is taken as the file whatever it
  // looks like, and a second --json ends in the unexpected argument branch.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--inspect") {
      if (file) return fail.Usage("--inspect given twice");
      if (i + 1 >= args.size()) return fail.Usage("--inspect needs a file");
      file = args[++i];
    } else if (args[i] == "--json" && !json) {
      json = true;
    } else {
      return fail.Usage("unexpected argument '" + args[i] + "' with --inspect");
    }
  }
  if (!file) return fail.Usage("--inspect needs a file");
  std::string error;
  const std::optional<Bytes> bytes = ReadWholeFile(PathOfUtf8(*file), kMaxImageBytes, kMaxImageText, error);
  if (!bytes) return fail(*file, error);
  const std::optional<ResourceListing> listing = ListResources(*bytes, error);
  if (!listing) return fail(*file, error);
  out << (json ? FormatListingJson(*file, *listing) : FormatListingText(*file, *listing));
  return kExitOk;
}

int Stamp(const std::vector<std::string>& args, std::ostream& out, const Failure& fail) {
  std::map<std::string, std::string> values;
  bool strip_signature = false;
  auto takes_value = [](const std::string& option) {
    if (option == "--template" || option == "--output" || option == "--product-id" || option == "--icon")
      return true;
    for (const PictureSlot& slot : PictureSlots()) {
      if (option == slot.option) return true;
    }
    return false;
  };
  // Each value is consumed together with its option, so a value starting with dashes is not read
  // as an option. Repeating --strip-signature is harmless, while emplace reports any other
  // repeated option.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--strip-signature") {
      strip_signature = true;
    } else if (!takes_value(option)) {
      return fail.Usage("unknown argument '" + option + "'");
    } else if (i + 1 >= args.size()) {
      return fail.Usage(option + " needs a value");
    } else if (!values.emplace(option, args[++i]).second) {
      return fail.Usage(option + " given twice");
    }
  }
  for (const char* required : {"--template", "--output", "--product-id"}) {
    if (values.count(required) == 0) return fail.Usage(std::string(required) + " is required");
  }

  ProductStamp stamp;
  // The loop above has proved that the required keys exist, so operator[] adds no empty entries
  // here or for the two paths below.
  const std::string& id_text = values["--product-id"];
  const std::optional<int32_t> id = ParseProductId(id_text);
  if (!id) return fail("--product-id " + id_text, "not a whole number from 1 to 2147483647");
  stamp.product_id = *id;

  const std::string& template_name = values["--template"];
  const std::string& output_name = values["--output"];
  const fs::path template_path = PathOfUtf8(template_name);
  const fs::path output_path = PathOfUtf8(output_name);
  if (SameFile(template_path, output_path))
    return fail(output_name, "is the template itself; choose another output");

  // Pictures first: their sizes tell how much room to leave behind the template's bytes, in
  // whose buffer the output is then built.
  std::string error;
  size_t picture_bytes = 0;
  // The order of the slots, not of the arguments, decides which bad picture is reported first and
  // the order of stamp.pictures.
  for (const PictureSlot& slot : PictureSlots()) {
    const auto given = values.find(slot.option);
    if (given == values.end()) continue;
    // Four spare bytes take a length prefix without a copy.
    std::optional<Bytes> picture =
        ReadWholeFile(PathOfUtf8(given->second), kMaxPictureBytes, kMaxPictureText, error, 4);
    if (!picture) return fail(given->second, error);
    if (!IsPictureOfKind(*picture, slot.kinds)) {
      const std::string kinds = KindNames(slot.kinds);
      const char* article = kinds[0] == 'a' ? "an " : "a ";
      return fail(given->second,
                  std::string("is not ") + article + kinds + " picture (for " + slot.option + ")");
    }
    // The size must be taken before the next line moves the bytes away. The stamp keeps a pointer
    // to the slot, so the list from PictureSlots() has to outlive it.
    picture_bytes += picture->size();
    stamp.pictures.emplace_back(&slot, std::move(*picture));
  }
  if (const auto icon = values.find("--icon"); icon != values.end()) {
    const std::optional<Bytes> ico =
        ReadWholeFile(PathOfUtf8(icon->second), kMaxPictureBytes, kMaxPictureText, error);
    if (!ico) return fail(icon->second, error);
    stamp.icon = ReadIcoFile(*ico, error);
    if (!stamp.icon) return fail(icon->second, error);
    picture_bytes += ico->size();
  }
  // Room for the new section: the pictures, the template's own resources (at most the file,
  // bounded for 32-bit hosts) and the directory tree. Capacity never touched costs nothing.
  std::error_code size_error;
  // A failure here is not reported: the size counts as 0 below, and the read that follows gives
  // the reason if the template cannot be read.
  const uint64_t template_size = fs::file_size(template_path, size_error);
  // For example, 200000 bytes of pictures and a template of 1048576 bytes give 200000 + 65536 +
  // 1048576 = 1314112 bytes of room. The template's share stops growing at 67108864 bytes.
  const size_t room = picture_bytes + (1 << 16) +
                      static_cast<size_t>(std::min<uint64_t>(size_error ? 0 : template_size, 64u << 20));
  std::optional<Bytes> template_bytes =
      ReadWholeFile(template_path, kMaxImageBytes, kMaxImageText, error, room);
  if (!template_bytes) return fail(template_name, error);

  ResourceWriteOptions options;
  options.strip_signature = strip_signature;
  // Kept for the closing message, since the stamp is moved away in the next statement.
  const int32_t product_id = stamp.product_id;
  const std::optional<Bytes> stamped =
      StampTemplate(std::move(*template_bytes), std::move(stamp), options, error);
  if (!stamped) return fail(template_name, error);
  if (!WriteFileAtomically(output_path, *stamped, template_path, error)) return fail(output_name, error);
  out << output_name << ": product " << product_id << ", " << stamped->size() << " bytes\n";
  return kExitOk;
}

}  // namespace

int RunStampCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Failure fail(err);
  if (args.empty()) return fail.Usage("nothing to do");
  // Help is recognized only as the sole argument; next to others it is reported as unknown or
  // unexpected.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return kExitOk;
  }
  // Files too large for this process's memory (a 32-bit host) end as any bad input does: the
  // output is written last, so nothing is left behind.
  try {
    // --inspect selects inspecting wherever it stands, so a stamping option before it is reported
    // by Inspect as unexpected.
    for (const std::string& arg : args) {
      if (arg == "--inspect") return Inspect(args, out, fail);
    }
    return Stamp(args, out, fail);
  } catch (const std::bad_alloc&) {
    return fail.Alone("not enough memory for these files");
  } catch (const std::length_error&) {
    // Standard containers throw this when asked to grow beyond max_size(), which is a different
    // exception from a failed allocation.
    return fail.Alone("these files are too large to hold in memory");
  }
}
