// Keys on the home page as a buyer with a keyboard uses them: each key acts on the frame drawn
// just before it, as a click does.

#include "purchase/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_popup_host.h"
#include "flow_fixture.h"
#include "gfx/colors.h"
#include "session/purchase_paths.h"
#include "widgets/dropdown.h"
#include "widgets/text_input.h"

namespace flow_test {
namespace {

struct Key {
  uint32_t code;
  bool shift = false;
};
const Key kTab{kKeyTab};
const Key kBackTab{kKeyTab, true};
const Key kEnter{kKeyReturn};
const Key kEscape{kKeyEscape};
const Key kUp{kKeyUp};
const Key kDown{kKeyDown};
const Key kSpace{kKeySpace};

class UiKeyboard : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    context.popups = &host;
    // The default home page (version dropdown at 100,50; phone input; submit button) and a
    // second input listed last but drawn first.
    session.layout.home.blocks[0].options = {"月卡", "季卡", "年卡"};
    LayoutBlock code = session.layout.home.blocks[1];
    code.id = "code";
    code.y = 150;
    code.z_index = -1;
    session.layout.home.blocks.push_back(code);
    Reply("check_order", LookupReply(false));
    hold_tasks = true;
  }

  void Press(const Key& key) {
    DrawFrame();
    HandleKey(ui, key.code, false, key.shift, clock_now);
  }
  void Press(const std::vector<Key>& keys) {
    for (const Key& key : keys) Press(key);
    DrawFrame();
  }
  // Where the keyboard focus is: an input's name, "dropdown:" and a dropdown's id, "submit" for
  // the submit button, "target" for another target, or "".
  std::string Focus() const {
    if (!widgets.focused_input.empty()) return widgets.focused_input;
    if (!widgets.focused_dropdown.empty()) return "dropdown:" + widgets.focused_dropdown;
    if (widgets.focused_target.set) {
      return widgets.focused_target.action == ClickAction::kSubmit ? "submit" : "target";
    }
    return "";
  }
  void ClearFocus() {
    BlurAllInputs(widgets);
    widgets.focused_dropdown.clear();
    widgets.focused_target = {};
  }

  FakePopupHost host;
};

TEST_F(UiKeyboard, TabMovesTheFocusInDrawingOrderAroundTheEnd) {
  const struct {
    std::vector<Key> keys;
    const char* focus;
  } cases[] = {
      {{}, ""},
      {{kTab}, "code"},  // drawn first
      {{kTab, kTab}, "dropdown:version"},
      {{kTab, kTab, kTab}, "phone"},
      {{kTab, kTab, kTab, kTab}, "submit"},
      {{kTab, kTab, kTab, kTab, kTab}, "code"},  // around the end
      {{kBackTab}, "submit"},                    // from no focus: the last
      {{kBackTab, kBackTab}, "phone"},
      {{kTab, kBackTab}, "submit"},  // back around the start
  };
  for (const auto& c : cases) {
    ClearFocus();
    Press(c.keys);
    EXPECT_EQ(Focus(), c.focus) << c.keys.size() << " keys";
  }

  // A click takes the keyboard focus from the dropdown or the button; the field clicked gets it.
  for (int tabs : {2, 4}) {
    ClearFocus();
    Press(std::vector<Key>(static_cast<size_t>(tabs), kTab));
    ASSERT_NE(Focus(), "");
    Click(150, 120);
    EXPECT_EQ(Focus(), "phone") << tabs << " tabs";
  }
}

TEST_F(UiKeyboard, TheFocusedDropdownIsOutlined) {
  Press({kTab, kTab});
  bool outlined = false;
  for (const DrawCommand& command : surface.CommandsOfKind(DrawKind::kStrokeRect)) {
    if (command.rect == RectF{100, 50, 300, 80}) {
      outlined = true;
      EXPECT_EQ(command.color, ParseHexColor("#1890ff", 100));
      EXPECT_EQ(command.stroke_width, 2);
    }
  }
  EXPECT_TRUE(outlined);
}

TEST_F(UiKeyboard, EnterSubmitsOnceWhenTheFrameDrewASubmitButton) {
  DrawFrame();  // the field's state comes with its first frame
  FocusInput(widgets, "phone");
  for (char digit : std::string("13800138000")) OnChar(widgets, static_cast<uint32_t>(digit));
  Press({kEnter, kEnter, kEnter});
  EXPECT_EQ(session.submit_state(), SubmitState::kLookingUp);
  RunHeldTasks();
  EXPECT_EQ(Count("check_order"), 1);
  EXPECT_EQ(LastParam("check_order", "phone"), "13800138000");

  // Without a submit button on the page, Enter submits nothing.
  ReachSubmit(session, SubmitState::kIdle);
  clock_now += 10000;
  session.layout.home.blocks.erase(session.layout.home.blocks.begin() + 2);
  Press({kEnter});
  EXPECT_EQ(session.submit_state(), SubmitState::kIdle);
  RunHeldTasks();
  EXPECT_EQ(Count("check_order"), 1);
}

TEST_F(UiKeyboard, KeysInAnOpenList) {
  const struct {
    std::vector<Key> keys;  // after Tab, Tab: the dropdown has the focus
    bool open;
    int32_t selected;
  } cases[] = {
      {{kSpace}, true, 0},
      {{kDown}, true, 0},  // opens; the highlight starts at the selection
      {{kDown, kDown, kEnter}, false, 1},
      {{kDown, kDown, kDown, kDown, kDown, kEnter}, false, 2},  // stays on the last option
      {{kDown, kUp, kUp, kEnter}, false, 0},                    // and on the first
      {{kDown, kDown, kDown, kEscape}, false, 0},               // Escape chooses nothing
      {{kSpace, kEnter}, false, 0},                             // nothing highlighted: kept
      {{kDown, kDown, kTab}, false, 0},                         // Tab closes and moves on
  };
  for (const auto& c : cases) {
    widgets.dropdowns.clear();
    widgets.dropdown_popups.clear();
    BlurAllInputs(widgets);
    widgets.focused_dropdown.clear();
    Press({kTab, kTab});
    Press(c.keys);
    SCOPED_TRACE(testing::Message() << c.keys.size() << " keys");
    EXPECT_EQ(IsDropdownOpen(widgets, "version"), c.open);
    EXPECT_EQ(DropdownSelected(widgets, "version"), c.selected);
    EXPECT_EQ(host.popups["version"].visible, c.open);
  }
  EXPECT_EQ(Focus(), "phone");  // the last case's Tab
  EXPECT_EQ(Count("check_order"), 0);  // Enter in a list never submits
}

TEST_F(UiKeyboard, KeysActOnlyOnThePageAsDrawn) {
  // The scan page's back button takes the focus, and Enter presses it as a click would: back
  // home, with nothing submitted.
  ReachPage(session, Page::kScan);
  Press(kTab);
  EXPECT_EQ(Focus(), "target");
  Press(kEnter);
  EXPECT_EQ(session.page(), Page::kHome);
  EXPECT_EQ(session.submit_state(), SubmitState::kIdle);

  // The page changed and no frame has shown it yet: no key acts.
  DrawFrame();
  ClearFocus();
  ReachPage(session, Page::kScan);
  HandleKey(ui, kKeyTab, false, false, clock_now);
  EXPECT_EQ(Focus(), "");
}

TEST_F(UiKeyboard, OtherKeysGoToTheFocusedInput) {
  DrawFrame();
  FocusInput(widgets, "phone");
  for (char digit : std::string("123")) OnChar(widgets, static_cast<uint32_t>(digit));
  Press(Key{kKeyBackspace});
  EXPECT_EQ(InputText(widgets, "phone"), "12");
  HandleKey(ui, 'A', true, false, clock_now);  // Ctrl+A
  EXPECT_EQ(widgets.inputs["phone"].sel_end, 2);
}

// The phone number typed on the home page is edited only where the buyer sees it: keys, typed
// characters and the double click reach the focused field only while the last frame drew it on
// the page shown, with no discount modal over it.
TEST_F(UiKeyboard, OnlyAFieldOnScreenTakesKeys) {
  const struct {
    const char* name;
    Page page;
    bool scan_field;   // the scan page has a field of the same name
    bool hidden;       // the field's block is not visible
    bool modal;        // a discount modal is on screen
    bool stale_frame;  // the page changed after the last frame
    bool edits;
  } cases[] = {
      {"the home page", Page::kHome, false, false, false, false, true},
      {"the scan page", Page::kScan, false, false, false, false, false},
      {"the order page", Page::kOrder, false, false, false, false, false},
      {"a hidden field", Page::kHome, false, true, false, false, false},
      {"a page not yet drawn", Page::kScan, false, false, false, true, false},
      {"a field of the scan page", Page::kScan, true, false, false, false, true},
      {"a field under the modal", Page::kScan, true, false, true, false, false},
  };
  const LayoutBlock field = session.layout.home.blocks[1];  // "phone"
  const std::vector<LayoutBlock> home = session.layout.home.blocks;
  const std::vector<LayoutBlock> scan = session.layout.scan.blocks;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session.layout.home.blocks = home;
    session.layout.home.blocks[1].visible = !c.hidden;
    session.layout.scan.blocks = scan;
    if (c.scan_field) session.layout.scan.blocks.push_back(field);
    InputState& phone = widgets.inputs["phone"];
    phone.text = "13800138000";
    phone.caret = 11;
    phone.sel_start = phone.sel_end = -1;
    FocusInput(widgets, "phone");
    ReachPage(session, c.stale_frame ? Page::kHome : c.page);
    DrawFrame();
    ReachPage(session, c.page);
    if (c.modal) ReachPurchase(session, c.page, OrderPhase::kNone, ModalPhase::kShown);

    HandleKey(ui, kKeyBackspace, false, false, clock_now);
    HandleKey(ui, kKeyBackspace, false, false, clock_now);
    HandleChar(ui, '7');
    EXPECT_EQ(InputText(widgets, "phone"), c.edits ? "1380013807" : "13800138000");
    HandleDoubleClick(ui);
    EXPECT_EQ(HasSelection(widgets.inputs["phone"]), c.edits);
    HandleKey(ui, 'X', true, false, clock_now);  // Ctrl+X
    EXPECT_EQ(InputText(widgets, "phone"), c.edits ? "" : "13800138000");
  }
}

}  // namespace
}  // namespace flow_test
