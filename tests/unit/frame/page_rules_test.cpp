#include "frame/page_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/purchase_paths.h"

namespace {

// Type and id are separate because the order rules recognise a block by either one. The id comes
// last since few cases need it.
LayoutBlock Block(const std::string& type, const std::string& content = "", const std::string& id = "") {
  LayoutBlock block;
  block.type = type;
  block.id = id;
  block.content = content;
  block.w = 100;
  block.h = 20;
  return block;
}

// A session on the scan page with a chosen version and an order under way.
struct ScanSession {
  SessionState session;
  ScanSession() {
    ReachPage(session, Page::kScan);
    session.selected_version_name = "专业版";
    session.selected_version_price = "99.00";
    session.phone = "13800138000";
    session.order_no = "SO123";
    session.config.product_name = "演示软件";
    session.config.service_content = "客服时间 9-18";
    session.config.install_guide = "解压后运行";
  }
};

// Resolving alone applies no page rules, so callers run the rule function under test on the
// result.
std::vector<ResolvedBlock> Resolved(const std::vector<LayoutBlock>& blocks, Page page) {
  return ResolvePage(blocks, page, false);
}

// Reads the resolved text rather than the block's content, because the rules fill in the former
// and leave the template in the latter.
std::string ScanContent(SessionState& session, const LayoutBlock& block) {
  std::vector<ResolvedBlock> blocks = Resolved({block}, Page::kScan);
  ApplyScanRules(blocks, session);
  return blocks[0].text;
}

// A resolved picture as the layout would name it.
std::string Shown(const BlockPicture& picture) {
  // The spinner is identified by its source and not by a name, so it gets a marker the tables can
  // compare. An empty result means the block has no picture.
  return picture.source == PictureSource::kSpinner ? "__spinner__" : picture.name;
}

TEST(FramePageRules, EachPageShowsItsStoredPage) {
  SessionState session;
  session.layout.home.blocks = {Block("text", "home")};
  session.layout.scan.blocks = {Block("text", "scan")};
  session.layout.order.blocks = {Block("text", "order")};
  const struct {
    Page page;
    const char* content;
    const LayoutPage* stored;
  } cases[] = {
      {Page::kHome, "home", &session.layout.home},
      {Page::kScan, "scan", &session.layout.scan},
      {Page::kOrder, "order", &session.layout.order},
  };
  for (const auto& c : cases) {
    ReachPage(session, c.page);
    const FramePage frame = PrepareFramePage(session, OrderDetails{});
    EXPECT_EQ(frame.page, c.page);
    ASSERT_EQ(frame.blocks.size(), 1u);
    EXPECT_EQ(frame.blocks[0].text, c.content);
    EXPECT_EQ(frame.modals, &c.stored->modals);
  }
}

TEST(FramePageRules, ScanPriceTextAtEachDiscountLevel) {
  // Level 1 subtracts amount_1, so 99.00 less 30 gives 69.00, and 99 less 120 would be -21 and is
  // raised to 0.01. Level 2 takes amount_2 as the final price, which is why an unreadable price
  // still gives 10.00. An amount of zero or less changes nothing but the formatting, so an empty
  // price without an amount stays 0.00 and is not raised to a cent.
  const struct {
    const char* price;
    int32_t level;
    double amount_1;
    double amount_2;
    const char* text;
  } cases[] = {
      {"99.00", 0, 30, 49.9, "99.00"},
      {"99", 0, 30, 0, "99"},  // level 0 keeps the stored text
      {"99.00", 1, 30, 0, "69.00"},
      {"99.00", 1, 120, 0, "0.01"},  // never below one cent
      {"99.00", 1, 99, 0, "0.01"},
      {"99.00", 2, 30, 49.9, "49.90"},  // the second offer names the final price
      {"99", 1, 0, 0, "99.00"},         // no amount: still printed with two decimals
      {"99", 2, 30, 0, "99.00"},
      {"99.5", 1, -5, 0, "99.50"},
      {"", 1, 30, 0, "0.01"},  // an empty price reads as 0
      {"", 2, 0, 0, "0.00"},
      {"abc", 2, 0, 10, "10.00"},
      {"99.00", 3, 30, 49.9, "99.00"},  // no such level: as stored
      {"99.00", -1, 30, 49.9, "99.00"},
  };
  for (const auto& c : cases) {
    ScanSession scan;
    scan.session.selected_version_price = c.price;
    scan.session.order_discount_level = c.level;
    scan.session.config.discount_amount_1 = c.amount_1;
    scan.session.config.discount_amount_2 = c.amount_2;
    EXPECT_EQ(ScanPriceText(scan.session), c.text) << c.price << " level " << c.level;
  }
}

TEST(FramePageRules, ScanVersionPriceTextShowsTheDiscountedPrice) {
  // The currency sign belongs to the default text only. Content written in the layout gets the
  // bare amount, so a template has to bring its own sign or unit. Both forms use the discounted
  // price, 99.00 less 30 at level 1.
  const struct {
    const char* price;
    int32_t level;
    double amount_1;
    double amount_2;
    const char* content;
    const char* shown;
  } cases[] = {
      {"99.00", 0, 30, 0, "", "￥99.00"},
      {"99.00", 1, 30, 0, "", "￥69.00"},
      {"99.00", 1, 120, 0, "", "￥0.01"},
      {"99.00", 2, 30, 49.9, "", "￥49.90"},
      {"", 0, 30, 0, "", ""},  // no price, no currency sign
      {"99.00", 1, 30, 0, "现价 {{price}} 元", "现价 69.00 元"},
      {"99.00", 1, 30, 0, "price", "69.00"},  // a bare variable name is the variable
  };
  for (const auto& c : cases) {
    ScanSession scan;
    scan.session.selected_version_price = c.price;
    scan.session.order_discount_level = c.level;
    scan.session.config.discount_amount_1 = c.amount_1;
    scan.session.config.discount_amount_2 = c.amount_2;
    EXPECT_EQ(ScanContent(scan.session, Block("version_price_text", c.content)), c.shown)
        << c.price << " level " << c.level << " content " << c.content;
  }
}

TEST(FramePageRules, ScanTextsFillFromTheSession) {
  // Empty content selects the default of the block's type, and a plain text block has none.
  // Content that is exactly a variable name is replaced by its value. Names inside braces must
  // match exactly: with spaces around it, price is unknown and becomes empty. For
  // payment_method_text the result is also looked up as a channel, so wechat turns into its
  // display name, while an unlisted channel such as unionpay is shown as it is.
  const struct {
    const char* type;
    const char* pay_channel;
    const char* content;
    const char* shown;
  } cases[] = {
      {"version_name_text", "wechat", "", "专业版"},
      {"version_name_text", "wechat", "版本：{{version_name}}", "版本：专业版"},
      {"service_content_text", "wechat", "", "客服时间 9-18"},
      {"install_guide_text", "wechat", "", "解压后运行"},
      {"install_guide_text", "wechat", "{{product_name}}：{{install_guide}}", "演示软件：解压后运行"},
      {"payment_method_text", "alipay", "", "支付宝"},
      {"payment_method_text", "wechat", "", "微信支付"},
      {"payment_method_text", "", "", ""},
      {"payment_method_text", "unionpay", "", "unionpay"},
      {"payment_method_text", "alipay", "{{nothing}}", ""},  // names no variable: empty, not the channel
      {"payment_method_text", "alipay", "wechat", "微信支付"},
      {"payment_method_text", "alipay", "用 {{phone}} 支付", "用 13800138000 支付"},
      {"text", "wechat", "订单 {{order_no}}，手机 {{phone}}", "订单 SO123，手机 13800138000"},
      {"text", "wechat", "order_no", "SO123"},
      {"text", "wechat", "{{ price }}", ""},
      {"text", "wechat", "", ""},
      {"button", "wechat", "返回 {{version_name}}", "返回 专业版"},
  };
  for (const auto& c : cases) {
    ScanSession scan;
    scan.session.pay_channel = c.pay_channel;
    EXPECT_EQ(ScanContent(scan.session, Block(c.type, c.content)), c.shown)
        << c.type << " / " << c.pay_channel << " / " << c.content;
  }
}

TEST(FramePageRules, ScanPictureSourcesFollowTheQrCode) {
  // The source qrcode, or an empty source on a qrcode_image block, stands for the runtime code and
  // becomes empty while no code is available. The match is exact, so QRCODE is an ordinary picture
  // name. A payment_method_icon block loses its source, and a loading_gif block shows the spinner
  // whether or not a code exists.
  const struct {
    const char* type;
    const char* src;
    bool qr_available;
    const char* shown;
  } cases[] = {
      {"image", "qrcode", true, "qrcode_runtime"},
      {"image", "qrcode", false, ""},
      {"qrcode_image", "", true, "qrcode_runtime"},
      {"qrcode_image", "", false, ""},
      {"qrcode_image", "qrcode", false, ""},
      {"qrcode_image", "qr.png", true, "qr.png"},
      {"payment_method_icon", "pm_wechat", true, ""},
      {"loading_gif", "", false, "__spinner__"},
      {"loading_gif", "loading_gif", true, "__spinner__"},
      {"image", "QRCODE", true, "QRCODE"},
      {"image", "png", true, "png"},
  };
  for (const auto& c : cases) {
    ScanSession scan;
    // An address to encode is enough to count as an available code; no matrix or picture is needed
    // at this stage.
    if (c.qr_available) scan.session.qrcode_url = "weixin://pay/1";
    LayoutBlock block = Block(c.type);
    block.src = c.src;
    scan.session.layout.scan.blocks = {block};
    const FramePage frame = PrepareFramePage(scan.session, OrderDetails{});
    EXPECT_EQ(Shown(frame.blocks[0].picture), c.shown) << c.type << " / " << c.src << " / " << c.qr_available;
  }

  // The picture address alone also makes the QR code available.
  ScanSession scan;
  // Uses a new session without qrcode_url, so availability can come from the picture address
  // alone.
  scan.session.qrcode_image_url = "http://127.0.0.1/qr.png";
  EXPECT_TRUE(QrCodeAvailable(scan.session));
  scan.session.layout.scan.blocks = {Block("qrcode_image")};
  const FramePage frame = PrepareFramePage(scan.session, OrderDetails{});
  EXPECT_EQ(frame.blocks[0].picture.name, "qrcode_runtime");
}

// An order page session whose details were loaded (or not) by the order_info task.
struct OrderSession {
  SessionState session;
  explicit OrderSession(bool loaded, bool card, const std::string& card_content) {
    ReachPage(session, Page::kOrder);
    session.phone = "13800138000";
    session.order_no = "SO777";
    session.selected_version_name = "专业版";
    session.selected_version_price = "99.00";
    session.config.service_url = "https://help.example.com";
    details.loaded = loaded;
    details.is_card_order = card;
    details.card_content = card_content;
  }
  OrderDetails details;
};

// Returns the whole resolved block, since the tests look at its text, its visibility and its
// picture.
ResolvedBlock AfterOrderRules(const OrderSession& order, const LayoutBlock& block) {
  std::vector<ResolvedBlock> blocks = Resolved({block}, Page::kOrder);
  ApplyOrderRules(blocks, order.session, order.details);
  return blocks[0];
}

TEST(FramePageRules, OrderDefaultTextsAndVariables) {
  // The version line is built from the buyer's selection here, because the loaded details carry no
  // version or amount. With no download link in the details, the variable is empty and the text
  // ends after the slash and space.
  const struct {
    const char* type;
    const char* content;
    const char* shown;
  } cases[] = {
      {"order_no_text", "", "订单号：SO777"},
      {"phone_text", "", "手机号：13800138000"},
      {"version_info_text", "", "专业版 - ￥99.00"},
      {"card_content_text", "", "卡密：CARD-1"},
      {"success_title_text", "", "支付成功"},
      {"order_no_text", "单号 {{order_no}}", "单号 SO777"},
      {"text", "", ""},
      {"text", "{{service_url}} / {{download_url}}", "https://help.example.com / "},
      {"text", "{{card_content}}", "CARD-1"},
  };
  for (const auto& c : cases) {
    OrderSession order(true, true, "CARD-1");
    EXPECT_EQ(AfterOrderRules(order, Block(c.type, c.content)).text, c.shown) << c.type;
  }

  // The order's own version and amount win over the buyer's selection; no discount arithmetic.
  OrderSession order(true, false, "");
  // A level 1 discount of 30 would turn 199.00 into 169.00 if the scan page's price rule were
  // applied here as well.
  order.session.order_discount_level = 1;
  order.session.config.discount_amount_1 = 30;
  order.details.version_name = "旗舰版";
  order.details.amount = "199.00";
  order.details.download_link = "https://dl.example.com/x.zip";
  EXPECT_EQ(AfterOrderRules(order, Block("version_info_text")).text, "旗舰版 - ￥199.00");
  EXPECT_EQ(AfterOrderRules(order, Block("text", "{{download_url}}")).text,
            "https://dl.example.com/x.zip");
}

TEST(FramePageRules, OrderCardAndDownloadVisibility) {
  // Card blocks are shown only when the details are loaded, the order is a card order and the
  // content is not empty; the layout's own flag is overruled both ways. Download blocks keep the
  // layout's flag until the details are loaded, then show exactly when the order is not a card
  // order. A loaded card order without content therefore shows neither kind.
  const struct {
    bool loaded;
    bool card;
    const char* card_content;
    bool document_visible;
    bool card_shown;      // card_content_text and copy_card_button, by type or by id
    bool download_shown;  // download_button and copy_download_button
  } cases[] = {
      {false, false, "", true, false, true},  // details not loaded: download blocks unchanged
      {false, false, "", false, false, false},
      {false, true, "CARD-1", true, false, true},
      {true, true, "CARD-1", false, true, false},
      {true, true, "", true, false, false},  // a card order without content shows no card
      {true, false, "CARD-1", true, false, true},
      {true, false, "", false, false, true},
  };
  for (const auto& c : cases) {
    OrderSession order(c.loaded, c.card, c.card_content);
    for (const char* name : {"card_content_text", "copy_card_button"}) {
      LayoutBlock by_type = Block(name);
      by_type.visible = c.document_visible;
      EXPECT_EQ(AfterOrderRules(order, by_type).block.visible, c.card_shown) << name;
      // The type is a plain button here, so only the id can bring the block under the card rule.
      LayoutBlock by_id = Block("button", "复制", name);
      by_id.visible = c.document_visible;
      EXPECT_EQ(AfterOrderRules(order, by_id).block.visible, c.card_shown) << "id " << name;
    }
    for (const char* name : {"download_button", "copy_download_button"}) {
      LayoutBlock by_type = Block(name);
      by_type.visible = c.document_visible;
      EXPECT_EQ(AfterOrderRules(order, by_type).block.visible, c.download_shown) << name;
      // The same check for downloads, with a text block that is recognised by its id alone.
      LayoutBlock by_id = Block("text", "", name);
      by_id.visible = c.document_visible;
      EXPECT_EQ(AfterOrderRules(order, by_id).block.visible, c.download_shown) << "id " << name;
    }
  }
}

TEST(FramePageRules, OrderSuccessMarkSource) {
  // An empty source and the two spellings of dui.png map to the built-in name dui_png, but only
  // for payment_icon blocks. The comparison is case sensitive, and another file name such as
  // ok.png is kept.
  const struct {
    const char* type;
    const char* src;
    const char* shown;
  } cases[] = {
      {"payment_icon", "", "dui_png"},          {"payment_icon", "/dui.png", "dui_png"},
      {"payment_icon", "dui.png", "dui_png"},   {"payment_icon", "ok.png", "ok.png"},
      {"payment_icon", "/DUI.png", "/DUI.png"}, {"image", "", ""},
      {"image", "/dui.png", "/dui.png"},
  };
  for (const auto& c : cases) {
    // The details are not loaded, so the success mark does not depend on them.
    OrderSession order(false, false, "");
    LayoutBlock block = Block(c.type);
    block.src = c.src;
    EXPECT_EQ(AfterOrderRules(order, block).picture.name, c.shown) << c.type << " / " << c.src;
  }
}

TEST(FramePageRules, HomeVisibilityFollowsTheSubmitState) {
  // Expected visibility when idle, looking up, showing the error and opening the scan page, for a block the document shows.
  const struct {
    const char* type;
    const char* render_as;
    bool shown[4];
  } cases[] = {
      {"toast_phone_error", "", {false, false, true, false}},
      {"toast_no_auth", "", {false, false, false, true}},
      {"loading_check", "", {false, true, false, true}},
      {"loading_box", "", {false, true, false, true}},
      {"loading_bar", "", {false, true, false, true}},
      {"progress_bar", "", {false, true, false, true}},
      {"loading_text", "", {false, true, false, true}},
      {"加载文字", "", {false, true, false, true}},
      {"加载提示", "", {false, true, false, true}},
      {"加载条", "", {false, true, false, true}},
      {"text", "progress", {false, true, false, true}},
      {"text", "进度条", {true, true, true, true}},  // only the canonical name joins the family
      {"toast_success", "", {true, true, true, true}},
      {"text", "", {true, true, true, true}},
  };
  for (const auto& c : cases) {
    for (int32_t state = 0; state < 4; ++state) {
      LayoutBlock block = Block(c.type);
      block.render_as = c.render_as;
      std::vector<ResolvedBlock> blocks = Resolved({block}, Page::kHome);
      // The loop index is cast to SubmitState, so the columns of the table must stay in the order
      // of the enumerators; reordering the enum would silently check the wrong state.
      ApplyHomeRules(blocks, static_cast<SubmitState>(state));
      EXPECT_EQ(blocks[0].block.visible, c.shown[state]) << c.type << " " << c.render_as << " state " << state;
    }
  }

  // The session's state wins over the document's `visible` for the family...
  LayoutBlock hidden_loading = Block("loading_box");
  hidden_loading.visible = false;
  LayoutBlock hidden_text = Block("text");
  hidden_text.visible = false;
  std::vector<ResolvedBlock> blocks = Resolved({hidden_loading, hidden_text}, Page::kHome);
  ApplyHomeRules(blocks, SubmitState::kLookingUp);
  EXPECT_TRUE(blocks[0].block.visible);
  EXPECT_FALSE(blocks[1].block.visible);  // ...and other blocks keep theirs.
}

TEST(FramePageRules, HomeTextsStandAsWritten) {
  SessionState session;
  session.phone = "13800138000";
  session.lookup_progress = 42.5f;
  // On the scan page the same two blocks would show the phone number and the version name. The
  // home page does no filling, so braces stay visible and an empty text stays empty.
  session.layout.home.blocks = {Block("text", "{{phone}}"), Block("version_name_text", "")};
  const FramePage frame = PrepareFramePage(session, OrderDetails{});
  ASSERT_EQ(frame.blocks.size(), 2u);
  EXPECT_EQ(frame.blocks[0].text, "{{phone}}");
  EXPECT_EQ(frame.blocks[1].text, "");
  // The lookup progress is copied unrounded; 42.5 is exact in a float, so plain equality is
  // enough.
  EXPECT_EQ(frame.progress, 42.5f);
}

TEST(FramePageRules, VisibleWhenNamesTheServiceSetting) {
  const struct {
    const char* condition;
    bool document_visible;
    bool setting;
    bool shown;
  } cases[] = {
      {"show_service_button_non_order", true, true, true},
      {"show_service_button_non_order", true, false, false},
      {"page!=order && show_service_button_non_order", true, false, false},
      {"show_service_button_non_order", false, true, false},
      {"anything_else", true, false, true},
      {"", true, false, true},
  };
  for (const auto& c : cases) {
    for (Page page : {Page::kHome, Page::kScan, Page::kOrder}) {
      SessionState session;
      ReachPage(session, page);
      session.config.show_service_button_non_order = c.setting;
      LayoutBlock block = Block("service_button", "客服");
      block.visible = c.document_visible;
      block.visible_when = c.condition;
      session.layout.home.blocks = {block};
      session.layout.scan.blocks = {block};
      session.layout.order.blocks = {block};
      const FramePage frame = PrepareFramePage(session, OrderDetails{});
      ASSERT_EQ(frame.blocks.size(), 1u);
      EXPECT_EQ(frame.blocks[0].block.visible, c.shown)
          << c.condition << " on page " << static_cast<int>(page) << " setting " << c.setting;
    }
  }
}

TEST(FramePageRules, TheStoredPageIsNeverChanged) {
  SessionState session;
  ReachPage(session, Page::kOrder);
  session.order_no = "SO1";
  LayoutBlock order_no = Block("order_no_text");
  LayoutBlock mark = Block("payment_icon");
  LayoutBlock card = Block("copy_card_button");
  session.layout.order.blocks = {order_no, mark, card};
  const FramePage frame = PrepareFramePage(session, OrderDetails{});
  EXPECT_EQ(frame.blocks[0].text, "订单号：SO1");
  EXPECT_EQ(frame.blocks[0].block.content, "");  // the template stays with the block
  EXPECT_EQ(frame.blocks[1].picture.name, "dui_png");
  EXPECT_FALSE(frame.blocks[2].block.visible);
  EXPECT_EQ(session.layout.order.blocks[0].content, "");
  EXPECT_EQ(session.layout.order.blocks[1].src, "");
  EXPECT_TRUE(session.layout.order.blocks[2].visible);
}

// Drawn by z_index, equal values in document order; the page's blocks keep their order.
TEST(FramePageRules, DrawingOrderIsStableByZIndex) {
  FramePage page;
  // Sorted by value this gives d (-1), f (0), b and e (5), a and c (10). Within each pair the one
  // listed first is drawn first, so the later one ends up on top.
  const std::pair<const char*, int32_t> blocks[] = {{"a", 10}, {"b", 5}, {"c", 10},
                                                    {"d", -1}, {"e", 5}, {"f", 0}};
  std::vector<LayoutBlock> layout;
  for (const auto& [id, z] : blocks) {
    LayoutBlock& block = layout.emplace_back(Block("text", "", id));
    block.z_index = z;
  }
  page.blocks = Resolved(layout, Page::kHome);
  SetDrawingOrder(page);
  std::string ids;
  // The drawing order holds positions in page.blocks, so the ids are read through it while the
  // list itself stays untouched.
  for (size_t index : page.drawing_order) ids += page.blocks[index].block.id;
  EXPECT_EQ(ids, "dfbeac");
  std::string listed;
  for (const ResolvedBlock& resolved : page.blocks) listed += resolved.block.id;
  EXPECT_EQ(listed, "abcdef");
}

// Long runs of equal values are where a sort that is not stable gives itself away.
TEST(FramePageRules, DrawingOrderKeepsLongRunsInListOrder) {
  // Since 7 leaves remainder 1 when divided by 3, the values repeat as 0, 1, 2, which makes three
  // groups of 100 blocks spread through the list. Each x stores the block's list position.
  std::vector<LayoutBlock> layout(300);
  for (size_t i = 0; i < layout.size(); ++i) {
    layout[i].z_index = static_cast<int32_t>((i * 7) % 3);
    layout[i].x = static_cast<int32_t>(i);
  }
  FramePage page;
  page.blocks = Resolved(layout, Page::kHome);
  SetDrawingOrder(page);
  // Guards the loop below, which would pass without comparing anything if the order were empty.
  ASSERT_EQ(page.drawing_order.size(), layout.size());
  for (size_t i = 1; i < page.drawing_order.size(); ++i) {
    const LayoutBlock& before = page.blocks[page.drawing_order[i - 1]].block;
    const LayoutBlock& after = page.blocks[page.drawing_order[i]].block;
    ASSERT_LE(before.z_index, after.z_index);
    if (before.z_index == after.z_index) {
      // Strictly less, because positions are unique: an equal x would mean that the same block is
      // listed twice.
      ASSERT_LT(before.x, after.x);
    }
  }
}

}  // namespace
