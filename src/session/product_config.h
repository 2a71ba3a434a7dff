/*
 * Plain value records: a default-built configuration has no versions, no discount and both payment
 * channels off.
 */
#pragma once
// The product configuration that the shop delivers at start-up; read-only afterwards.

#include <cstdint>
#include <string>
#include <vector>

struct VersionOption {
  int32_t id = 0;
  std::string name;
  std::string price;
  int32_t sort = 999;
};

struct ProductConfig {
  std::string product_name;
  std::string service_content;
  std::string install_guide;
  std::string exe_home_poster_title;
  std::string exe_home_poster_subtitle;
  std::string exe_home_poster_desc;
  // DiscountedPrice reads these two differently: with an amount of 5, a price of 20 becomes 15 at
  // level 1 but 5 at level 2.
  double discount_amount_1 = 0;
  double discount_amount_2 = 0;
  std::vector<VersionOption> versions;
  std::vector<std::string> version_names;
  std::string service_url;
  bool show_service_button_non_order = true;
  std::string default_channel;
  int32_t qr_expire_wechat_s = 0;
  int32_t qr_expire_alipay_s = 0;
  bool wechat_enabled = false;
  bool alipay_enabled = false;
};
