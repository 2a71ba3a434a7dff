// The start-up load of the product configuration: any reply body, read through the real
// request path, the readers of the product, versions, settings and layout, and the messages.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fakes/fake_desktop.h"
#include "shop/product_config_loader.h"
#include "support/fuzz_check.h"
#include "support/inline_shop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InlineShop shop(std::string_view(reinterpret_cast<const char*>(data), size));
  FakeDesktop desktop;
  const bool loaded =
      LoadProductConfig(shop.session, shop.transport, shop.context.lifecycle.closing, desktop, 519);
  SessionState& s = shop.session;
  if (loaded && !s.config.versions.empty()) {
    FUZZ_CHECK(s.selected_version_index == 0);
    FUZZ_CHECK(s.selected_version_id == s.config.versions[0].id);
  }
  if (!s.config.versions.empty()) FUZZ_CHECK(s.config.version_names.size() == s.config.versions.size());
  return 0;
}
