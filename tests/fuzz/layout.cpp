// The layout reader and page preparation: any text the shop delivers as exe_layout.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layout/layout_reader.h"
#include "layout/page_preparation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const std::vector<std::string> kVersionNames = {"标准版", "专业版"};
  LayoutDocument document = ParseLayoutDocument(text, kVersionNames, "https://service.example/help");
  PreparePages(document, PosterTexts{"title", "subtitle", "desc"});
  return 0;
}
