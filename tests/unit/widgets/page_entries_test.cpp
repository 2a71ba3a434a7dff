// What the purchase reads of the home page's widgets: the phone field's text and the first
// dropdown's option, each found by the block drawn as one.

#include <gtest/gtest.h>

#include "widgets/page_entries.h"

namespace {

LayoutBlock Block(const char* type, const char* id) {
  LayoutBlock block;
  block.type = type;
  block.id = id;
  return block;
}

TEST(PageEntries, ThePhoneFieldAndTheFirstDropdownAreRead) {
  LayoutPage page;
  page.blocks = {Block("text", "phone_hint"), Block("input", "code"), Block("input", "phone"),
                 Block("dropdown", "edition"), Block("select_dropdown", "region")};
  WidgetState widgets;
  widgets.inputs["phone_hint"].text = "111";  // a text, not a field
  widgets.inputs["code"].text = "222";        // a field, not the phone's
  widgets.inputs["phone"].text = "13800138000";
  widgets.dropdowns["edition"].selected = 2;
  widgets.dropdowns["region"].selected = 1;

  const PageEntries entries = EntriesOf(widgets, page);
  EXPECT_EQ(entries.phone, "13800138000");
  EXPECT_EQ(entries.chosen_option, 2);
}

TEST(PageEntries, APageWithoutTheWidgetsHasNoEntries) {
  LayoutPage page;
  page.blocks = {Block("text", "phone"), Block("button", "dropdown")};
  WidgetState widgets;
  widgets.inputs["phone"].text = "13800138000";
  widgets.dropdowns["dropdown"].selected = 3;

  const PageEntries entries = EntriesOf(widgets, page);
  EXPECT_EQ(entries.phone, "");
  EXPECT_EQ(entries.chosen_option, std::nullopt);
}

TEST(PageEntries, AFieldWithoutAnIdIsNamedByItsType) {
  LayoutPage page;
  page.blocks = {Block("phone_input", ""), Block("dropdown", "")};
  WidgetState widgets;
  widgets.inputs["phone_input"].text = "13912345678";

  const PageEntries entries = EntriesOf(widgets, page);
  EXPECT_EQ(entries.phone, "13912345678");
  EXPECT_EQ(entries.chosen_option, 0);  // a dropdown never opened shows its first option
}

}  // namespace
