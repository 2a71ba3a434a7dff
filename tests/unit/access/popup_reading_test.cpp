// A reader exploring an open list's own popup window finds the list's rows there: their names,
// the chosen one selected, each where the popup draws it counted from the popup's own origin,
// and a default action that chooses the row.

#include "access/popup_reading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "access/reader_actions.h"
#include "access/reader_geometry.h"
#include "fakes/fake_popup_host.h"
#include "gfx/colors.h"
#include "purchase/flow_fixture.h"
#include "session/purchase_paths.h"
#include "widgets/dropdown.h"

namespace flow_test {
namespace {

class PopupReadingTest : public FlowTest {
 protected:
  // The default home page's version dropdown (100, 50, 200 x 30) with twelve options: its list
  // shows ten rows and scrolls.
  void SetUp() override {
    FlowTest::SetUp();
    context.popups = &host;
    for (int i = 0; i < 12; ++i) session.layout.home.blocks[0].options.push_back("V" + std::to_string(i));
  }

  // The list open on option 3, scrolled by two.
  void OpenScrolled() {
    DrawFrame();
    SetDropdownSelected(widgets, "version", 3);
    SetDropdownOpen(widgets, "version", true);
    DrawFrame();
    widgets.dropdown_popups.at("version").scroll_top = 2;
    DrawFrame();
  }

  // The objects under the combo box, in order.
  std::vector<AccessibleObject> RowsUnder(int32_t combo) const {
    std::vector<AccessibleObject> rows;
    for (const AccessibleObject& object : context.hits.accessible_tree.objects) {
      if (object.parent == combo) rows.push_back(object);
    }
    return rows;
  }

  FakePopupHost host;
};

TEST_F(PopupReadingTest, ShowsTheListsRowsWhereThePopupDrawsThem) {
  OpenScrolled();
  const std::optional<PopupReading> list = PopupReadingOf(ui, "version");
  ASSERT_TRUE(list);
  const AccessibleObject& combo = context.hits.accessible_tree.objects.at(static_cast<size_t>(list->combo));
  EXPECT_EQ(combo.role, AccessRole::kComboBox);
  // The popup's client area begins where the frame placed the popup: below the box.
  const PopupPlacement& placed = host.popups.at("version").placement;
  EXPECT_EQ(list->origin, (PointF{100, 80}));
  EXPECT_EQ(list->origin, (PointF{static_cast<float>(placed.left), static_cast<float>(placed.top)}));

  const std::vector<AccessibleObject> rows = RowsUnder(list->combo);
  ASSERT_EQ(rows.size(), 12u);
  // What the popup drew: one text per visible row, and the chosen row's fill.
  std::vector<DrawCommand> texts;
  std::vector<DrawCommand> chosen_fills;
  for (const DrawCommand& command : host.Commands("version")) {
    if (command.kind == DrawKind::kText) texts.push_back(command);
    if (command.kind == DrawKind::kFillRect && command.color == ParseHexColor("#e6f7ff", 100)) {
      chosen_fills.push_back(command);
    }
  }
  ASSERT_EQ(texts.size(), 10u);
  ASSERT_EQ(chosen_fills.size(), 1u);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const AccessibleObject& row = rows[i];
    EXPECT_EQ(row.role, AccessRole::kListItem);
    EXPECT_EQ(row.name, "V" + std::to_string(i));
    EXPECT_EQ(row.option, static_cast<int32_t>(i));
    EXPECT_EQ((row.states & kAccessSelected) != 0, i == 3);
    EXPECT_EQ((row.states & kAccessOffscreen) != 0, i < 2) << "scrolled out of the popup's view";
    if (i < 2) continue;
    const PixelRect in_popup = PixelsInView(row.rect, list->origin, 96);
    const DrawCommand& text = texts[i - 2];
    EXPECT_EQ(text.text, row.name);
    EXPECT_EQ(in_popup, (PixelRect{0, static_cast<int32_t>(text.rect.top), 200,
                                   static_cast<int32_t>(text.rect.bottom)}));
    EXPECT_EQ(in_popup.top, 6 + 30 * static_cast<int32_t>(i - 2));
  }
  EXPECT_EQ(PixelsInView(rows[3].rect, list->origin, 96),
            (PixelRect{0, static_cast<int32_t>(chosen_fills[0].rect.top), 200,
                       static_cast<int32_t>(chosen_fills[0].rect.bottom)}));

  // At 144 dpi, in the popup's pixels: the chosen row is the second shown, 36 to 66 DIPs down.
  EXPECT_EQ(PixelsInView(rows[3].rect, list->origin, 144), (PixelRect{0, 54, 300, 99}));
  EXPECT_EQ(PixelsInView(rows[11].rect, list->origin, 192), (PixelRect{0, 552, 400, 612}));
  // A point of the popup's pixels reaches that row again.
  const PointF at = DipsInView(150, 76, list->origin, 144);
  EXPECT_TRUE(RectContains(rows[3].rect, at.x, at.y));
  EXPECT_FALSE(RectContains(rows[2].rect, at.x, at.y));
}

TEST_F(PopupReadingTest, ARowsDefaultActionChoosesItAndTheListGoes) {
  OpenScrolled();
  const std::optional<PopupReading> list = PopupReadingOf(ui, "version");
  ASSERT_TRUE(list);
  int32_t v5 = -1;
  const std::vector<AccessibleObject>& objects = context.hits.accessible_tree.objects;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i].parent == list->combo && objects[i].name == "V5") v5 = static_cast<int32_t>(i);
  }
  ASSERT_GE(v5, 0);
  EXPECT_TRUE(DoDefaultAction(ui, v5, clock_now));
  EXPECT_EQ(DropdownSelected(widgets, "version"), 5);
  DrawFrame();
  EXPECT_FALSE(PopupReadingOf(ui, "version")) << "a closed list shows nothing";
  EXPECT_FALSE(host.popups.at("version").visible);
}

TEST_F(PopupReadingTest, NothingForAnotherListOrAnotherPage) {
  DrawFrame();
  EXPECT_FALSE(PopupReadingOf(ui, "version")) << "not open yet";
  OpenScrolled();
  EXPECT_FALSE(PopupReadingOf(ui, "other"));
  EXPECT_FALSE(PopupReadingOf(ui, ""));
  ReachPage(session, Page::kScan);  // before a frame shows that page
  EXPECT_FALSE(PopupReadingOf(ui, "version"));
}

}  // namespace
}  // namespace flow_test
