#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/compose_frame.h"
#include "frame/frame_due.h"
#include "gfx/recording_surface.h"
#include "ui/text_input.h"
#include "ui/widget_state.h"

namespace {

LayoutBlock Block(const std::string& type, const std::string& id, int32_t x, int32_t y) {
  LayoutBlock block;
  block.type = type;
  block.id = id;
  block.x = x;
  block.y = y;
  block.w = 200;
  block.h = 40;
  block.bg = "#1890ff";
  block.content = "text";
  return block;
}

constexpr PointF kOffEveryTarget{700, 500};
constexpr PointF kOnTheButton{110, 120};  // the button: x 10..210, y 100..140

// One frame of a small home page (a button and a phone input; a spinner and a modal on the scan
// page) drawn at a tick; the questions then ask whether a later tick needs another.
struct Scene {
  Scene() {
    context.surface = &surface;
    session.layout.home.blocks = {Block("submit_button", "buy", 10, 100), Block("phone_input", "phone", 10, 200)};
    session.layout.scan.blocks = {Block("loading_gif", "spin", 300, 100)};
    session.layout.scan.modals["offer"] = DiscountModal{};
  }
  ~Scene() { ReleaseRenderContext(context); }

  void DrawAt(Tick now, PointF cursor = kOffEveryTarget) {
    ComposeFrame(context, session, now, cursor);
    EndFrame(context.widgets);
  }
  bool DueAt(Tick now, PointF cursor = kOffEveryTarget) const { return FrameDue(context, session, now, cursor); }

  void ShowModal(ModalPhase phase) {
    session.page = Page::kScan;
    session.layout.scan.blocks.clear();
    session.modal_visible = true;
    session.active_modal_id = "offer";
    session.modal_phase = phase;
    session.modal_phase_since = 1000;
  }

  NullSurface surface;
  RenderContext context;
  SessionState session;
};

class FrameDueTest : public ::testing::Test, public Scene {};

TEST(FrameDue, OnlyWhatChangesWhatAFrameShowsAsksForOne) {
  using Change = std::function<void(Scene&)>;
  const Change nothing = [](Scene&) {};
  const struct {
    const char* state;
    Change before_frame;  // the state the frame at 1000 is drawn in
    Change after_frame;   // what happens after it, before the question
    Tick first_due;       // 0: nothing asks for a frame, up to 100000
  } cases[] = {
      {"at rest", nothing, nothing, 0},
      {"the caret blinks every 500 ms", [](Scene& s) { FocusInput(s.context.widgets, "phone"); }, nothing, 1500},
      {"the spinner turns on every frame", [](Scene& s) { s.session.page = Page::kScan; }, nothing,
       1000 + kAnimationFrameMs},
      {"the lookup progress moves", [](Scene& s) { s.session.submit_state = SubmitState::kLookingUp; },
       [](Scene& s) { s.session.lookup_progress = 0.25f; }, 1000},
      {"the toast is shown", nothing,
       [](Scene& s) {
         s.session.toast_message = "网络错误";
         s.session.toast_message_until = 3000;
       },
       1000},
      {"the toast ends",
       [](Scene& s) {
         s.session.toast_message = "网络错误";
         s.session.toast_message_until = 3000;
       },
       nothing, 3000},
      {"the QR code expires", nothing, [](Scene& s) { s.session.qr_expired = true; }, 1000},
      {"a modal opens", [](Scene& s) { s.ShowModal(ModalPhase::kOpening); }, nothing, 1000 + kAnimationFrameMs},
      {"a modal shown stands still", [](Scene& s) { s.ShowModal(ModalPhase::kShown); }, nothing, 0},
      {"a modal fades out", [](Scene& s) { s.ShowModal(ModalPhase::kClosing); }, nothing, 1000 + kAnimationFrameMs},
      {"the pause between two modals", [](Scene& s) { s.ShowModal(ModalPhase::kSwitching); }, nothing,
       1000 + kAnimationFrameMs},
      {"a step moves the modal on", [](Scene& s) { s.ShowModal(ModalPhase::kShown); },
       [](Scene& s) { s.session.modal_phase = ModalPhase::kClosing; }, 1000},
      {"the page changes", nothing, [](Scene& s) { s.session.page = Page::kOrder; }, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    Scene scene;
    EXPECT_TRUE(scene.DueAt(1000)) << "nothing drawn yet";
    c.before_frame(scene);
    scene.DrawAt(1000);
    c.after_frame(scene);
    if (c.first_due == 0) {
      for (Tick now : {1000u, 1499u, 1500u, 3000u, 100000u}) EXPECT_FALSE(scene.DueAt(now)) << now;
      continue;
    }
    if (c.first_due > 1000) {
      EXPECT_FALSE(scene.DueAt(c.first_due - 1));
    }
    EXPECT_TRUE(scene.DueAt(c.first_due));
  }
}

TEST_F(FrameDueTest, TheToastAsksForNothingOnceItHasEnded) {
  session.toast_message = "网络错误";
  session.toast_message_until = 3000;
  DrawAt(1000);
  ASSERT_TRUE(DueAt(3000));
  DrawAt(3000);
  EXPECT_FALSE(DueAt(100000));
}

TEST_F(FrameDueTest, ThePointerRedrawsOnlyWhenItCrossesATargetOrDrags) {
  DrawAt(1000);
  const struct {
    const char* move;
    PointF to;
    bool due;
  } moves[] = {
      {"within the empty page", {650, 480}, false},
      {"onto the button", kOnTheButton, true},
      {"onto the button's edge", {10, 100}, true},
      {"onto the phone input", {100, 220}, true},
  };
  for (const auto& m : moves) {
    EXPECT_EQ(PointerChangesFrame(context, m.to), m.due) << m.move;
    EXPECT_EQ(DueAt(1000, m.to), m.due) << m.move;
  }

  DrawAt(1016, kOnTheButton);  // the hover is drawn
  EXPECT_FALSE(DueAt(1032, PointF{150, 130})) << "within the same button";
  EXPECT_TRUE(DueAt(1032, kOffEveryTarget)) << "off the button: the hover goes";

  OnMouseDown(context.widgets, 150, 130);
  EXPECT_FALSE(DueAt(1032, kOnTheButton)) << "held, the pointer has not moved";
  EXPECT_TRUE(PointerChangesFrame(context, PointF{111, 120})) << "held, every move may drag";
}

// A frame that draws the same page again does not adapt it again, and one whose inputs
// changed does.
TEST_F(FrameDueTest, TheAdaptedPageIsKeptWhileItsInputsHold) {
  session.page = Page::kOrder;
  LayoutBlock card = Block("card_content_text", "card_content_text", 10, 300);
  card.content = "卡密：{{card_content}}";
  session.layout.order.blocks = {card};
  session.order_info.details.loaded = true;
  session.order_info.details.is_card_order = true;
  session.order_info.details.card_content = "CARD-1";
  DrawAt(1000);
  const LayoutBlock* kept = context.shown.page.blocks.data();
  EXPECT_EQ(context.shown.page.blocks.at(0).content, "卡密：CARD-1");

  DrawAt(1500);
  EXPECT_EQ(context.shown.page.blocks.data(), kept) << "the same page, not a new copy";

  session.order_info.details.card_content = "CARD-2";  // handed over by order_info
  DrawAt(2000);
  EXPECT_EQ(context.shown.page.blocks.at(0).content, "卡密：CARD-2");

  session.phone = "13800000000";  // a flow change
  DrawAt(2500);
  EXPECT_EQ(context.shown.flow.phone, "13800000000");
}

}  // namespace
