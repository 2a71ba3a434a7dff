/*
 * Checks how layout JSON becomes pages of blocks and modals, through the document parser and, in
 * the last test, the block parser alone. The expected order of work is visible in the results:
 * members are read by type with limits applied, then sizes, stacking and visibility are derived
 * from the block's type where the JSON gave nothing usable, and then version lists and links are
 * filled in. Malformed input must end in empty pages or default values, not in a crash. The final
 * part compares the parser with a slower reference reader on random objects that are the same on
 * each run.
 */
#include "layout/layout_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

namespace {

// Named objects serve as default arguments, so the references passed down to the parser refer to
// something that outlives the call.
const std::vector<std::string> kNoVersions;
const std::string kNoServiceUrl;

LayoutDocument Parse(const std::string& text, const std::vector<std::string>& versions = kNoVersions,
                     const std::string& service_url = kNoServiceUrl) {
  return ParseLayoutDocument(text, versions, service_url);
}

// The one block of a home page made of the given entry.
LayoutBlock OneBlock(const std::string& entry, const std::vector<std::string>& versions = kNoVersions,
                     const std::string& service_url = kNoServiceUrl) {
  LayoutDocument doc = Parse("{\"home\":{\"blocks\":[" + entry + "]}}", versions, service_url);
  EXPECT_EQ(doc.home.blocks.size(), 1u) << entry;
  // EXPECT does not stop on failure and front() of an empty vector is undefined, so a failed parse
  // hands back a default block instead.
  return doc.home.blocks.empty() ? LayoutBlock() : doc.home.blocks.front();
}

// All three pages are checked, because one unreadable part must not leave entries on another page.
void ExpectEmpty(const LayoutDocument& doc) {
  for (const LayoutPage* page : {&doc.home, &doc.scan, &doc.order}) {
    EXPECT_TRUE(page->blocks.empty());
    EXPECT_TRUE(page->modals.empty());
  }
}

// Three levels can fail: the text is not JSON, the root or page is not an object, or "blocks" is
// missing or not an array. In the text that is cut short one block is complete, yet nothing of it
// is kept.
TEST(LayoutReader, UnreadableDocumentsGiveEmptyPages) {
  const char* texts[] = {
      "",
      "not json",
      "[1, 2]",
      "3",
      "{\"home\": 3, \"scan\": \"x\", \"order\": null}",
      "{\"home\": {\"blocks\": {}}}",
      "{\"home\": {\"blocks\": \"text\"}}",
      "{\"home\": {\"items\": [{\"type\": \"text\"}]}}",
      "{\"home\": {\"blocks\": [{\"type\": \"text\"}]",  // cut short
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ExpectEmpty(Parse(text));
  }
}

// Page names and "blocks" are matched without regard to case, the order of blocks is kept, and a
// page with an unknown name is ignored without disturbing the others.
TEST(LayoutReader, ReadsThePagesByNameIgnoringCase) {
  LayoutDocument doc =
      Parse(R"({"HOME": {"Blocks": [{"id": "h"}]}, "scan": {"blocks": [{"id": "s1"}, {"id": "s2"}]},
                                 "order": {"blocks": [{"id": "o"}]}, "extra": {"blocks": [{"id": "x"}]}})");
  ASSERT_EQ(doc.home.blocks.size(), 1u);
  EXPECT_EQ(doc.home.blocks[0].id, "h");
  ASSERT_EQ(doc.scan.blocks.size(), 2u);
  EXPECT_EQ(doc.scan.blocks[0].id, "s1");
  EXPECT_EQ(doc.scan.blocks[1].id, "s2");
  ASSERT_EQ(doc.order.blocks.size(), 1u);
  EXPECT_EQ(doc.order.blocks[0].id, "o");
}

// Elements that are not objects still take a place in the list, as blocks with default values. The
// inner array is not opened, so the "text" type inside it is not picked up.
TEST(LayoutReader, EveryElementBecomesABlock) {
  LayoutDocument doc = Parse(R"({"home": {"blocks": [3, "text", null, true, [{"type": "text"}], {}]}})");
  ASSERT_EQ(doc.home.blocks.size(), 6u);
  for (const LayoutBlock& block : doc.home.blocks) {
    EXPECT_EQ(block.type, "");
    EXPECT_EQ(block.w, 0);
    EXPECT_EQ(block.h, 0);
    EXPECT_TRUE(block.visible);
    EXPECT_EQ(block.z_index, 1000);
  }
}

// An empty object shows the values the parser starts from, before any type brings defaults of its
// own.
TEST(LayoutReader, AbsentMembersTakeTheParsedDefaults) {
  LayoutBlock b = OneBlock("{}");
  EXPECT_EQ(b.type, "");
  EXPECT_EQ(b.render_as, "");
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(b.size, 14);
  EXPECT_EQ(b.border_w, 1);
  EXPECT_EQ(b.border_alpha, 100);
  EXPECT_EQ(b.radius, 0);
  EXPECT_EQ(b.bold, 0);
  EXPECT_EQ(b.align, "left");
  EXPECT_EQ(b.bg_alpha, 100);
  EXPECT_EQ(b.col_width, 200);
  EXPECT_EQ(b.row_height, 50);
  EXPECT_EQ(b.border_width, 1);
  EXPECT_EQ(b.border_color, "#cccccc");
  EXPECT_EQ(b.header_bg, "#f5f5f5");
  EXPECT_EQ(b.header_size, 14);
  EXPECT_EQ(b.header_color, "#333333");
  EXPECT_EQ(b.cell_size, 14);
  EXPECT_EQ(b.cell_color, "#333333");
  EXPECT_EQ(b.duration, 2);
  EXPECT_EQ(b.progress_width, 300);
  EXPECT_EQ(b.progress_height, 6);
  EXPECT_EQ(b.progress_bg, "#333333");
  EXPECT_EQ(b.progress_color, "#1890ff");
  EXPECT_EQ(b.progress_radius, 3);
  EXPECT_EQ(b.text_gap, 6);
  EXPECT_TRUE(b.options.empty());
  EXPECT_EQ(b.selected_index, 0);
  EXPECT_EQ(b.visible_when, "");

  // A block made in code keeps the built defaults where they differ.
  LayoutBlock built;
  // Code that builds blocks directly must set the alignment, colours and stacking itself, as the
  // parser's values are not part of the struct.
  EXPECT_EQ(built.align, "");
  EXPECT_EQ(built.border_color, "");
  EXPECT_EQ(built.progress_color, "");
  EXPECT_EQ(built.z_index, 0);
}

struct GeometryCase {
  // The entry is a whole block object in JSON; the remaining fields are what must come out after
  // all defaults are applied.
  const char* entry;
  int32_t w, h, z_index;
  bool visible;
};

// Rows differ in the type, in the values that feed a derived size, and in explicit values that
// must win over it. Similar names need not act alike: "phone_text" gets a default size and
// "success_title_text" does not.
TEST(LayoutReader, DerivedSizesStackingAndVisibility) {
  const GeometryCase cases[] = {
      {R"({"type": "text", "content": "hi"})", 300, 30, 1000, true},
      {R"({"type": "text", "size": 20})", 300, 36, 1000, true},
      {R"({"type": "文本", "size": 0})", 300, 30, 1000, true},
      {R"({"type": "order_tip_text", "w": 50, "h": 7})", 50, 7, 1000, true},
      {R"({"type": "success_title_text"})", 0, 0, 1000, true},  // no default size for this one
      {R"({"type": "phone_text"})", 300, 30, 1000, true},
      {R"({"type": "version_info_text"})", 0, 0, 1000, true},  // nor for this one
      {R"({"type": "toast_success", "render_as": "progress"})", 330, 50, 9000, false},
      {R"({"type": "loading_box"})", 330, 50, 9000, false},
      {R"({"type": "loading_box", "progress_width": 200, "progress_height": 8, "size": 16, "text_gap": 10})",
       230, 58, 9000, false},
      {R"({"type": "加载条", "progress_width": 0, "progress_height": -1, "size": 0, "text_gap": 0})", 330, 50,
       9000, false},
      {R"({"type": "widget", "render_as": "progress"})", 330, 50, 9000, false},
      {R"({"type": "progress_bar", "visible": true, "z_index": 3})", 330, 50, 3, true},
      {R"({"type": "loading_text"})", 320, 22, 9000, false},
      {R"({"type": "加载文字", "size": 0})", 320, 22, 9000, false},
      {R"({"type": "loading_text", "size": 30})", 320, 38, 9000, false},
      {R"({"type": "toast_success"})", 0, 0, 9001, false},
      {R"({"type": "toast_no_auth", "z_index": 2})", 0, 0, 2, false},
      {R"({"type": "toast_phone_error", "visible": true})", 0, 0, 9001, true},
      {R"({"type": "text", "z_index": 0})", 300, 30, 1000, true},
      {R"({"type": "text", "z_index": -3})", 300, 30, 1000, true},
      {R"({"type": "text", "z_index": 5})", 300, 30, 5, true},
      {R"({"type": "background", "z_index": 0})", 0, 0, 0, true},
      {R"({"type": "背景", "z_index": -3})", 0, 0, 0, true},
      {R"({"type": "image"})", 0, 0, 100, true},
      {R"({"type": "产品图片"})", 0, 0, 100, true},
      {R"({"type": "qrcode_image"})", 0, 0, 100, true},
      {R"({"type": "loading_gif", "z_index": 7})", 0, 0, 7, true},
      {R"({"type": "button", "visible": false})", 0, 0, 1000, false},
      {R"({"type": "toast_success", "visible": 1})", 0, 0, 9001, false},  // not a boolean
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.entry);
    LayoutBlock b = OneBlock(c.entry);
    // Text gets a width of 300 and a loading caption 320. A loading bar adds 30 to its progress
    // width: 300 gives 330 and 200 gives 230; a width of 0 counts as the default 300.
    EXPECT_EQ(b.w, c.w);
    // Text height is the font size plus 16, so 14 gives 30 and 20 gives 36; a caption adds 8, so
    // 30 gives 38. A loading bar adds 24 to progress height, gap and font size: 8 + 10 + 16 + 24 =
    // 58. Values of 0 or less are replaced by their defaults first, which is how the row of zeros
    // still reaches 50.
    EXPECT_EQ(b.h, c.h);
    // A value below 1 counts as not given and is replaced by the type's own layer: 0 for
    // backgrounds, 100 for images, 1000 for ordinary blocks, 9000 for the loading family and 9001
    // for the toast types. Drawing a toast type as "progress" moves it to 9000.
    EXPECT_EQ(b.z_index, c.z_index);
    // Loading and toast types are hidden unless the JSON says true. The number 1 is not a boolean
    // and leaves them hidden.
    EXPECT_EQ(b.visible, c.visible);
  }
}

TEST(LayoutReader, OverlayTypesStartHidden) {
  // The whole group must share the loading bar's size and layer, the two Chinese names included.
  const char* progress[] = {"loading_check", "loading_bar", "loading_box",
                            "progress_bar",  "加载提示",    "加载条"};
  for (const char* type : progress) {
    SCOPED_TRACE(type);
    LayoutBlock b = OneBlock(std::string("{\"type\": \"") + type + "\"}");
    EXPECT_FALSE(b.visible);
    EXPECT_EQ(b.w, 330);
    EXPECT_EQ(b.h, 50);
    EXPECT_EQ(b.z_index, 9000);
  }
  const char* others[] = {"toast_phone_error", "toast_no_auth", "toast_success", "加载文字", "loading_text"};
  for (const char* type : others) {
    SCOPED_TRACE(type);
    EXPECT_FALSE(OneBlock(std::string("{\"type\": \"") + type + "\"}").visible);
  }
  // The plain kind names are not in the hidden group; only the specific type names are.
  EXPECT_TRUE(OneBlock(R"({"type": "toast"})").visible);
  EXPECT_TRUE(OneBlock(R"({"type": "progress"})").visible);
}

// Sizes near the 32-bit limit must not wrap around when a default is added to them.
TEST(LayoutReader, DerivedSizesStopAtTheIntegerLimit) {
  // Adding 16 to this size would overflow a signed int, which is undefined behaviour, so the sum
  // has to stop at the limit.
  LayoutBlock text = OneBlock(R"({"type": "text", "size": 2147483647})");
  EXPECT_EQ(text.h, INT_MAX);
  // Two limits act in turn: 1e15 is cut to INT_MAX when read, and adding the caption's 8 must then
  // stay there.
  LayoutBlock caption = OneBlock(R"({"type": "loading_text", "size": 1e15})");
  EXPECT_EQ(caption.h, INT_MAX);
  // Here several maximal values are summed, so the limit must hold for the whole sum and not just
  // for one addition.
  LayoutBlock bar = OneBlock(
      R"({"type": "loading_box", "progress_width": 2147483647, "progress_height": 2147483647,
          "size": 2147483647, "text_gap": 2147483647})");
  EXPECT_EQ(bar.w, INT_MAX);
  EXPECT_EQ(bar.h, INT_MAX);
}

// No conversion between JSON types takes place: a wrongly typed member acts as if it were absent
// and the default stays.
TEST(LayoutReader, ValuesCountOnlyWithTheirJsonType) {
  LayoutBlock b = OneBlock(
      R"({"x": 12.9, "y": -12.9, "w": 1e12, "h": -1e12, "bold": true, "italic": 1, "underline": "1",
          "size": "20", "content": 5, "color": null, "align": ["center"], "id": "ok", "title": false,
          "border_color": 3, "progress_color": "#ff0000"})");
  // Fractions are cut towards zero on both sides, so -12.9 becomes -12 and not -13.
  EXPECT_EQ(b.x, 12);
  EXPECT_EQ(b.y, -12);
  // Numbers outside the 32-bit range are limited to its ends instead of wrapping.
  EXPECT_EQ(b.w, INT_MAX);
  EXPECT_EQ(b.h, INT_MIN);
  // true is not a number, so bold stays 0, while the number 1 is accepted for italic.
  EXPECT_EQ(b.bold, 0);
  EXPECT_EQ(b.italic, 1);
  EXPECT_EQ(b.underline, 0);
  EXPECT_EQ(b.size, 14);
  EXPECT_EQ(b.content, "");
  EXPECT_EQ(b.color, "");
  EXPECT_EQ(b.align, "left");
  EXPECT_EQ(b.id, "ok");
  EXPECT_EQ(b.title, "");
  EXPECT_EQ(b.border_color, "#cccccc");
  EXPECT_EQ(b.progress_color, "#ff0000");
}

TEST(LayoutReader, MemberNamesIgnoreCaseButValuesDoNot) {
  LayoutBlock upper = OneBlock(R"({"TYPE": "text", "Content": "hi", "Z_Index": 4, "VISIBLE": false})");
  EXPECT_EQ(upper.type, "text");
  EXPECT_EQ(upper.content, "hi");
  EXPECT_EQ(upper.z_index, 4);
  EXPECT_FALSE(upper.visible);
  // The width shows that "TYPE" was recognised before the size was derived.
  EXPECT_EQ(upper.w, 300);

  LayoutBlock capital = OneBlock(R"({"type": "Text"})");
  EXPECT_EQ(capital.type, "Text");
  EXPECT_EQ(capital.w, 0);  // not the type "text"
}

// A name is settled by its first occurrence in any spelling, even if that value has the wrong
// type; a later valid one gets no second chance.
TEST(LayoutReader, TheFirstOccurrenceOfANameCounts) {
  LayoutBlock b = OneBlock(
      R"({"x": 1, "X": 2, "id": 5, "ID": "second", "visible": "no", "Visible": false,
          "options": 3, "OPTIONS": ["a"], "content": "one", "content": "two"})");
  EXPECT_EQ(b.x, 1);
  EXPECT_EQ(b.id, "");             // the first "id" is not a string
  EXPECT_TRUE(b.visible);          // the first "visible" is not a boolean
  EXPECT_TRUE(b.options.empty());  // the first "options" is not an array
  EXPECT_EQ(b.content, "one");

  // The rejected type stays empty, so the text width of 300 is not applied either.
  LayoutBlock typed = OneBlock(R"({"type": 5, "Type": "text"})");
  EXPECT_EQ(typed.type, "");
  EXPECT_EQ(typed.w, 0);
}

// The names include one that is a letter short, one that extends a real name, an empty one and one
// outside ASCII. None may be taken for a field by a partial match, and the known member after them
// must still be read.
TEST(LayoutReader, UnknownAndLongMemberNamesAreIgnored) {
  LayoutBlock b = OneBlock(
      R"({"xx": 5, "progress_width_extra_long_name": 9, "": 1, "progress_widt": 8, "视图": 2, "x": 3})");
  EXPECT_EQ(b.x, 3);
  EXPECT_EQ(b.progress_width, 300);
}

// Other values are dropped without leaving gaps, and the order is kept. Since strings remain, the
// version "v1" is not used although this is a dropdown.
TEST(LayoutReader, OptionsKeepOnlyTheirStrings) {
  LayoutBlock b = OneBlock(R"({"type": "dropdown", "options": ["A", 5, "B", null, ["C"], "D"]})", {"v1"});
  EXPECT_EQ(b.options, (std::vector<std::string>{"A", "B", "D"}));
}

struct OptionsCase {
  const char* entry;
  std::vector<std::string> versions;
  std::vector<std::string> options;
  int32_t selected_index;
};

// The versions step in when no option string is left and the type contains "dropdown" or "select"
// in any case, or render_as is exactly "dropdown". "[1, 2]" therefore counts as empty, while the
// alias "下拉框" does not qualify.
TEST(LayoutReader, DropdownsWithoutOptionsListTheVersions) {
  const std::vector<std::string> three = {"Basic", "Pro", "Ultimate"};
  const OptionsCase cases[] = {
      {R"({"type": "version_dropdown", "selected_index": 2})", three, three, 0},
      {R"({"type": "MySelectBox", "selected_index": 1})", three, three, 0},
      {R"({"type": "x_DROPDOWN_y"})", three, three, 0},
      {R"({"type": "image", "render_as": "dropdown"})", three, three, 0},
      {R"({"type": "image", "render_as": "Dropdown"})", three, {}, 0},
      {R"({"type": "下拉框"})", three, {}, 0},
      {R"({"type": "version_dropdown", "options": ["A", "B", "C"], "selected_index": 2})",
       three,
       {"A", "B", "C"},
       2},
      {R"({"type": "version_dropdown", "options": [1, 2], "selected_index": 1})", three, three, 0},
      {R"({"type": "version_dropdown", "selected_index": 2})", {}, {}, 2},
      {R"({"type": "text", "selected_index": 1})", three, {}, 1},
  };
  for (const OptionsCase& c : cases) {
    SCOPED_TRACE(c.entry);
    LayoutBlock b = OneBlock(c.entry, c.versions);
    EXPECT_EQ(b.options, c.options);
    // The index resets to 0 only when the versions are filled in, as it referred to another list.
    // With no versions to offer, the 2 from the JSON stays.
    EXPECT_EQ(b.selected_index, c.selected_index);
  }
}

struct LinkCase {
  const char* entry;
  const char* service_url;
  const char* action_url;
};

// The link is borrowed only if the type is "service_button" or "button", the action is exactly
// "open_url" and the block has no address of its own. "contact_service" and "按钮" are left empty
// although they are buttons when drawn.
TEST(LayoutReader, OpenUrlButtonsFallBackToTheServiceLink) {
  const LinkCase cases[] = {
      {R"({"type": "service_button", "action": "open_url"})", "https://help", "https://help"},
      {R"({"type": "button", "action": "open_url"})", "https://help", "https://help"},
      {R"({"type": "service_button", "action": "open"})", "https://help", ""},
      {R"({"type": "service_button", "action": "open_url", "action_url": "https://own"})", "https://help",
       "https://own"},
      {R"({"type": "service_button", "action": "open_url"})", "", ""},
      {R"({"type": "contact_service", "action": "open_url"})", "https://help", ""},
      {R"({"type": "按钮", "action": "open_url"})", "https://help", ""},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.entry);
    LayoutBlock b = OneBlock(c.entry, kNoVersions, c.service_url);
    EXPECT_EQ(b.action_url, c.action_url);
  }
}

// The default source belongs to the exact name "product_image"; an explicit source replaces it,
// and the alias "产品图片" gets none.
TEST(LayoutReader, ProductPictureDefaultsToTheEmbeddedOne) {
  EXPECT_EQ(OneBlock(R"({"type": "product_image"})").src, "png");
  EXPECT_EQ(OneBlock(R"({"type": "product_image", "src": "url:https://x/p.png"})").src,
            "url:https://x/p.png");
  EXPECT_EQ(OneBlock(R"({"type": "产品图片"})").src, "");
}

// Seven entries become three blocks and two modals: the one without an id is dropped and the
// repeated id replaces the earlier modal. The type is matched with case, so "Discount_Modal"
// remains a block.
TEST(LayoutReader, DiscountModalEntriesGoToTheModalMap) {
  LayoutDocument doc = Parse(R"({"scan": {"blocks": [
      {"type": "text", "id": "a"},
      {"type": "discount_modal", "id": "first_discount_modal", "title": {"text": "one"}},
      {"type": "discount_modal"},
      {"id": "second_discount_modal", "TYPE": "discount_modal"},
      {"type": "discount_modal", "id": "first_discount_modal", "title": {"text": "two"}},
      {"type": "Discount_Modal", "id": "c"},
      {"type": "text", "id": "b"}]}})");
  ASSERT_EQ(doc.scan.blocks.size(), 3u);
  EXPECT_EQ(doc.scan.blocks[0].id, "a");
  EXPECT_EQ(doc.scan.blocks[1].id, "c");
  EXPECT_EQ(doc.scan.blocks[1].type, "Discount_Modal");
  EXPECT_EQ(doc.scan.blocks[2].id, "b");
  ASSERT_EQ(doc.scan.modals.size(), 2u);
  // Modals follow the opposite rule to repeated member names: the last entry with an id wins.
  EXPECT_EQ(doc.scan.modals.at("first_discount_modal").title.text, "two");
  // This entry has its id before its type, so the type must be found regardless of member order.
  EXPECT_EQ(doc.scan.modals.count("second_discount_modal"), 1u);
}

// Nesting deeper than cJSON's limit (1000) is refused by the parser instead of being
// followed down the stack; nesting inside a member that the reader does not walk is of no
// concern to the reader.
std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  // The result is balanced: a depth of 2 with "[", "1" and "]" gives "[[1]]".
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(LayoutReader, DeepNestingDoesNotCrash) {
  const std::string block_with = "{\"home\": {\"blocks\": [{\"type\": \"text\", \"content\": ";
  // The parser refuses the whole document, so even the valid type beside the deep value does not
  // produce a block.
  ExpectEmpty(Parse(block_with + Nested(100000, "[", "1", "]") + "}]}}"));
  ExpectEmpty(Parse(block_with + Nested(100000, "{\"a\":", "1", "}") + "}]}}"));
  ExpectEmpty(Parse(std::string(100000, '[')));

  // 900 levels plus the four around the block, 904 in all, stay under the parser's limit. Neither
  // value has the type its field wants, so both are skipped, and "x" behind them must still be
  // reached.
  LayoutBlock b = OneBlock("{\"type\": \"text\", \"content\": " + Nested(900, "[", "", "]") +
                           ", \"options\": " + Nested(900, "{\"a\":", "1", "}") + ", \"x\": 4}");
  EXPECT_EQ(b.type, "text");
  EXPECT_EQ(b.content, "");
  EXPECT_TRUE(b.options.empty());
  EXPECT_EQ(b.x, 4);
}

TEST(LayoutReader, HugeTexts) {
  const std::string content(10 * 1024 * 1024, 'a');
  LayoutBlock b = OneBlock("{\"type\": \"text\", \"content\": \"" + content + "\"}");
  EXPECT_EQ(b.content.size(), content.size());

  // An entry is 45 bytes long, so 10 MiB holds about 233,000 of them, well above the 100,000 asked
  // for below.
  std::string many = "{\"home\": {\"blocks\": [";
  while (many.size() < 10 * 1024 * 1024) many += "{\"type\": \"text\", \"x\": 1, \"content\": \"hello\"},";
  // The empty object closes the list after the trailing comma, which JSON does not allow before a
  // bracket.
  many += "{}]}}";
  LayoutDocument doc = Parse(many);
  ASSERT_GT(doc.home.blocks.size(), 100000u);
  EXPECT_EQ(doc.home.blocks.front().content, "hello");

  ExpectEmpty(Parse(std::string(10 * 1024 * 1024, '{')));
}

// The single pass over a block's members must give what looking every field up by name
// gives. The reference below does exactly that with the lenient getters; random objects with
// mixed-case, repeated, unknown and wrongly typed members are read both ways. Their types
// carry no derived defaults, so only the stacking and visibility defaults are added.
LayoutBlock ReadByLookup(const cJSON* o) {
  // Only defaults that differ from a block built in code are set here. Others, such as the font
  // size of 14, come from LayoutBlock itself.
  LayoutBlock b;
  b.align = "left";
  b.border_color = "#cccccc";
  b.header_bg = "#f5f5f5";
  b.header_color = b.cell_color = b.progress_bg = "#333333";
  b.progress_color = "#1890ff";
  // The getters must leave a field alone if the member is missing or wrongly typed, otherwise the
  // defaults above would be lost.
  ReadString(o, "type", b.type);
  ReadString(o, "render_as", b.render_as);
  ReadString(o, "id", b.id);
  ReadString(o, "title", b.title);
  ReadInt(o, "x", b.x);
  ReadInt(o, "y", b.y);
  ReadInt(o, "w", b.w);
  ReadInt(o, "h", b.h);
  ReadString(o, "src", b.src);
  ReadString(o, "bg", b.bg);
  ReadString(o, "color", b.color);
  ReadInt(o, "size", b.size);
  ReadString(o, "border", b.border);
  ReadInt(o, "border_w", b.border_w);
  ReadInt(o, "border_alpha", b.border_alpha);
  ReadInt(o, "radius", b.radius);
  ReadString(o, "content", b.content);
  ReadString(o, "placeholder", b.placeholder);
  ReadInt(o, "bold", b.bold);
  ReadInt(o, "italic", b.italic);
  ReadInt(o, "underline", b.underline);
  ReadString(o, "align", b.align);
  ReadInt(o, "bg_alpha", b.bg_alpha);
  ReadInt(o, "col_width", b.col_width);
  ReadInt(o, "row_height", b.row_height);
  ReadInt(o, "border_width", b.border_width);
  ReadString(o, "border_color", b.border_color);
  ReadString(o, "header_bg", b.header_bg);
  ReadString(o, "header_text1", b.header_text1);
  ReadString(o, "header_text2", b.header_text2);
  ReadInt(o, "header_size", b.header_size);
  ReadString(o, "header_color", b.header_color);
  ReadInt(o, "cell_size", b.cell_size);
  ReadString(o, "cell_color", b.cell_color);
  ReadInt(o, "duration", b.duration);
  ReadInt(o, "progress_width", b.progress_width);
  ReadInt(o, "progress_height", b.progress_height);
  ReadString(o, "progress_bg", b.progress_bg);
  ReadString(o, "progress_color", b.progress_color);
  ReadInt(o, "progress_radius", b.progress_radius);
  ReadInt(o, "text_gap", b.text_gap);
  ReadString(o, "option_bg", b.option_bg);
  // The first member of that name is taken whatever its type, as in the parser; if it is not an
  // array the list stays empty.
  const cJSON* options = JsonMember(o, "options");
  if (cJSON_IsArray(options)) {
    for (const cJSON* item = options->child; item; item = item->next) {
      if (cJSON_IsString(item)) b.options.push_back(item->valuestring);
    }
  }
  ReadInt(o, "selected_index", b.selected_index);
  ReadString(o, "action", b.action);
  ReadString(o, "action_url", b.action_url);
  ReadBool(o, "visible", b.visible);
  ReadInt(o, "z_index", b.z_index);
  ReadString(o, "visible_when", b.visible_when);
  // The random types belong to no family with a layer of its own, so the general default of 1000
  // is the only one needed here.
  if (b.z_index < 1) b.z_index = 1000;
  return b;
}

// The last three names match no field and test near misses such as "borderw". A new block field
// belongs in this list, in ReadByLookup and in ExpectSameBlock; otherwise the comparison does not
// cover it.
const char* const kFieldNames[] = {
    "type",
    "render_as",
    "id",
    "title",
    "x",
    "y",
    "w",
    "h",
    "src",
    "bg",
    "color",
    "size",
    "border",
    "border_w",
    "border_alpha",
    "radius",
    "content",
    "placeholder",
    "bold",
    "italic",
    "underline",
    "align",
    "bg_alpha",
    "col_width",
    "row_height",
    "border_width",
    "border_color",
    "header_bg",
    "header_text1",
    "header_text2",
    "header_size",
    "header_color",
    "cell_size",
    "cell_color",
    "duration",
    "progress_width",
    "progress_height",
    "progress_bg",
    "progress_color",
    "progress_radius",
    "text_gap",
    "option_bg",
    "options",
    "selected_index",
    "action",
    "action_url",
    "visible",
    "z_index",
    "visible_when",
    "unknown",
    "borderw",
    "z_indexx",
};

// The value is drawn without looking at the member it is for, so strings reach numeric fields and
// the other way round. Fractions, numbers beyond 32 bits, empty strings and nested values are
// among them.
std::string RandomValue(std::mt19937& rng) {
  static const char* const kValues[] = {
      "\"widget\"",
      "\"Panel\"",
      "\"a much longer text than fits in place, to leave the small buffer\"",
      "\"\"",
      "7",
      "-3",
      "12.9",
      "-0.5",
      "1e12",
      "-1e12",
      "true",
      "false",
      "null",
      "[\"p\", 1, \"q\"]",
      "[]",
      "{\"x\": 1}",
      "\"#ff0000\"",
      "0",
  };
  return kValues[rng() % (sizeof(kValues) / sizeof(kValues[0]))];
}

// About a third of the lower-case letters are raised, so "z_index" may become "Z_inDex". Digits
// and underscores stay, and the name must still match its field.
std::string RandomCase(const std::string& name, std::mt19937& rng) {
  std::string out = name;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z' && rng() % 3 == 0) c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Comparing field by field makes a failure name the member that differs.
void ExpectSameBlock(const LayoutBlock& a, const LayoutBlock& b) {
  EXPECT_EQ(a.type, b.type);
  EXPECT_EQ(a.render_as, b.render_as);
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.w, b.w);
  EXPECT_EQ(a.h, b.h);
  EXPECT_EQ(a.src, b.src);
  EXPECT_EQ(a.bg, b.bg);
  EXPECT_EQ(a.color, b.color);
  EXPECT_EQ(a.size, b.size);
  EXPECT_EQ(a.border, b.border);
  EXPECT_EQ(a.border_w, b.border_w);
  EXPECT_EQ(a.border_alpha, b.border_alpha);
  EXPECT_EQ(a.radius, b.radius);
  EXPECT_EQ(a.content, b.content);
  EXPECT_EQ(a.placeholder, b.placeholder);
  EXPECT_EQ(a.bold, b.bold);
  EXPECT_EQ(a.italic, b.italic);
  EXPECT_EQ(a.underline, b.underline);
  EXPECT_EQ(a.align, b.align);
  EXPECT_EQ(a.bg_alpha, b.bg_alpha);
  EXPECT_EQ(a.col_width, b.col_width);
  EXPECT_EQ(a.row_height, b.row_height);
  EXPECT_EQ(a.border_width, b.border_width);
  EXPECT_EQ(a.border_color, b.border_color);
  EXPECT_EQ(a.header_bg, b.header_bg);
  EXPECT_EQ(a.header_text1, b.header_text1);
  EXPECT_EQ(a.header_text2, b.header_text2);
  EXPECT_EQ(a.header_size, b.header_size);
  EXPECT_EQ(a.header_color, b.header_color);
  EXPECT_EQ(a.cell_size, b.cell_size);
  EXPECT_EQ(a.cell_color, b.cell_color);
  EXPECT_EQ(a.duration, b.duration);
  EXPECT_EQ(a.progress_width, b.progress_width);
  EXPECT_EQ(a.progress_height, b.progress_height);
  EXPECT_EQ(a.progress_bg, b.progress_bg);
  EXPECT_EQ(a.progress_color, b.progress_color);
  EXPECT_EQ(a.progress_radius, b.progress_radius);
  EXPECT_EQ(a.text_gap, b.text_gap);
  EXPECT_EQ(a.option_bg, b.option_bg);
  EXPECT_EQ(a.options, b.options);
  EXPECT_EQ(a.selected_index, b.selected_index);
  EXPECT_EQ(a.action, b.action);
  EXPECT_EQ(a.action_url, b.action_url);
  EXPECT_EQ(a.visible, b.visible);
  EXPECT_EQ(a.z_index, b.z_index);
  EXPECT_EQ(a.visible_when, b.visible_when);
}

TEST(LayoutReader, SinglePassMatchesLookupByName) {
  // The fixed seed and the plain remainder give the same objects on each platform; the standard
  // library's distributions are free to differ between implementations.
  std::mt19937 rng(20240611);
  constexpr size_t kNames = sizeof(kFieldNames) / sizeof(kFieldNames[0]);
  for (int round = 0; round < 400; ++round) {
    std::string object = "{";
    // Up to 80 members are drawn from 52 names, so long objects are bound to repeat some, which
    // exercises the rule that the first occurrence counts.
    const int members = 1 + static_cast<int>(rng() % 80);
    for (int i = 0; i < members; ++i) {
      if (i) object += ",";
      const std::string name = kFieldNames[rng() % kNames];
      object += "\"" + RandomCase(name, rng) + "\":";
      // The type and render_as stay clear of names with derived defaults of their own.
      object += (name == "type" || name == "render_as") && rng() % 2 ? "\"Widget\"" : RandomValue(rng);
    }
    object += "}";
    SCOPED_TRACE(object);
    // Both readers walk this one tree, so any difference lies in the reading and not in the
    // parsing.
    JsonDoc doc = ParseJson(object);
    ASSERT_NE(doc, nullptr);
    ExpectSameBlock(ParseLayoutBlock(doc.get(), kNoVersions, kNoServiceUrl), ReadByLookup(doc.get()));
    // One bad object is enough to find the cause, and the trace prints it in full; going on would
    // bury it under further failures.
    if (HasFailure()) return;
  }
}

}  // namespace
