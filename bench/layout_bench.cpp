// Reading the layout document against plain cJSON parsing of the same text: the reader's
// own share of the time is the difference between the two.
//
// glibc keeps small released blocks in last-in-first-out lists ("fastbins") and merges them
// only when a larger request comes along. A loop that only parses and releases a big tree
// therefore lays every next tree out scattered over the previous one's blocks, and cJSON
// alone then runs slower than the whole reader, whose larger allocations happen to merge
// the lists. These benchmarks switch the fastbins off while they run (and back on after), so
// that cJSON's speed does not depend on what ran before it.

#include <benchmark/benchmark.h>
#include <cJSON.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <string>
#include <vector>

#include "layout/layout_reader.h"

namespace {

// Fastbins off for the lifetime of the guard; mallopt merges the lists when switching.
struct NoFastbins {
#ifdef __GLIBC__
  // mallopt acts on the whole process, not on a scope, so two guards must not overlap: the first
  // one destroyed would switch the fastbins back on under the other. A limit of 0 leaves no block
  // size that qualifies for them.
  NoFastbins() { mallopt(M_MXFAST, 0); }
  // Writes a computed default instead of the earlier setting, since mallopt cannot report the old
  // value; a limit set elsewhere in the process is lost here. With an 8-byte size_t it is 64 * 8 /
  // 4 = 128 bytes, with a 4-byte one 64.
  ~NoFastbins() { mallopt(M_MXFAST, static_cast<int>(64 * sizeof(size_t) / 4)); }  // glibc's default
#else
  // Without glibc there is no limit to set. The written-out constructor still matters: it keeps
  // compilers from reporting the otherwise unused guard variables in the benchmarks.
  NoFastbins() {}
#endif
};

// ReadLayout and WalkOnly both pass these two values, so the reader gets the same arguments in
// each and their times stay comparable.
const std::vector<std::string> kVersions = {"基础版", "专业版", "旗舰版"};
const std::string kServiceUrl = "https://help.example.com/service";

// Returns a complete JSON object with its own braces, so callers must not wrap it in Block. The id
// is pasted in unescaped and may hold no quote or backslash. The level goes in without quotes and
// becomes a JSON number: level 2 ends the primary button with "discount_level": 2}}. The double
// braces round original_price and new_price are ordinary characters of the string values.
std::string Modal(const std::string& id, int level) {
  return R"({"type": "discount_modal", "id": ")" + id +
         R"(", "enabled": 1,
      "overlay": {"bg_color": "#000000", "bg_alpha": 55, "click_outside_action": "none"},
      "modal_box": {"width": 420, "height": 0, "align": "center", "bg_color": "#ffffff", "border_radius": 12,
                    "padding_top": 28, "padding_right": 28, "padding_bottom": 24, "padding_left": 28,
                    "shadow_color": "#00000040", "shadow_blur": 20, "shadow_offset_y": 4},
      "title": {"text": "别走！限时优惠", "font_size": 22, "font_weight": 700, "color": "#ff4500"},
      "subtitle": {"enabled": 1, "text": "仅此一次的专属折扣", "color": "#666666", "font_size": 14},
      "price_row_original": {"label_text": "原价：", "value_template": "￥{{original_price}}"},
      "price_row_new": {"label_text": "优惠价：", "value_template": "￥{{new_price}}", "value_size": 24},
      "extra_tip": {"text": "优惠仅在本次支付有效", "margin_top": 10, "margin_bottom": 20},
      "primary_button": {"text": "立即抢购", "width": 150, "bg_color": "#ff4500",
                         "on_click": {"action": "accept_discount", "discount_level": )" +
         std::to_string(level) + R"(}},
      "secondary_button": {"text": "残忍拒绝", "width": 150, "on_click": {"action": "reject_discount"}},
      "close_x_button": {"enabled": 1},
      "badge": {"enabled": 1, "text": "限时"}})";
}

// Takes the members of one object, separated by commas and without the outer braces. It adds no
// comma after the object; whoever joins blocks puts the commas between them.
std::string Block(const std::string& fields) { return "{" + fields + "}"; }

// A shop page as the demo product has it: posters, product picture, texts, the version
// dropdown, the phone field, buttons, loading and toast blocks, QR code and payment icons.
std::string DemoLayout() {
  // Kept apart from the other shared blocks because the scan and order pages start with it too.
  const std::string background = Block(
      R"("type": "background", "id": "bg", "x": 0, "y": 0, "w": 900, "h": 600, "src": "poster_1", "bg": "#f7f8fa")");
  const std::string product = Block(
      R"("type": "product_image", "id": "product", "x": 40, "y": 90, "w": 300, "h": 300, "radius": 12)");
  const std::string service = Block(
      R"("type": "service_button", "id": "service", "x": 760, "y": 20, "w": 110, "h": 32, "content": "联系客服",
         "bg": "#ffffff", "color": "#1890ff", "border": "#1890ff", "radius": 16, "action": "open_url",
         "visible_when": "show_service_button_non_order")");
  // One string of four blocks with the commas between them already in place, so it joins the
  // others like a single block. These four have a title and no id, while the other blocks of this
  // layout have an id.
  const std::string posters =
      Block(
          R"("type": "text", "title": "海报标题", "x": 40, "y": 20, "w": 500, "h": 40, "size": 26, "bold": 1,
               "color": "#222222", "content": "产品标题")") +
      "," + Block(R"("type": "text", "title": "海报副标题", "x": 40, "y": 58, "w": 500, "h": 24, "size": 14,
               "color": "#666666", "content": "副标题")") +
      "," + Block(R"("type": "text", "title": "海报介绍", "x": 40, "y": 410, "w": 300, "h": 120, "size": 13,
               "color": "#888888", "content": "介绍文字")") +
      "," + Block(R"("type": "text", "title": "通用左下角", "x": 20, "y": 570, "w": 300, "h": 20, "size": 12,
               "color": "#aaaaaa", "content": "© 示例商店")");
  // Seven blocks: background, product picture, service button and the four texts.
  const std::string shared = background + "," + product + "," + service + "," + posters;

  std::string home = shared;
  // Each entry is the inside of one block, and the loop below adds the braces. The array takes its
  // length from the list, so an entry can be added without changing a count. An entry must not
  // contain a closing parenthesis followed by a quote, which would end the raw string early.
  const char* home_blocks[] = {
      R"("type": "text", "id": "version_label", "x": 400, "y": 110, "w": 100, "h": 24, "content": "选择版本")",
      R"("type": "version_dropdown", "id": "versions", "x": 400, "y": 140, "w": 440, "h": 40, "bg": "#ffffff",
         "border": "#d9d9d9", "radius": 6, "option_bg": "#ffffff")",
      R"("type": "text", "id": "phone_label", "x": 400, "y": 200, "w": 100, "h": 24, "content": "手机号码")",
      R"("type": "phone_input", "id": "phone", "x": 400, "y": 230, "w": 440, "h": 40,
         "placeholder": "请输入11位手机号", "border": "#d9d9d9", "radius": 6)",
      R"("type": "version_price_text", "id": "price", "x": 400, "y": 290, "size": 24, "color": "#ff4500")",
      R"("type": "submit_button", "id": "submit", "x": 400, "y": 340, "w": 440, "h": 48, "content": "立即购买",
         "bg": "#1890ff", "color": "#ffffff", "radius": 8, "size": 18, "bold": 1)",
      R"("type": "border", "id": "card", "x": 380, "y": 90, "w": 480, "h": 320, "border": "#eeeeee",
         "radius": 12, "border_w": 1)",
      R"("type": "loading_box", "id": "loading", "x": 285, "y": 260, "content": "正在查询订单…",
         "duration": 2, "progress_color": "#1890ff")",
      R"("type": "loading_text", "id": "loading_caption", "x": 290, "y": 320, "content": "请稍候")",
      R"("type": "toast_phone_error", "id": "toast_phone", "x": 300, "y": 280, "w": 300, "h": 40,
         "content": "请输入正确的手机号", "bg": "#000000", "bg_alpha": 70, "color": "#ffffff")",
      R"("type": "toast_no_auth", "id": "toast_auth", "x": 300, "y": 280, "w": 300, "h": 40,
         "content": "暂未开放购买", "bg": "#000000", "bg_alpha": 70, "color": "#ffffff")",
      R"("type": "text", "id": "tip", "x": 400, "y": 400, "w": 440, "h": 20, "size": 12,
         "content": "支付成功后自动发货")",
  };
  // The comma can go in front of each block because home already holds the shared ones; on an
  // empty string it would leave a leading comma and invalid JSON. Home ends with 7 + 12 = 19
  // blocks.
  for (const char* block : home_blocks) home += "," + Block(block);

  // The scan and order pages take the shared blocks over from the home page; they bring their
  // own background only, which the preparation replaces.
  std::string scan = background;
  const char* scan_blocks[] = {
      R"("type": "qrcode_image", "id": "qr", "x": 520, "y": 150, "w": 200, "h": 200)",
      R"("type": "payment_method_icon", "id": "methods", "x": 480, "y": 380, "w": 280, "h": 40)",
      R"("type": "payment_icon", "id": "pay_icon", "x": 500, "y": 110, "w": 24, "h": 24, "src": "pm_wechat")",
      R"("type": "order_no_text", "id": "order_no", "x": 480, "y": 430, "size": 13, "color": "#666666")",
      R"("type": "version_info_text", "id": "version_info", "x": 480, "y": 455, "size": 13)",
      R"("type": "payment_method_text", "id": "method_text", "x": 540, "y": 110, "content": "微信支付")",
      R"("type": "button", "id": "back", "x": 480, "y": 500, "w": 120, "h": 36, "content": "返回",
         "bg": "#ffffff", "border": "#d9d9d9", "radius": 6)",
      R"("type": "loading_gif", "id": "spinner", "x": 600, "y": 230, "w": 40, "h": 40, "src": "loading_gif")",
  };
  for (const char* block : scan_blocks) scan += "," + Block(block);
  // The modals are joined as they are, since they bring their own braces. The scan page then has 1
  // + 8 + 2 = 11 blocks.
  scan += "," + Modal("first_discount_modal", 1) + "," + Modal("second_discount_modal", 2);

  std::string order = background;
  const char* order_blocks[] = {
      R"("type": "success_title_text", "id": "success", "x": 480, "y": 100, "w": 300, "h": 40, "size": 24)",
      R"("type": "info_table", "id": "info", "x": 420, "y": 150, "w": 440, "h": 300, "col_width": 120,
         "row_height": 44, "header_text1": "项目", "header_text2": "内容")",
      R"("type": "order_tip_text", "id": "order_tip", "x": 420, "y": 460, "content": "请妥善保存卡密")",
      R"("type": "download_button", "id": "download", "x": 420, "y": 500, "w": 120, "h": 36, "content": "下载")",
      R"("type": "copy_card_button", "id": "copy_card", "x": 560, "y": 500, "w": 120, "h": 36, "content": "复制")",
      R"("type": "service_button_order", "id": "service_order", "x": 700, "y": 500, "w": 120, "h": 36)",
  };
  // The order page ends with 1 + 6 = 7 blocks, which makes 37 in the whole document.
  for (const char* block : order_blocks) order += "," + Block(block);

  // The page strings hold bare block lists, so the array brackets come from here. The last piece
  // closes the order array, the order page and the root object, in that order.
  return R"({"home": {"blocks": [)" + home + R"(]}, "scan": {"blocks": [)" + scan +
         R"(]}, "order": {"blocks": [)" + order + "]}}";
}

// Many blocks that each carry most fields, spread over the three pages.
std::string LargeLayout(int block_count) {
  // The length of this list is repeated as the 7 in i % 7 below; change both together, or the
  // index runs past the end or skips types.
  const char* types[] = {"text",        "button", "image",      "version_dropdown",
                         "loading_box", "border", "phone_input"};
  // Home, scan and order, in this order. As 3 and 7 share no factor, the types do not stick to one
  // page: "text" falls on page 0 for i = 0, page 1 for i = 7 and page 2 for i = 14.
  std::string pages[3];
  for (int i = 0; i < block_count; ++i) {
    const std::string n = std::to_string(i);
    // The values follow from i alone, so the text is the same on each run. For i = 905 the block
    // is an "image" (905 % 7 = 2) with id block_905, x 5, y 305 and z_index 5, and it goes to the
    // order page (905 % 3 = 2).
    std::string block = std::string(R"({"type": ")") + types[i % 7] + R"(", "id": "block_)" + n +
                        R"(", "title": "区块 )" + n + R"(", "x": )" + std::to_string(i % 900) + R"(, "y": )" +
                        std::to_string(i % 600) +
                        R"(, "w": 240, "h": 36, "src": "url:https://cdn.example.com/img/)" + n +
                        R"(.png", "bg": "#ffffff", "color": "#333333", "size": 14, "border": "#d9d9d9",
        "border_w": 1, "border_alpha": 100, "radius": 6, "content": "第 )" +
                        n +
                        R"( 行内容：{{order_no}}", "placeholder": "请输入", "bold": 0, "italic": 0,
        "underline": 0, "align": "center", "bg_alpha": 95, "col_width": 200, "row_height": 50,
        "border_width": 1, "border_color": "#cccccc", "header_bg": "#f5f5f5", "header_size": 14,
        "header_color": "#333333", "cell_size": 14, "cell_color": "#333333", "duration": 2,
        "progress_width": 300, "progress_height": 6, "progress_bg": "#eeeeee", "progress_color": "#1890ff",
        "progress_radius": 3, "text_gap": 6, "option_bg": "#ffffff", "action": "open_url",
        "visible": true, "z_index": )" +
                        std::to_string(i % 50) + R"(, "visible_when": ""})";
    std::string& page = pages[i % 3];
    // These pages start empty, unlike those of DemoLayout, so the first block must go in without a
    // comma. A page that gets no block stays a valid empty array.
    if (!page.empty()) page += ",";
    page += block;
  }
  return R"({"home": {"blocks": [)" + pages[0] + R"(]}, "scan": {"blocks": [)" + pages[1] +
         R"(]}, "order": {"blocks": [)" + pages[2] + "]}}";
}

const std::string& DemoText() {
  // Built on the first call and kept until the process ends, so the returned reference stays
  // valid. The library may call a benchmark function several times while it looks for an iteration
  // count, and the text is not rebuilt for that.
  static const std::string text = DemoLayout();
  return text;
}

const std::string& LargeText() {
  // 5000 blocks give 1667 each for home and scan and 1666 for order.
  static const std::string text = LargeLayout(5000);
  return text;
}

// The caller's text is built before this function is entered, and the guard is set up before the
// loop, so neither counts towards the measured time.
void ReadLayout(benchmark::State& state, const std::string& text) {
  NoFastbins quiet_heap;
  for (auto _ : state) {
    // The document is destroyed at the end of each pass, so releasing it is part of the measured
    // time.
    LayoutDocument document = ParseLayoutDocument(text, kVersions, kServiceUrl);
    benchmark::DoNotOptimize(document);
  }
  // Turns the time into bytes per second of layout text, a rate that can be compared between the
  // small and the large document.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void ParseOnly(benchmark::State& state, const std::string& text) {
  NoFastbins quiet_heap;
  for (auto _ : state) {
    // The length is passed explicitly, so cJSON does not search for the end of the text.
    cJSON* root = cJSON_ParseWithLength(text.data(), text.size());
    benchmark::DoNotOptimize(root);
    // Inside the loop on purpose: ReadLayout also pays for releasing its result, and without this
    // line each pass would leak a whole tree.
    cJSON_Delete(root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The reader's walk alone, over a tree parsed once: what the reader adds to cJSON's own work
// without the allocator's state after a whole parse and release muddying the comparison.
void WalkOnly(benchmark::State& state, const std::string& text) {
  // Declared before the tree is parsed and so destroyed after it is deleted: the whole life of the
  // tree passes with the fastbins off.
  NoFastbins quiet_heap;
  cJSON* root = cJSON_ParseWithLength(text.data(), text.size());
  for (auto _ : state) {
    LayoutDocument document;
    // The same tree serves each pass, so the figures hold only as long as the walk leaves it
    // unchanged.
    document.home = ParseLayoutPage(JsonMember(root, "home"), kVersions, kServiceUrl);
    document.scan = ParseLayoutPage(JsonMember(root, "scan"), kVersions, kServiceUrl);
    document.order = ParseLayoutPage(JsonMember(root, "order"), kVersions, kServiceUrl);
    benchmark::DoNotOptimize(document);
  }
  // Must wait until the loop is over, because each pass reads the tree again.
  cJSON_Delete(root);
  // No text is read inside the loop; the size of the source text is used so that the rate stands
  // beside those of ReadLayout and ParseOnly for the same document.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The three functions of a group share one text and differ only in the work done on it, so their
// times can be set against each other directly.
void BM_LayoutDemo_ParseLayoutDocument(benchmark::State& state) { ReadLayout(state, DemoText()); }
void BM_LayoutDemo_cJSONOnly(benchmark::State& state) { ParseOnly(state, DemoText()); }
void BM_LayoutDemo_WalkOnly(benchmark::State& state) { WalkOnly(state, DemoText()); }
void BM_Layout5000_ParseLayoutDocument(benchmark::State& state) { ReadLayout(state, LargeText()); }
void BM_Layout5000_cJSONOnly(benchmark::State& state) { ParseOnly(state, LargeText()); }
void BM_Layout5000_WalkOnly(benchmark::State& state) { WalkOnly(state, LargeText()); }

BENCHMARK(BM_LayoutDemo_ParseLayoutDocument);
BENCHMARK(BM_LayoutDemo_cJSONOnly);
BENCHMARK(BM_LayoutDemo_WalkOnly);
// The large document is reported in milliseconds; the small one keeps the library's default of
// nanoseconds, so mind the unit when comparing the groups.
BENCHMARK(BM_Layout5000_ParseLayoutDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layout5000_cJSONOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layout5000_WalkOnly)->Unit(benchmark::kMillisecond);

}  // namespace
