// The UTF-8 helpers and the parse-failure message built from a server's body: any bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "shop/parse_failure_message.h"
#include "support/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const size_t limit = input.ConsumeIntegralInRange<size_t>(0, 600);
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  size_t characters = 0;
  for (size_t pos = 0; pos < bytes.size(); ++characters) {
    const size_t before = pos;
    const char32_t c = DecodeUtf8(bytes, pos);
    // A decode that consumed nothing would keep this loop running forever; the check aborts
    // instead.
    FUZZ_CHECK(pos > before && pos <= bytes.size());
    FUZZ_CHECK(c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF));
  }
  const std::u16string wide = Utf8ToUtf16(bytes);
  FUZZ_CHECK(wide.size() == Utf16Length(bytes));
  // A code point takes one or two UTF-16 units: an "a" and one character above U+FFFF make 2
  // characters and 3 units, inside the range 2 to 4.
  FUZZ_CHECK(wide.size() >= characters && wide.size() <= 2 * characters);

  // Sanitised text is well-formed: sanitising it again changes nothing.
  const std::string clean = SanitizeUtf8(bytes);
  FUZZ_CHECK(SanitizeUtf8(clean) == clean);
  FUZZ_CHECK(Utf8ToUtf16(clean) == wide);

  const size_t prefix = Utf8PrefixLength(bytes, limit);
  FUZZ_CHECK(prefix <= limit && prefix <= bytes.size());

  // Here the limit counts UTF-16 units, while the prefix above is held to it in bytes.
  const std::string cut = TruncateToUtf16Units(clean, limit);
  FUZZ_CHECK(Utf16Length(cut) <= limit);
  FUZZ_CHECK(clean.compare(0, cut.size(), cut) == 0);

  const std::string message = ParseFailureMessage(bytes);
  FUZZ_CHECK(Utf16Length(message) < kParseFailureMessageUnits);
  // Holds only if malformed bytes of the body were replaced and no cut split a character.
  FUZZ_CHECK(SanitizeUtf8(message) == message);
  return 0;
}
