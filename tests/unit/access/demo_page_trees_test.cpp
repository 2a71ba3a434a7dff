// What a screen reader reads of every page of the demo shop, drawn as the layout preview draws
// them (the demo shop's own replies through the program's own steps): each object's role, name,
// value, states, rectangle and parent, and the order in which Tab reaches the controls.

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "access/reader_actions.h"
#include "fakes/fake_popup_host.h"
#include "frame/compose_frame.h"
#include "frame/page_hits.h"
#include "gfx/recording_surface.h"
#include "layout_tool/demo_sample.h"
#include "preview_command.h"
#include "preview_scenes.h"
#include "purchase/keyboard.h"
#include "shop/order_info.h"

namespace {

// The names returned here are the first field of the expected lines below and the first word of
// the Tab lists, so a changed name must be changed there too. The switch has no default label,
// which lets a compiler that checks enum switches point out a role without a case.
const char* RoleName(AccessRole role) {
  switch (role) {
    case AccessRole::kStaticText: return "text";
    case AccessRole::kPushButton: return "button";
    case AccessRole::kEditableText: return "edit";
    case AccessRole::kComboBox: return "combo";
    case AccessRole::kListItem: return "item";
    case AccessRole::kRadioButton: return "radio";
    case AccessRole::kGraphic: return "graphic";
    case AccessRole::kLink: return "link";
    case AccessRole::kDialog: return "dialog";
    case AccessRole::kAlert: return "alert";
  }
  // Reached only by a value that no case names; the "?" then shows up as a mismatch in the
  // compared line.
  return "?";
}

// Turns the state bits into a comma-separated list by walking a fixed table, so the names come out
// in table order whatever the bits' numeric values. Focusable and checked together give
// "focusable,checked"; no known bit gives an empty string. A bit that is missing from the table is
// dropped silently, so a test can't notice it until it has an entry here.
std::string StatesOf(uint32_t states) {
  // The order of these entries is part of the expected text: moving one changes lines such as
  // "focusable,focused" in the tests below.
  static const struct {
    uint32_t bit;
    const char* name;
  } kNames[] = {{kAccessFocusable, "focusable"}, {kAccessFocused, "focused"},   {kAccessChecked, "checked"},
                {kAccessSelectable, "selectable"}, {kAccessSelected, "selected"}, {kAccessExpanded, "expanded"},
                {kAccessCollapsed, "collapsed"}, {kAccessReadOnly, "readonly"},  {kAccessOffscreen, "offscreen"}};
  std::string text;
  for (const auto& entry : kNames) {
    if (!(states & entry.bit)) continue;
    // The comma goes in front of each name but the first, so a single state has none and nothing
    // trails.
    if (!text.empty()) text += ",";
    text += entry.name;
  }
  return text;
}

// A line break written as "\\n", so that each object stays one line.
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      // Two characters, a backslash and an n, which is why the expected description in kHomeHead
      // spells the break with a doubled backslash. Other characters pass unchanged, the " | "
      // separator included.
      line += "\\n";
    } else {
      line += c;
    }
  }
  return line;
}

// One object as a line: role | name | value | states | left,top,right,bottom | parent.
std::string Line(const AccessibleObject& object) {
  // Large enough for any four numbers: %g with its six significant digits takes at most 13
  // characters, as in -1.23457e+308, so four of them with three commas and the terminator need 56
  // bytes. Whole coordinates print without a decimal point, 28 rather than 28.000000.
  char rect[96];
  std::snprintf(rect, sizeof(rect), "%g,%g,%g,%g", object.rect.left, object.rect.top, object.rect.right,
                object.rect.bottom);
  // The first operand is made a std::string because two char pointers can't be added. An empty
  // field still keeps its separators, so a plain text without value or states reads "text | name |
  // |  | ...". The parent is a zero-based index into the same list of objects, or -1 for none.
  return std::string(RoleName(object.role)) + " | " + OneLine(object.name) + " | " + OneLine(object.value) + " | " +
         StatesOf(object.states) + " | " + rect + " | " + std::to_string(object.parent);
}

// One scene of the demo, drawn once; the frame's objects and targets stay in `context`.
struct DemoScene {
  // The members refer to each other by address: context points to surface, popups and
  // shop.order_info, and ui points to session, shop and parts of context. A copied scene would
  // still point into the one it came from, so use it where it was built. What context points to is
  // declared before it and therefore outlives it.
  SessionState session;
  ShopContext shop;
  RecordingSurface surface;
  FakePopupHost popups;
  RenderContext context;
  UiContext ui;

  // Builds the scene by name and draws its first frame, so Lines() can be called straight away.
  // Failures are reported with EXPECT_TRUE and ADD_FAILURE because googletest's fatal assertions
  // can't be used in a constructor.
  explicit DemoScene(const std::string& name) {
    context.surface = &surface;
    context.popups = &popups;
    context.order_info = &shop.order_info;
    // Serves only to work out the list of scenes; the session that gets drawn is the member, which
    // SetUpScene receives untouched.
    SessionState loaded;
    std::string error;
    EXPECT_TRUE(LoadPreviewProduct(DemoSample().product_reply, loaded, error)) << error;
    const PreviewScene* found = nullptr;
    // Kept in a named variable because found points into it and is still read by SetUpScene below.
    const std::vector<PreviewScene> scenes = PreviewScenes(loaded);
    for (const PreviewScene& scene : scenes) {
      // The loop doesn't stop at a match, so of two scenes with the same name the later one would
      // be used.
      if (scene.name == name) found = &scene;
    }
    if (!found) {
      ADD_FAILURE() << "no scene " << name;
      return;
    }
    EXPECT_TRUE(SetUpScene(DemoSample(), DemoSample().product_reply, *found, session, shop, context.widgets, error)) << error;
    // Key presses go through ui, frames through context. Sharing one session, one set of widgets
    // and one set of hits lets HandleKey work on what the last frame left, and the next Draw()
    // show what the key changed.
    ui.session = &session;
    ui.shop = &shop;
    ui.widgets = &context.widgets;
    ui.hits = &context.hits;
    Draw();
  }

  void Draw() {
    context.shown.drawn = false;
    // The point lies far outside the rectangles the tests list, so none of those objects is under
    // it. The time is the same constant that TabOrder() hands to HandleKey, so no time passes
    // between frames and the results don't depend on the clock.
    ComposeFrame(context, session, kPreviewNow, PointF{-10000, -10000});
  }

  // The objects as lines, with the order number and the card made from it (new in every
  // build of the sample) written as "{order_no}" and "{card}".
  std::vector<std::string> Lines() const {
    const std::string card = PublishedOrderDetails(shop.order_info).card_content;
    std::vector<std::string> lines;
    for (const AccessibleObject& object : context.hits.accessible_tree.objects) {
      std::string line = Line(object);
      Replace(line, session.order_no, "{order_no}");
      Replace(line, card, "{card}");
      lines.push_back(line);
    }
    return lines;
  }

  static void Replace(std::string& line, const std::string& part, const char* with) {
    // An empty string is found at every position, so without this return the loop would insert the
    // placeholder without end.
    if (part.empty()) return;
    // The search resumes at the start of the inserted text, not behind it, so `with` must not
    // contain `part`, or the loop would never finish.
    for (size_t at = line.find(part); at != std::string::npos; at = line.find(part, at)) {
      line.replace(at, part.size(), with);
    }
  }

  // The names of the objects that Tab gives the focus to, one press after the other, until the
  // first comes round again (at most 30).
  std::vector<std::string> TabOrder() {
    std::vector<std::string> names;
    int32_t first = -1;
    for (int i = 0; i < 30; ++i) {
      HandleKey(ui, kKeyTab, false, false, kPreviewNow);
      Draw();
      const int32_t focused = FocusedObject(context.hits.accessible_tree);
      if (focused < 0 || focused == first) break;
      if (first < 0) first = focused;
      const AccessibleObject& object = context.hits.accessible_tree.objects[static_cast<size_t>(focused)];
      names.push_back(std::string(RoleName(object.role)) + " " + object.name);
    }
    return names;
  }
};

// Lays the actual lines out like the expected lists, quoted and with a trailing comma, so a
// failure can be compared with them by eye. The text isn't escaped: a line break from OneLine
// shows one backslash here where the source has two.
std::string Printed(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "    \"" + line + "\",\n";
  return text;
}

// The home page's objects above its fields, and from its buy button on.
const std::vector<std::string> kHomeHead = {
    "text | 演示软件 Pro |  |  | 28,34,292,74 | -1",
    "text | 让工作快人一步 |  |  | 28,80,292,106 | -1",
    "text | 一键整理文件、批量处理图片、自动备份重要资料。\\n正版授权，终身可用，支持三台电脑同时使用。 |  |  | 28,318,292,418 | -1",
    "button | 联系客服 |  | focusable | 28,440,292,480 | -1",
    "text | 演示商店 · 仅供开发与测试使用 |  |  | 28,524,292,546 | -1",
    "text | 选择版本并下单 |  |  | 350,32,870,64 | -1",
    "text | 选择版本 |  |  | 350,88,650,111 | -1",
};
const std::vector<std::string> kHomeTail = {
    "button | 立即购买 |  | focusable | 350,256,870,302 | -1",
    "text | 布局示例：表格 |  |  | 366,332,666,355 | -1",
    "text | 姓名 年龄 城市 |  |  | 366,360,854,397 | -1",
    "text | 张三 25 北京 |  |  | 366,397,854,434 | -1",
    "text | 李四 30 上海 |  |  | 366,434,854,471 | -1",
    "text | 王五 28 广州 |  |  | 366,471,854,508 | -1",
};

// These three lines stand between kHomeHead and kHomeTail and are kept apart so that a scene can
// swap one of them: the open list replaces the combo, the phone error replaces the field.
// kHomeHead holds seven objects, 0 to 6, so the combo has index 7, the parent number of the open
// list's rows. Adding or removing a line in kHomeHead shifts that number.
const std::string kClosedList = "combo | 版本 | 月度版 | focusable,collapsed | 350,112,870,154 | -1";
const std::string kPhoneLabel = "text | 手机号（用于查询订单） |  |  | 350,170,650,193 | -1";
const std::string kEmptyField = "edit | 请输入 11 位手机号 |  | focusable | 350,194,870,236 | -1";

// Appends the parts in the order given, which matters because the lists are compared position by
// position. For "home" that is 7 + 3 + 6 = 16 lines.
std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> lines;
  for (const std::vector<std::string>& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// Compares whole lists, so an extra, missing, moved or reordered object fails, not just a wrong
// name. The order is the reading order, and parent numbers depend on it. The alerts come last,
// after the page, while the modal scene expects only the dialog and its children, with parent 0
// and nothing of the page behind it.
TEST(DemoPageTrees, EachPageReadsAsDrawn) {
  const struct {
    const char* scene;
    std::vector<std::string> lines;
  } cases[] = {
      {"home", Joined({kHomeHead, {kClosedList, kPhoneLabel, kEmptyField}, kHomeTail})},
      {"home-list-version", Joined({kHomeHead,
                                    {
                                        "combo | 版本 | 月度版 | focusable,expanded | 350,112,870,154 | -1",
                                        // The open list's rows lie in the dropdown, the 8th object.
                                        "item | 月度版 |  | selectable,selected | 350,160,870,202 | 7",
                                        "item | 年度版 |  | selectable | 350,202,870,244 | 7",
                                        "item | 终身版 |  | selectable | 350,244,870,286 | 7",
                                        kPhoneLabel,
                                        kEmptyField,
                                    },
                                    kHomeTail})},
      {"home-phone-error",
       Joined({kHomeHead,
               {kClosedList, kPhoneLabel, "edit | 请输入 11 位手机号 | 1380013 | focusable | 350,194,870,236 | -1"},
               kHomeTail,
               {"alert | 请输入正确的 11 位手机号 |  |  | 435,318,785,362 | -1"}})},
      {"home-toast", Joined({kHomeHead,
                             {kClosedList, kPhoneLabel, kEmptyField},
                             kHomeTail,
                             {"alert | 网络错误，请稍后再试 |  |  | 345,439,539,481 | -1"}})},
      {"scan-wechat",
       {
           "radio | 微信支付 |  | focusable,checked | 350,198,470,238 | -1",
           "radio | 支付宝 |  | focusable | 350,248,470,288 | -1",
           "graphic | 微信扫码支付 ¥29.90 |  |  | 630,84,850,304 | -1",
           "text | 演示软件 Pro |  |  | 28,34,292,74 | -1",
           "text | 让工作快人一步 |  |  | 28,80,292,106 | -1",
           "button | 联系客服 |  | focusable | 28,440,292,480 | -1",
           "text | 演示商店 · 仅供开发与测试使用 |  |  | 28,524,292,546 | -1",
           "text | 扫码支付 |  |  | 350,32,870,64 | -1",
           "text | 版本：月度版 |  |  | 350,84,600,108 | -1",
           "text | ￥29.90 |  |  | 350,112,600,152 | -1",
           "text | 支付方式： |  |  | 350,160,430,183 | -1",
           "text | 微信支付 |  |  | 424,160,584,183 | -1",
           "text | 手机号：13800138000 |  |  | 350,306,600,328 | -1",
           "text | 订单号：{order_no} |  |  | 350,332,610,354 | -1",
           "text | 等待支付，完成后自动跳转 |  |  | 658,350,878,372 | -1",
           "text | 服务内容：一年免费升级 · 专属客服 · 7×24 小时在线答疑 |  |  | 350,396,870,436 | -1",
           "button | 返回 |  | focusable | 350,470,470,508 | -1",
       }},
      {"scan-alipay",
       {
           "radio | 微信支付 |  | focusable | 350,198,470,238 | -1",
           "radio | 支付宝 |  | focusable,checked | 350,248,470,288 | -1",
           "graphic | 支付宝扫码支付 ¥29.90 |  |  | 630,84,850,304 | -1",
           "text | 演示软件 Pro |  |  | 28,34,292,74 | -1",
           "text | 让工作快人一步 |  |  | 28,80,292,106 | -1",
           "button | 联系客服 |  | focusable | 28,440,292,480 | -1",
           "text | 演示商店 · 仅供开发与测试使用 |  |  | 28,524,292,546 | -1",
           "text | 扫码支付 |  |  | 350,32,870,64 | -1",
           "text | 版本：月度版 |  |  | 350,84,600,108 | -1",
           "text | ￥29.90 |  |  | 350,112,600,152 | -1",
           "text | 支付方式： |  |  | 350,160,430,183 | -1",
           "text | 支付宝 |  |  | 424,160,584,183 | -1",
           "text | 手机号：13800138000 |  |  | 350,306,600,328 | -1",
           "text | 订单号：{order_no} |  |  | 350,332,610,354 | -1",
           "text | 等待支付，完成后自动跳转 |  |  | 658,350,878,372 | -1",
           "text | 服务内容：一年免费升级 · 专属客服 · 7×24 小时在线答疑 |  |  | 350,396,870,436 | -1",
           "button | 返回 |  | focusable | 350,470,470,508 | -1",
       }},
      {"order-card",
       {
           "text | 演示软件 Pro |  |  | 28,34,292,74 | -1",
           "text | 让工作快人一步 |  |  | 28,80,292,106 | -1",
           "button | 联系客服 |  | focusable | 28,440,292,480 | -1",
           "text | 演示商店 · 仅供开发与测试使用 |  |  | 28,524,292,546 | -1",
           "text | 支付成功 |  |  | 404,34,704,70 | -1",
           "text | 订单号：{order_no} |  |  | 350,86,870,108 | -1",
           "text | 手机号：13800138000 |  |  | 350,110,870,132 | -1",
           "text | 月度版 - ￥29.9 |  |  | 350,134,870,156 | -1",
           "text | 卡密：{card} |  |  | 350,160,770,186 | -1",
           "button | 复制卡密 |  | focusable | 780,162,870,186 | -1",
           "text | 购买版本 |  |  | 350,206,550,252 | -1",
           "text | 获取软件 |  |  | 550,206,870,252 | -1",
           "text | 月度版 |  |  | 358,252,542,298 | -1",
           "link | 立即下载 |  | focusable | 626,261,706,289 | -1",
           "button | 联系客服 |  | focusable | 714,261,794,289 | -1",
           "text | 若点击按钮无反应，请浏览器访问 http://127.0.0.1:18080/service 联系客服处理 |  |  | 358,298,862,344 | -1",
           "button | 复制客服链接 |  | focusable | 474,353,604,381 | -1",
           "button | 复制下载链接 |  | focusable | 616,353,746,381 | -1",
           "text | 卡密 | {card} | readonly | 358,390,862,436 | -1",
           "text | 安装说明：下载后双击安装包，按提示完成安装，首次启动输入卡密激活。 |  |  | 350,458,870,498 | -1",
       }},
      {"order-download",
       {
           "text | 演示软件 Pro |  |  | 28,34,292,74 | -1",
           "text | 让工作快人一步 |  |  | 28,80,292,106 | -1",
           "button | 联系客服 |  | focusable | 28,440,292,480 | -1",
           "text | 演示商店 · 仅供开发与测试使用 |  |  | 28,524,292,546 | -1",
           "text | 支付成功 |  |  | 404,34,704,70 | -1",
           "text | 订单号：{order_no} |  |  | 350,86,870,108 | -1",
           "text | 手机号：13800138000 |  |  | 350,110,870,132 | -1",
           "text | 年度版 - ￥99 |  |  | 350,134,870,156 | -1",
           "text | 购买版本 |  |  | 350,206,550,252 | -1",
           "text | 获取软件 |  |  | 550,206,870,252 | -1",
           "text | 年度版 |  |  | 358,252,542,298 | -1",
           "link | 立即下载 | http://127.0.0.1:18080/download/demo-pro-setup.exe?order_no={order_no} | focusable | 626,261,706,289 | -1",
           "button | 联系客服 |  | focusable | 714,261,794,289 | -1",
           "text | 若点击按钮无反应，请浏览器访问 http://127.0.0.1:18080/service 联系客服处理 |  |  | 358,298,862,344 | -1",
           "button | 复制客服链接 |  | focusable | 474,353,604,381 | -1",
           "button | 复制下载链接 |  | focusable | 616,353,746,381 | -1",
           "text | 安装说明：下载后双击安装包，按提示完成安装，首次启动输入卡密激活。 |  |  | 350,458,870,498 | -1",
       }},
      {"modal-first_discount_modal",
       {
           "dialog | 请留步！送您一张优惠券 |  |  | 242,120,642,441 | -1",
           "text | 请留步！送您一张优惠券 |  |  | 272,148,612,181 | 0",
           "text | 现在支付立减 10.00 元 |  |  | 272,196,612,217 | 0",
           "text | 原价： ￥29.90 |  |  | 272,237,612,257 | 0",
           "text | 优惠价： ￥19.90 |  |  | 272,273,612,301 | 0",
           "text | 优惠仅限本次订单，关闭窗口后失效 |  |  | 272,319,612,337 | 0",
           "button | 立即享受优惠 |  | focusable,focused | 284,377,434,417 | 0",
           "button | 残忍拒绝 |  | focusable | 450,377,600,417 | 0",
       }},
  };
  for (const auto& c : cases) {
    // A new scene for each case, so no focus, widget or order state carries over from the one
    // before.
    DemoScene scene(c.scene);
    // The check isn't fatal, so the remaining scenes still run after a mismatch. Calling Lines()
    // again for the message is harmless, as it only reads the last frame.
    EXPECT_EQ(scene.Lines(), c.lines) << c.scene << ":\n" << Printed(scene.Lines());
  }
}

// Checks the order of the focus as well as its reach: the lists follow the order of the focusable
// objects in the page trees above. In the modal scene the first button already has the focus, so
// the first press moves to the second and the list starts there; the next press wraps to the
// first.
TEST(DemoPageTrees, TabReachesEveryControlInDrawingOrder) {
  const struct {
    const char* scene;
    std::vector<std::string> order;
  } cases[] = {
      {"home",
       {
           "button 联系客服",
           "combo 版本",
           "edit 请输入 11 位手机号",
           "button 立即购买",
       }},
      {"scan-wechat",
       {
           "radio 微信支付",
           "radio 支付宝",
           "button 联系客服",
           "button 返回",
       }},
      {"order-card",
       {
           "button 联系客服",
           "button 复制卡密",
           "link 立即下载",
           "button 联系客服",
           "button 复制客服链接",
           "button 复制下载链接",
       }},
      {"order-download",
       {
           "button 联系客服",
           "link 立即下载",
           "button 联系客服",
           "button 复制客服链接",
           "button 复制下载链接",
       }},
      {"modal-first_discount_modal",
       {
           // The offer's first button has the focus as it shows.
           "button 残忍拒绝",
           "button 立即享受优惠",
       }},
  };
  for (const auto& c : cases) {
    DemoScene scene(c.scene);
    // Stored once and used for both the check and the message, because a second TabOrder() would
    // go on from the moved focus and print a list that starts one control later.
    const std::vector<std::string> order = scene.TabOrder();
    EXPECT_EQ(order, c.order) << c.scene << ":\n" << Printed(order);
  }
}

}  // namespace
