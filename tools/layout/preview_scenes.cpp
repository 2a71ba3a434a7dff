#include "preview_scenes.h"

#include <atomic>
#include <functional>
#include <set>

#include "base/desktop.h"
#include "base/json.h"
#include "frame/page_rules.h"
#include "images/runtime_pictures.h"
#include "layout/block_kind.h"
#include "net/http_transport.h"
#include "purchase/discount_offer.h"
#include "purchase/page_flow.h"
#include "purchase/submit_purchase.h"
#include "purchase/toast.h"
#include "session/price_text.h"
#include "shop/product_config_loader.h"
#include "shop/product_config_reader.h"
#include "shop/shop_context.h"
#include "widgets/dropdown.h"
#include "widgets/text_input.h"

namespace {

// The shop of a preview: every request gets the reply of the step being set up, at once and on
// the calling thread, so an action runs from its request to its published result before its
// start returns.
class CannedTransport final : public HttpTransport {
 public:
  // The body stays in force for every later exchange until the next call, whatever is requested.
  void Answer(std::string body) { body_ = std::move(body); }
  HttpReply Exchange(const HttpExchange&, ExchangeCancel&) override { return HttpReply{true, 200, body_}; }
  void StartHelper(std::function<void()> body) override { body(); }

 private:
  std::string body_;
};

// No one to ask: a message box is kept as the reason, and its question is answered "cancel".
class QuietDesktop final : public Desktop {
 public:
  // A fixed clock keeps animations and time-outs at the same point in each picture.
  uint32_t TickMs() override { return kPreviewNow; }
  void SleepMs(uint32_t) override {}
  // Only the text of the latest box survives; LoadPreviewProduct turns it into its error.
  MessageAnswer ShowMessageBox(const MessageBoxRequest& request) override {
    message = request.text;
    return request.buttons == MessageButtons::kOk ? MessageAnswer::kOk : MessageAnswer::kCancel;
  }
  // The remaining calls do nothing, so a preview leaves the clipboard, the browser and the windows
  // of the machine alone.
  std::string GetClipboardText() override { return std::string(); }
  bool SetClipboardText(const std::string&) override { return false; }
  OpenUrlResult OpenUrl(const std::string&) override { return OpenUrlResult{}; }
  void DestroyMainWindow(void*) override {}

  std::string message;
};

// The order actions of one scene: the session, the canned shop and inline tasks, reporting
// into the scene's shop record.
struct SceneShop {
  // Keeps references and pointers to the caller's session, record and widgets, so all three have
  // to outlive this object.
  SceneShop(SessionState& session, ShopContext& record, WidgetState& widgets) : context(record) {
    context.product = &session;
    context.transport = &transport;
    context.pictures = &pictures;
    context.tick = [] { return kPreviewNow; };
    // Running the body at once means its result is already published when the starting call
    // returns, so no waiting is needed here.
    context.start_thread = [](std::function<void()> body) { body(); };
    ui.session = &session;
    ui.shop = &context;
    ui.desktop = &desktop;
    ui.widgets = &widgets;
  }
  // The record lives on while the scene is drawn, but the transport and the pictures are members
  // that end here; clearing the pointers keeps the record from referring to destroyed objects. The
  // two callbacks capture nothing and stay valid.
  ~SceneShop() {
    context.transport = nullptr;
    context.pictures = nullptr;
  }
  CannedTransport transport;
  RuntimePictures pictures;
  QuietDesktop desktop;
  ShopContext& context;
  UiContext ui;
};

// These names are used as keys of the sample's create_order replies, as the session's pay_channel
// and as part of the scene names.
const char* const kChannels[] = {"wechat", "alipay"};

// Any name other than "wechat" is answered with the alipay switch, so a new channel needs its own
// case here.
bool ChannelEnabled(const ProductConfig& config, const std::string& channel) {
  return channel == "wechat" ? config.wechat_enabled : config.alipay_enabled;
}

// Operators choose block and modal ids; a file name keeps only the safe characters of one.
std::string FileNamePart(const std::string& id) {
  // Works on bytes: a Chinese character of three UTF-8 bytes becomes three underscores. At most 40
  // bytes are kept, and an empty id becomes "block". Different ids can therefore give the same
  // part, which AddScene sorts out.
  std::string part;
  for (char c : id) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    part += safe ? c : '_';
    if (part.size() == 40) break;
  }
  return part.empty() ? "block" : part;
}

void AddScene(std::vector<PreviewScene>& scenes, std::set<std::string>& names, PreviewScene scene) {
  std::string name = scene.name;
  // Counts up until the name is new: a second "home-list-a" becomes "home-list-a-2" and a third
  // "home-list-a-3". The suffix is always added to the original name, so suffixes do not pile up.
  // Picture files are named after scenes, and equal names would overwrite each other.
  for (int n = 2; !names.insert(name).second; ++n) name = scene.name + "-" + std::to_string(n);
  scene.name = name;
  scenes.push_back(std::move(scene));
}

// The buyer typed `text` into every input of the home page, the way keys reach the inputs of
// a page drawn once.
void TypeIntoHomeInputs(const SessionState& session, WidgetState& widgets, const std::string& text) {
  for (const LayoutBlock& block : session.layout.home.blocks) {
    if (BlockKindOf(block, false) != BlockKind::kInput) continue;
    // Each input is first run with its own rectangle, then focused, then given the characters, as
    // if it had been drawn before the typing began.
    DoInput(widgets, BlockKeyOf(block), static_cast<float>(block.x), static_cast<float>(block.y),
            static_cast<float>(block.w), static_cast<float>(block.h), kPhoneMaxLength, PointF{-10000, -10000});
    FocusInput(widgets, BlockKeyOf(block));
    // The unsigned type keeps bytes from 0x80 up from turning into negative character codes.
    for (unsigned char c : text) OnChar(widgets, c);
  }
  // Without this the last input would still hold the focus in the picture.
  BlurAllInputs(widgets);
}

// Gives an empty string when the order number is not text.
std::string OrderNoOf(const std::string& order_info_reply) {
  JsonDoc root = ParseJson(order_info_reply);
  const cJSON* order = JsonMember(JsonMember(root.get(), "data"), "order");
  const cJSON* number = JsonMember(order, "order_no");
  return cJSON_IsString(number) && number->valuestring ? number->valuestring : std::string();
}

bool OpenScanOrder(SceneShop& shop, SessionState& s, const PreviewSample& sample, const std::string& channel,
                   std::string& error) {
  const auto reply = sample.created.find(channel);
  if (reply == sample.created.end()) {
    error = "the sample has no create_order reply for " + channel;
    return false;
  }
  // The buyer's channel as the home page leaves it; the scan page then opens as after a submit
  // that found no order, and the next step takes the new order over.
  s.pay_channel = channel;
  shop.transport.Answer(reply->second);
  MovePurchase(s, {PurchaseMove::kStartLookup, PurchaseMove::kFindNoOrder});
  EnterScanPage(shop.ui);
  StepOrderCreated(shop.ui, kPreviewNow);
  if (s.order_no.empty()) {
    error = "the program takes no order from the sample's create_order reply for " + channel;
    return false;
  }
  return true;
}

bool OpenPaidOrder(SceneShop& shop, const std::string& order_info_reply, std::string& error) {
  // As a payment is taken over on the scan page: the paid order's page asks for its details.
  MovePurchase(*shop.ui.session,
               {PurchaseMove::kStartLookup, PurchaseMove::kFindNoOrder, PurchaseMove::kEnterScan});
  shop.transport.Answer(order_info_reply);
  TakePaidOrder(shop.ui, OrderNoOf(order_info_reply));
  if (!PublishedOrderDetails(shop.context.order_info).loaded) {
    error = "the program takes no order details from the sample's order_info reply";
    return false;
  }
  return true;
}

}  // namespace

bool ReadPreviewSample(std::string_view json, PreviewSample& sample, std::string& error) {
  JsonDoc root = ParseJson(json);
  // Copies a required text member out of the tree, or names the missing member in the error. The
  // copy lets the sample outlive the parsed document.
  auto text = [&](const cJSON* object, const char* name, std::string& out) {
    const cJSON* value = JsonMember(object, name);
    if (!cJSON_IsString(value) || !value->valuestring) {
      error = std::string("the sample has no \"") + name + "\" text";
      return false;
    }
    out = value->valuestring;
    return true;
  };
  if (!cJSON_IsObject(root.get())) {
    error = "the sample is not a JSON object";
    return false;
  }
  const cJSON* created = JsonMember(root.get(), "create_order");
  const cJSON* order_info = JsonMember(root.get(), "order_info");
  // Evaluation stops at the first missing member, which is the one the error names; members read
  // before it are already stored in the sample.
  if (!text(root.get(), "phone", sample.phone) || !text(root.get(), "product", sample.product_reply) ||
      !text(order_info, "card", sample.card_order) || !text(order_info, "download", sample.download_order)) {
    return false;
  }
  sample.created.clear();
  for (const char* channel : kChannels) {
    std::string body;
    // An absent channel is skipped, as is one whose value is not text; the sample is refused only
    // if no channel remains. SetUpScene counts on at least one entry.
    if (JsonMember(created, channel) && text(created, channel, body)) sample.created[channel] = body;
  }
  if (sample.created.empty()) {
    error = "the sample has no create_order reply";
    return false;
  }
  return true;
}

bool ReplyWithLayout(std::string_view reply, std::string_view layout_text, std::string& out, std::string& error) {
  JsonDoc root = ParseJson(reply);
  // Text that is not JSON gives a null root, which cJSON answers with a null item, so it ends in
  // the same error as a reply without data.
  cJSON* data = cJSON_GetObjectItemCaseSensitive(root.get(), "data");
  if (!cJSON_IsObject(data)) {
    error = "the product reply has no \"data\" object";
    return false;
  }
  cJSON* product = cJSON_GetObjectItemCaseSensitive(data, "product");
  cJSON* holder = data;
  // Picks the object whose layout is to be replaced. If product has a layout text it wins, even
  // when data has one too; if only data has one, data is used; if neither has, the layout goes
  // into product when that is an object, and otherwise into data.
  if (cJSON_IsObject(product) &&
      (cJSON_IsString(JsonMember(product, "exe_layout")) || !cJSON_IsString(JsonMember(data, "exe_layout")))) {
    holder = product;
  }
  const cJSON* old = JsonMember(holder, "exe_layout");
  // The string_view need not end in a NUL, which cJSON requires, hence the temporary string.
  cJSON* layout = cJSON_CreateString(std::string(layout_text).c_str());
  if (old) {
    // Under the member's own spelling, which the program found without regard to case.
    cJSON_ReplaceItemInObjectCaseSensitive(holder, old->string, layout);
  } else {
    cJSON_AddItemToObject(holder, "exe_layout", layout);
  }
  char* printed = cJSON_PrintUnformatted(root.get());
  if (!printed) {
    error = "out of memory";
    return false;
  }
  // cJSON allocated the printed text, so it is copied and then released with cJSON's own function.
  out = printed;
  cJSON_free(printed);
  return true;
}

// Runs the program's real loader against a transport that returns the given reply, so a product is
// refused here for the reasons it would be at start-up. The error is the text of the message box
// the loader raised, or a general sentence if it raised none.
bool LoadPreviewProduct(const std::string& product_reply, SessionState& session, std::string& error) {
  CannedTransport transport;
  transport.Answer(product_reply);
  QuietDesktop desktop;
  const std::atomic<bool> never_closing{false};
  if (LoadProductConfig(session, transport, never_closing, desktop, 0)) return true;
  error = desktop.message.empty() ? "the product reply cannot be loaded" : desktop.message;
  return false;
}

// The order of the calls is the order of drawing and of the sections in the index. Scenes for
// lists, channels and discounts depend on the product; the others are listed for every product.
std::vector<PreviewScene> PreviewScenes(const SessionState& loaded) {
  std::vector<PreviewScene> scenes;
  std::set<std::string> names;
  AddScene(scenes, names, {"home", "首页", SceneState::kHome, "", 0, Page::kHome});
  // The lists the home page draws, as the frame would meet them.
  const FramePage home = PrepareFramePage(loaded, OrderDetails{});
  // Goes by the frame's own drawing order and skips blocks that are hidden or have no drawable
  // size, since an opened list would not show for them.
  for (size_t index : home.drawing_order) {
    const ResolvedBlock& resolved = home.blocks[index];
    const LayoutBlock& block = resolved.block;
    if (!block.visible || !HasDrawableSize(block, resolved.meaning) || resolved.kind != BlockKind::kDropdown) continue;
    // The name gets the cleaned id, while the subject keeps the original one, which SetUpScene
    // needs to open the list.
    AddScene(scenes, names, {"home-list-" + FileNamePart(block.id), "首页：下拉列表 " + block.id + " 展开",
                             SceneState::kListOpen, block.id, 0, Page::kHome});
  }
  AddScene(scenes, names, {"home-phone-error", "首页：手机号错误提示", SceneState::kPhoneError, "", 0, Page::kHome});
  AddScene(scenes, names, {"home-progress", "首页：查询订单进度", SceneState::kLookingUp, "", 0, Page::kHome});
  AddScene(scenes, names, {"home-no-order", "首页：未找到订单，正在打开支付页", SceneState::kNoOrder, "", 0, Page::kHome});
  AddScene(scenes, names, {"home-toast", "首页：消息提示", SceneState::kToastMessage, "", 0, Page::kHome});
  for (const char* channel : kChannels) {
    // A channel switched off in the product gets no scene, even if the sample has a reply for it.
    if (!ChannelEnabled(loaded.config, channel)) continue;
    AddScene(scenes, names, {std::string("scan-") + channel,
                             std::string("支付页：") + (std::string(channel) == "wechat" ? "微信支付" : "支付宝"),
                             SceneState::kScan, channel, 0, Page::kScan});
  }
  AddScene(scenes, names, {"order-card", "订单页：卡密订单", SceneState::kCardOrder, "", 0, Page::kOrder});
  AddScene(scenes, names, {"order-download", "订单页：下载订单", SceneState::kDownloadOrder, "", 0, Page::kOrder});
  // A level without a discount amount, or whose modal is switched off, is never offered.
  for (int32_t level : {1, 2}) {
    const std::string id = level == 1 ? kFirstDiscountModalId : kSecondDiscountModalId;
    const auto modal = loaded.layout.scan.modals.find(id);
    // The test against end() has to stay first, as the next one reads through the iterator.
    if (modal == loaded.layout.scan.modals.end() || modal->second.enabled == 0 ||
        !(DiscountAmount(loaded.config, level) > 0)) {
      continue;
    }
    AddScene(scenes, names, {"modal-" + FileNamePart(id), "支付页：优惠弹窗 " + id, SceneState::kDiscount, id, level,
                             Page::kScan});
  }
  return scenes;
}

bool SetUpScene(const PreviewSample& sample, const std::string& product_reply, const PreviewScene& scene,
                SessionState& session, ShopContext& shop_record, WidgetState& widgets, std::string& error) {
  if (!LoadPreviewProduct(product_reply, session, error)) return false;
  SceneShop shop(session, shop_record, widgets);
  SessionState& s = session;
  const Tick now = kPreviewNow;
  switch (scene.state) {
    case SceneState::kHome:
      return true;
    case SceneState::kListOpen:
      SetDropdownOpen(widgets, scene.subject, true);
      return true;
    case SceneState::kPhoneError:
      TypeIntoHomeInputs(s, widgets, sample.phone.substr(0, 7));
      MovePurchase(s, PurchaseMove::kRefuseSubmit);
      s.submit_state_since = now;
      return true;
    case SceneState::kLookingUp:
      // Halfway through the lookup's loading phase, as the submit step animates it.
      TypeIntoHomeInputs(s, widgets, sample.phone);
      s.phone = sample.phone;
      s.lookup_progress_ms = LookupProgressDuration(s.layout.home);
      MovePurchase(s, PurchaseMove::kStartLookup);
      s.submit_state_since = now - LookupAnimationMs(s.lookup_progress_ms) / 2;
      StepSubmit(shop.ui, now);
      return true;
    case SceneState::kNoOrder:
      TypeIntoHomeInputs(s, widgets, sample.phone);
      s.phone = sample.phone;
      s.lookup_progress = 100;
      MovePurchase(s, {PurchaseMove::kStartLookup, PurchaseMove::kFindNoOrder});
      s.submit_state_since = now;
      return true;
    case SceneState::kToastMessage:
      ShowToast(s, kNetworkErrorToast, now);
      return true;
    case SceneState::kScan:
      s.phone = sample.phone;
      return OpenScanOrder(shop, s, sample, scene.subject, error);
    case SceneState::kCardOrder:
    case SceneState::kDownloadOrder:
      s.phone = sample.phone;
      return OpenPaidOrder(shop, scene.state == SceneState::kCardOrder ? sample.card_order : sample.download_order,
                           error);
    case SceneState::kDiscount: {
      s.phone = sample.phone;
      const std::string channel = sample.created.count(s.pay_channel) ? s.pay_channel : sample.created.begin()->first;
      if (!OpenScanOrder(shop, s, sample, channel, error)) return false;
      if (!PrepareDiscountModal(s, scene.discount_level)) {
        error = "the program does not offer this modal: the chosen version has no price above 0";
        return false;
      }
      // Shown, its fade-in over.
      MovePurchase(s, {PurchaseMove::kOffer, PurchaseMove::kOfferOpened});
      s.modal_phase_since = now - 10000;
      return true;
    }
  }
  return false;
}

// The pointers have to be lower case: InPage lowers the finding's pointer but not the page it is
// compared with.
std::string PagePointer(Page page) {
  switch (page) {
    case Page::kHome:
      return "/home";
    case Page::kScan:
      return "/scan";
    case Page::kOrder:
      return "/order";
  }
  return "/home";
}
