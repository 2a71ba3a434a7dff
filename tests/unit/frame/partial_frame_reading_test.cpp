// What a screen reader reads after a frame that draws only a part of the window: the same tree,
// targets and events as a whole frame drawn at that moment would give.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "access/reader_events.h"
#include "fakes/fake_popup_host.h"
#include "frame/compose_frame.h"
#include "gfx/recording_surface.h"
#include "purchase/flow_fixture.h"
#include "widgets/dropdown.h"
#include "widgets/text_input.h"

namespace {

using flow_test::Block;

constexpr PointF kPointerAway{700, 500};
constexpr Tick kFirstFrame = 1000;
constexpr Tick kToastEnds = 3000;

// A home page with a buy button, the phone field and a version list of 12 options (10 rows
// shown, so it scrolls), drawn as the window draws it, with the reader told after each frame.
struct Scene {
  Scene() {
    context.surface = &surface;
    context.popups = &popups;
    context.order_info = &order_info;
    LayoutBlock buy = Block("submit_button", "buy", 10, 100, 200, 40);
    buy.content = "立即购买";
    LayoutBlock versions = Block("version_dropdown", "versions", 300, 100, 200, 40);
    for (int i = 1; i <= 12; ++i) versions.options.push_back("版本 " + std::to_string(i));
    session.layout.home.blocks = {buy, Block("phone_input", "phone", 10, 200, 200, 40), versions};
  }
  ~Scene() { ReleaseRenderContext(context); }

  // One frame at `now` for a paint of `asked`, planned as the window plans it; the events that
  // follow it.
  std::vector<ReaderEvent> FrameAt(Tick now, const FrameRegion& asked) {
    const FrameRegion region = PlanFrame(context, session, now, kPointerAway, asked);
    planned = region;
    before = told.tree;
    ComposeFrame(context, session, now, kPointerAway, region);
    EndFrame(context.widgets);
    FramePresented(context, FramePresentation::kShown);
    return ReaderEventsAfterFrame(told, context.hits);
  }

  NullSurface surface;
  FakePopupHost popups;
  OrderInfoSlot order_info;
  RenderContext context;
  SessionState session;
  ToldReading told;
  FrameRegion planned;
  AccessibleTree before;  // what the reader was told before the last frame
};

// Each event as "kind name": the object of a hide as it was, the others as they are.
std::vector<std::string> Told(const Scene& scene, const std::vector<ReaderEvent>& events) {
  static const char* const kKinds[] = {"focus", "value", "name", "state", "show", "hide", "alert"};
  std::vector<std::string> told;
  for (const ReaderEvent& event : events) {
    const AccessibleTree& tree =
        event.kind == ReaderEventKind::kHide ? scene.before : scene.context.hits.accessible_tree;
    const int32_t index = ObjectWithId(tree, event.object);
    const std::string name = event.object == kWindowReaderId ? "(window)"
                             : index < 0                     ? "(no such object)"
                                                             : tree.objects[static_cast<size_t>(index)].name;
    told.push_back(std::string(kKinds[static_cast<int>(event.kind)]) + " " + name);
  }
  return told;
}

void ExpectSameTargets(const std::vector<ClickTarget>& partial, const std::vector<ClickTarget>& whole) {
  ASSERT_EQ(partial.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(partial[i].rect, whole[i].rect) << i;
    EXPECT_EQ(partial[i].action, whole[i].action) << i;
    EXPECT_EQ(partial[i].payload, whole[i].payload) << i;
  }
}

TEST(PartialFrameReading, APartialFrameTellsTheReaderWhatAWholeFrameWouldTell) {
  using Change = std::function<void(Scene&)>;
  const Change nothing = [](Scene&) {};
  const Change toast = [](Scene& s) {
    s.session.toast_message = "卡密已复制";
    s.session.toast_message_until = kToastEnds;
  };
  const Change focus_phone = [](Scene& s) { FocusInput(s.context.widgets, "phone"); };
  const Change open_list = [](Scene& s) { SetDropdownOpen(s.context.widgets, "versions", true); };
  constexpr FrameRegion kNothingAsked{};
  constexpr FrameRegion kPhoneField{false, {10, 200, 210, 240}};
  constexpr FrameRegion kExposedCorner{false, {0, 500, 40, 540}};
  const struct {
    const char* what;
    Change before;      // the state the whole frame at kFirstFrame is drawn in
    Change change;      // what happens after it
    Tick at;            // the partial frame
    FrameRegion asked;  // what the platform asks besides what is due
    std::vector<std::string> told;
  } cases[] = {
      {"the toast ends, and only its box is drawn",
       toast,
       nothing,
       kToastEnds,
       kNothingAsked,
       {"hide 卡密已复制"}},
      {"the toast ends over an open list",
       [&](Scene& s) {
         toast(s);
         open_list(s);
       },
       nothing,
       kToastEnds,
       kNothingAsked,
       {"hide 卡密已复制"}},
      {"the caret blinks and nothing else moves", focus_phone, nothing, 1500, kNothingAsked, {}},
      {"digits typed, and only the field is drawn",
       focus_phone,
       [](Scene& s) {
         for (char digit : std::string("138")) OnChar(s.context.widgets, static_cast<uint32_t>(digit));
       },
       1016,
       kPhoneField,
       {"value 手机号"}},
      {"the open list scrolled by the wheel, and only a corner is drawn",
       open_list,
       [](Scene& s) { AddWheel(s.context.widgets, -120); },
       1016,
       kExposedCorner,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene partial;
    Scene whole;
    for (Scene* scene : {&partial, &whole}) {
      c.before(*scene);
      scene->FrameAt(kFirstFrame, kWholeWindow);
      c.change(*scene);
    }
    const std::vector<ReaderEvent> partial_events = partial.FrameAt(c.at, c.asked);
    ASSERT_FALSE(partial.planned.whole) << "the case must draw a part";
    const std::vector<ReaderEvent> whole_events = whole.FrameAt(c.at, kWholeWindow);

    EXPECT_EQ(Told(partial, partial_events), c.told);
    EXPECT_EQ(Told(whole, whole_events), c.told);
    EXPECT_TRUE(partial.context.hits.accessible_tree == whole.context.hits.accessible_tree)
        << "the tree a whole frame records";
    ExpectSameTargets(partial.context.hits.targets, whole.context.hits.targets);
  }
}

// The alert of the toast is gone from the tree after the partial frame at its end, and the next
// frames, partial or whole, say nothing more about it.
TEST(PartialFrameReading, TheEndOfAToastHidesItsAlertOnce) {
  Scene scene;
  scene.session.toast_message = "卡密已复制";
  scene.session.toast_message_until = kToastEnds;
  scene.FrameAt(kFirstFrame, kWholeWindow);
  const auto alerts = [&] {
    int count = 0;
    for (const AccessibleObject& object : scene.context.hits.accessible_tree.objects) {
      count += object.role == AccessRole::kAlert ? 1 : 0;
    }
    return count;
  };
  ASSERT_EQ(alerts(), 1);

  EXPECT_EQ(Told(scene, scene.FrameAt(kToastEnds, FrameRegion{})),
            std::vector<std::string>{"hide 卡密已复制"});
  EXPECT_FALSE(scene.planned.whole);
  EXPECT_EQ(alerts(), 0);
  EXPECT_TRUE(Told(scene, scene.FrameAt(kToastEnds + 16, FrameRegion{false, {0, 0, 40, 40}})).empty());
  EXPECT_TRUE(Told(scene, scene.FrameAt(kToastEnds + 32, kWholeWindow)).empty());
}

}  // namespace
