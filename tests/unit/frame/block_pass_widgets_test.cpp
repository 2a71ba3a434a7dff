#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_popup_host.h"
#include "frame/block_pass.h"
#include "gfx/recording_surface.h"
#include "widgets/dropdown.h"
#include "widgets/text_input.h"
#include "widgets/widget_state.h"

namespace {

LayoutBlock Widget(const std::string& type, const std::string& id, int32_t y, int32_t z_index = 0) {
  LayoutBlock block;
  block.type = type;
  block.id = id;
  block.x = 10;
  block.y = y;
  block.w = 200;
  block.h = 40;
  block.z_index = z_index;
  block.options = {"a", "b"};
  return block;
}

// The input and dropdown blocks of a page drawn by the block pass, with the popup lists going
// to a fake host.
class FrameWidgets : public ::testing::Test {
 protected:
  FrameWidgets() {
    context.surface = &surface;
    context.popups = &host;
  }
  ~FrameWidgets() override { ReleaseRenderContext(context); }

  void Draw(const std::vector<LayoutBlock>& blocks, Tick now = 1000) {
    page.page = Page::kHome;
    page.blocks = ResolvePage(blocks, Page::kHome, false);
    SetDrawingOrder(page);
    surface.ClearCommands();
    DrawPageBlocks(context, session, page, FrameInputs{now, cursor});
  }

  RecordingSurface surface;
  FakePopupHost host;
  RenderContext context;
  SessionState session;
  FramePage page;
  PointF cursor{-100, -100};
};

TEST_F(FrameWidgets, InputsAndDropdownsDrawThroughTheirWidgets) {
  LayoutBlock input = Widget("输入框", "phone", 20);
  input.placeholder = "phone";
  LayoutBlock dropdown = Widget("dropdown", "version", 80);
  Draw({input, dropdown});
  std::vector<std::string> texts;
  for (const DrawCommand& command : surface.CommandsOfKind(DrawKind::kText)) texts.push_back(command.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"phone", "a"}));
  EXPECT_EQ(surface.CommandsOfKind(DrawKind::kFillPath).size(), 1u);  // the arrow
  EXPECT_EQ(context.widgets.inputs.count("phone"), 1u);
  EXPECT_EQ(context.widgets.dropdowns.count("version"), 1u);
  EXPECT_EQ(surface.open_scopes(), 0u);

  // The cursor of the frame gives the hover.
  cursor = PointF{20, 90};
  Draw({input, dropdown});
  EXPECT_TRUE(context.widgets.dropdowns.at("version").hover);
  EXPECT_FALSE(context.widgets.inputs.at("phone").hover);
}

TEST_F(FrameWidgets, TheFrameTickBlinksTheCaret) {
  FocusInput(context.widgets, "phone");
  Draw({Widget("phone_input", "phone", 20)}, 1000);
  EXPECT_EQ(surface.CommandsOfKind(DrawKind::kLine).size(), 1u);
  Draw({Widget("phone_input", "phone", 20)}, 1500);
  EXPECT_TRUE(surface.CommandsOfKind(DrawKind::kLine).empty());
}

TEST_F(FrameWidgets, PopupListsAreKeptUpToDateInDrawingOrder) {
  SetDropdownOpen(context.widgets, "late", true);
  SetDropdownOpen(context.widgets, "early", true);
  context.dpi = 120;
  Draw({Widget("dropdown", "late", 100, 2), Widget("text", "", 0, 9),
        Widget("select_dropdown", "early", 20, 1), Widget("dropdown", "closed", 200, 0)});
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"hide closed", "ensure early", "place early", "begin early",
                                      "end early", "ensure late", "place late", "begin late", "end late"}));
  EXPECT_EQ(host.popups.at("late").placement.top, 140);
  EXPECT_EQ(host.popups.at("late").placement.dpi, 120);
  EXPECT_EQ(host.Commands("early").size(), 5u);  // clear, background, selected row, two texts
}

TEST_F(FrameWidgets, WithoutPopupHostNoListIsShown) {
  context.popups = nullptr;
  SetDropdownOpen(context.widgets, "version", true);
  Draw({Widget("dropdown", "version", 20)});
  EXPECT_EQ(surface.CommandsOfKind(DrawKind::kFillPath).size(), 1u);
  EXPECT_TRUE(context.widgets.dropdown_popups.empty());
  for (const AccessibleObject& object : context.hits.accessible_tree.objects) {
    EXPECT_NE(object.role, AccessRole::kListItem) << "a list that is not drawn has no rows to read";
  }
}

// The page changed while a list was open (the scan page came during the lookup): a frame that
// no longer draws the dropdown closes it and hides its popup; other lists are left alone.
TEST_F(FrameWidgets, AListWhoseBlockIsNotDrawnCloses) {
  SetDropdownOpen(context.widgets, "version", true);
  SetDropdownOpen(context.widgets, "channel", true);
  Draw({Widget("dropdown", "version", 20), Widget("dropdown", "channel", 80)});
  ASSERT_TRUE(host.popups["version"].visible);

  Draw({Widget("dropdown", "channel", 80), Widget("text", "hint", 140)});
  EXPECT_FALSE(IsDropdownOpen(context.widgets, "version"));
  EXPECT_FALSE(host.popups["version"].visible);
  EXPECT_TRUE(IsDropdownOpen(context.widgets, "channel"));
  EXPECT_TRUE(host.popups["channel"].visible);

  // Back on the page, the list stays closed until it is opened again.
  Draw({Widget("dropdown", "version", 20)});
  EXPECT_FALSE(host.popups["version"].visible);
}

// The rows of an open list are read where the popup shows them in the same frame: the rows
// scrolled out of its ten are off screen, and the first one shown lies right under the box.
TEST_F(FrameWidgets, AListsRowsAreReadWhereItsPopupShowsThemInThatFrame) {
  const struct {
    const char* id;
    int32_t wheel;        // wheel units given before the frame; 0: the frame that opens the list
    int32_t first_shown;  // the option in the first row
  } cases[] = {
      {"just-opened", 0, 0},
      {"one-notch-down", -120, 3},  // three options a notch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    LayoutBlock list = Widget("dropdown", c.id, 20);
    list.options.clear();
    for (int i = 0; i < 14; ++i) list.options.push_back("v" + std::to_string(i));
    SetDropdownOpen(context.widgets, c.id, true);
    if (c.wheel != 0) {
      Draw({list});
      AddWheel(context.widgets, c.wheel);
    }
    Draw({list});
    ASSERT_EQ(context.widgets.dropdown_popups.at(c.id).scroll_top, c.first_shown);
    std::vector<int32_t> shown;
    for (const AccessibleObject& row : context.hits.accessible_tree.objects) {
      if (row.role != AccessRole::kListItem) continue;
      if (!(row.states & kAccessOffscreen)) shown.push_back(row.option);
      if (row.option == c.first_shown) {
        EXPECT_EQ(row.rect.top, 20 + 40 + 6) << "under the box and its band";
      }
    }
    std::vector<int32_t> expected;
    for (int32_t option = c.first_shown; option < c.first_shown + 10; ++option) expected.push_back(option);
    EXPECT_EQ(shown, expected);
  }
}

}  // namespace
