/*
 * Fetches the product configuration in blocking attempts and turns the reply into session state,
 * showing a message box before every false return. The reading steps build on each other: versions
 * and the service address feed the layout, and the payment settings feed the choice of channel.
 * Fields are written into the session as they are read, so a load that stops for want of a layout
 * leaves the earlier ones filled in.
 */
#include "shop/product_config_loader.h"

#include <string>
#include <string_view>

#include "base/json.h"
#include "layout/layout_reader.h"
#include "layout/page_preparation.h"
#include "shop/parse_failure_message.h"
#include "shop/product_config_reader.h"
#include "shop/shop_identity.h"
#include "shop/shop_request.h"

namespace {
constexpr int32_t kProductTimeoutS = 15;
constexpr int kAttemptsPerSeries = 3;
// Indexed by attempt: the first goes out at once, the second after 3 s and the third after 6 s
// more, so a failing series spends 9 s in pauses besides its requests.
constexpr uint32_t kPauseBeforeAttemptMs[kAttemptsPerSeries] = {0, 3000, 6000};

constexpr char kCaptionNotice[] = "提示";
constexpr char kCaptionParseError[] = "解析错误";
constexpr char kCaptionConfigError[] = "配置错误";
constexpr char kNetworkFailedText[] = "网络连接失败\n\n无法连接到服务器，请检查网络后重试。";
constexpr char kMissingDataText[] = "JSON 数据缺少 data 字段";
constexpr char kMissingLayoutText[] = "产品数据中缺少 exe_layout 字段\n\n请在后台配置产品的 EXE 布局";
constexpr char kEmptyLayoutText[] = "EXE 布局数据为空\n\n请在后台配置产品的 EXE 布局";

void ShowBox(Desktop& desktop, const std::string& text, const char* caption, MessageIcon icon) {
  MessageBoxRequest request;
  request.text = text;
  request.caption = caption;
  request.buttons = MessageButtons::kOk;
  request.icon = icon;
  desktop.ShowMessageBox(request);
}

// Up to three attempts with growing pauses; true with the reply once one is ok and not empty.
bool FetchSeries(HttpTransport& transport, const std::atomic<bool>& closing, Desktop& desktop,
                 const std::string& parameters, HttpReply& reply) {
  for (int attempt = 0; attempt < kAttemptsPerSeries; ++attempt) {
    if (kPauseBeforeAttemptMs[attempt] > 0) desktop.SleepMs(kPauseBeforeAttemptMs[attempt]);
    reply = ShopRequest(transport, closing, ShopServerOrigin(), "product", parameters, kProductTimeoutS);
    if (reply.ok && !reply.body.empty()) return true;
  }
  return false;
}

}  // namespace

bool LoadProductConfig(SessionState& session, HttpTransport& transport, const std::atomic<bool>& closing,
                       Desktop& desktop, int32_t product_id) {
  session.product_code = ProductCodeFromId(product_id);
  const std::string parameters = "code=" + UrlEncode(session.product_code) + "&pay_scene=exe&platform=win";

  HttpReply reply;
  // Each Retry starts a whole new series, its first attempt again without a pause. Any other
  // answer ends the load.
  while (!FetchSeries(transport, closing, desktop, parameters, reply)) {
    MessageBoxRequest request;
    request.text = kNetworkFailedText;
    request.caption = kCaptionNotice;
    request.buttons = MessageButtons::kRetryCancel;
    request.icon = MessageIcon::kWarning;
    request.set_foreground = true;
    if (desktop.ShowMessageBox(request) != MessageAnswer::kRetry) return false;
  }

  JsonDoc root = ParseJson(reply.body);
  if (!root) {
    ShowBox(desktop, ParseFailureMessage(reply.body), kCaptionParseError, MessageIcon::kError);
    return false;
  }
  // The envelope's "code" and "msg" are not examined here: a configuration is a configuration.
  const cJSON* data = EnvelopeData(root.get());
  if (!data) {
    ShowBox(desktop, kMissingDataText, kCaptionParseError, MessageIcon::kError);
    return false;
  }

  ProductConfig& config = session.config;
  if (const cJSON* product = JsonMember(data, "product")) ReadProductFields(product, config);

  const cJSON* versions = JsonMember(data, "versions");
  if (cJSON_IsArray(versions)) {
    // ReadVersions returns the list already sorted, and the names are rebuilt from it, so an index
    // means the same version in both lists.
    config.versions = ReadVersions(versions);
    config.version_names.clear();
    for (const VersionOption& option : config.versions) config.version_names.push_back(option.name);
    // The preselected version is the first after sorting: with sort values 20 and 10 it is the one
    // with 10. An empty list leaves the selection untouched.
    if (!config.versions.empty()) {
      session.selected_version_index = 0;
      session.selected_version_id = config.versions[0].id;
      session.selected_version_name = config.versions[0].name;
      session.selected_version_price = config.versions[0].price;
    }
  }

  if (const cJSON* html_settings = JsonMember(data, "html_settings")) ReadHtmlSettings(html_settings, config);
  if (const cJSON* pay_config = JsonMember(data, "pay_config")) ReadPayConfig(pay_config, config);
  session.pay_channel = ChoosePayChannel(config);

  // The pointer leads into the JSON tree, so root has to stay alive until the layout is parsed.
  const char* layout_text = FindLayoutText(data);
  if (!layout_text) {
    ShowBox(desktop, kMissingLayoutText, kCaptionConfigError, MessageIcon::kError);
    return false;
  }
  // Takes the version names and the service address as input, so both must have been read into
  // config by now.
  session.layout = ParseLayoutDocument(layout_text, config.version_names, config.service_url);
  PreparePages(session.layout, PosterTexts{config.exe_home_poster_title, config.exe_home_poster_subtitle,
                                           config.exe_home_poster_desc});
  root.reset();

  if (session.layout.home.blocks.empty()) {
    ShowBox(desktop, kEmptyLayoutText, kCaptionConfigError, MessageIcon::kWarning);
  }
  return true;
}
