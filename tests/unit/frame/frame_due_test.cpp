#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fakes/delivered_details.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_pictures.h"
#include "fakes/fake_transport.h"
#include "frame/compose_frame.h"
#include "frame/frame_due.h"
#include "gfx/recording_surface.h"
#include "images/image_store.h"
#include "images/remote_pictures.h"
#include "images/runtime_pictures.h"
#include "session/purchase_paths.h"
#include "widgets/text_input.h"
#include "widgets/widget_state.h"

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
    context.order_info = &order_info;
    LayoutBlock bar = Block("progress", "bar", 10, 300);
    bar.content.clear();
    session.layout.home.blocks = {Block("submit_button", "buy", 10, 100), Block("phone_input", "phone", 10, 200),
                                  bar};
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
    ReachPurchase(session, Page::kScan, OrderPhase::kNone, phase);
    session.layout.scan.blocks.clear();
    session.active_modal_id = "offer";
    session.modal_phase_since = 1000;
  }

  NullSurface surface;
  OrderInfoSlot order_info;
  RenderContext context;
  SessionState session;
};

class FrameDueTest : public ::testing::Test, public Scene {};

void ExpectRegion(const FrameRegion& actual, const FrameRegion& expected) {
  EXPECT_EQ(actual.whole, expected.whole);
  if (expected.whole) return;
  EXPECT_NEAR(actual.area.left, expected.area.left, 1e-3);
  EXPECT_NEAR(actual.area.top, expected.area.top, 1e-3);
  EXPECT_NEAR(actual.area.right, expected.area.right, 1e-3);
  EXPECT_NEAR(actual.area.bottom, expected.area.bottom, 1e-3);
}

constexpr FrameRegion kWhole{true, {}};
// The caret of the empty phone field, centred: x 110, y 208..232, grown by the margin of 2.
constexpr FrameRegion kCaretBox{false, {108, 206, 112, 234}};
// The spinner's ring in the 200 x 40 box at (300, 100): centre (400, 120), radius 16, stroke
// 2.88, grown by the margin of 2.
constexpr FrameRegion kSpinnerSquare{false, {380.56f, 100.56f, 419.44f, 139.44f}};
// The progress bar: 300 x 6 centred in the 200 x 40 box at (10, 300), grown by 2.
constexpr FrameRegion kProgressBar{false, {-42, 315, 262, 325}};
// "网络错误" measures 60 x 18: the toast box is 120 x 42 around (442, 460), grown by 2.
constexpr FrameRegion kToastBox{false, {380, 437, 504, 483}};

TEST(FrameDue, OnlyWhatChangesWhatAFrameShowsAsksForOneAndOnlyWhereItChanged) {
  using Change = std::function<void(Scene&)>;
  const Change nothing = [](Scene&) {};
  const struct {
    const char* state;
    Change before_frame;  // the state the frame at 1000 is drawn in
    Change after_frame;   // what happens after it, before the question
    Tick first_due;       // 0: nothing asks for a frame, up to 100000
    FrameRegion region;   // what the frame at first_due draws
  } cases[] = {
      {"at rest", nothing, nothing, 0, {}},
      {"the caret blinks every 500 ms", [](Scene& s) { FocusInput(s.context.widgets, "phone"); }, nothing, 1500,
       kCaretBox},
      {"the spinner turns 30 times a second", [](Scene& s) { ReachPage(s.session, Page::kScan); }, nothing, 1023,
       kSpinnerSquare},
      {"the lookup progress moves", [](Scene& s) { ReachSubmit(s.session, SubmitState::kLookingUp); },
       [](Scene& s) { s.session.lookup_progress = 0.25f; }, 1000, kProgressBar},
      {"the toast is shown", nothing,
       [](Scene& s) {
         s.session.toast_message = "网络错误";
         s.session.toast_message_until = 3000;
       },
       1000, kWhole},
      {"the toast ends",
       [](Scene& s) {
         s.session.toast_message = "网络错误";
         s.session.toast_message_until = 3000;
       },
       nothing, 3000, kToastBox},
      {"the QR code expires", [](Scene& s) { ReachPurchase(s.session, Page::kScan, OrderPhase::kShown); },
       [](Scene& s) { ReachPurchase(s.session, Page::kScan, OrderPhase::kExpired); }, 1000, kWhole},
      {"a modal opens", [](Scene& s) { s.ShowModal(ModalPhase::kOpening); }, nothing, 1008, kWhole},
      {"a modal shown takes the focus, and the whole window is drawn again",
       [](Scene& s) { s.ShowModal(ModalPhase::kShown); }, nothing, 1008, kWhole},
      {"a modal shown that holds the focus stands still",
       [](Scene& s) {
         s.ShowModal(ModalPhase::kShown);
         s.DrawAt(1000);
       },
       nothing, 0, {}},
      {"a modal fades out", [](Scene& s) { s.ShowModal(ModalPhase::kClosing); }, nothing, 1008, kWhole},
      {"the pause between two modals", [](Scene& s) { s.ShowModal(ModalPhase::kSwitching); }, nothing, 1008,
       kWhole},
      {"a step moves the modal on", [](Scene& s) { s.ShowModal(ModalPhase::kShown); },
       [](Scene& s) { ReachPurchase(s.session, Page::kScan, OrderPhase::kNone, ModalPhase::kClosing); }, 1000,
       kWhole},
      {"the page changes", nothing, [](Scene& s) { ReachPage(s.session, Page::kOrder); }, 1000, kWhole},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    Scene scene;
    EXPECT_TRUE(scene.DueAt(1000)) << "nothing drawn yet";
    EXPECT_TRUE(StaleRegion(scene.context, scene.session, 1000, kOffEveryTarget).whole);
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
    ExpectRegion(StaleRegion(scene.context, scene.session, c.first_due, kOffEveryTarget), c.region);
  }
}

// The window's own loop on the fake clock: a tick every 16 ms, and a frame drawing only what is
// due. A turning spinner and a blinking caret share a page: the spinner's frames never hold the
// caret back, and no frame draws more than what moved.
TEST(FrameDue, TheSpinnersFramesAndTheCaretsShareThePageWithoutHoldingEachOtherBack) {
  Scene scene;
  ReachPage(scene.session, Page::kScan);
  scene.session.layout.scan.blocks.push_back(Block("phone_input", "phone", 10, 200));
  FocusInput(scene.context.widgets, "phone");
  scene.DrawAt(1000);

  int spinner_frames = 0;
  std::vector<Tick> caret_frames;
  for (Tick now = 1016; now <= 3000; now += 16) {
    const FrameRegion due = StaleRegion(scene.context, scene.session, now, kOffEveryTarget);
    if (IsNothing(due)) continue;
    ASSERT_FALSE(due.whole) << now;
    const bool spinner = RectsOverlap(due.area, kSpinnerSquare.area);
    const bool caret = RectsOverlap(due.area, kCaretBox.area);
    EXPECT_TRUE(spinner || caret) << now;
    spinner_frames += spinner ? 1 : 0;
    if (caret) caret_frames.push_back(now);
    const FrameRegion planned = PlanFrame(scene.context, scene.session, now, kOffEveryTarget, FrameRegion{});
    ComposeFrame(scene.context, scene.session, now, kOffEveryTarget, planned);
    EndFrame(scene.context.widgets);
  }
  EXPECT_EQ(caret_frames, (std::vector<Tick>{1512, 2008, 2504, 3000}));
  // 2 s at 30 frames a second, each at the first tick of the window on or after its time.
  EXPECT_GE(spinner_frames, 55);
  EXPECT_LE(spinner_frames, 61);
}

// A partial frame draws the blocks that reach into its part and leaves the others out of the
// drawing, and the page's targets are all recorded as the whole frame recorded them.
TEST(FrameDue, APartialFrameDrawsOnlyTheBlocksInItsPartAndKeepsTheTargets) {
  RecordingSurface surface;
  Scene scene;
  scene.context.surface = &surface;
  ReachPage(scene.session, Page::kScan);
  scene.session.layout.scan.blocks.push_back(Block("phone_input", "phone", 10, 200));
  scene.session.layout.scan.blocks.push_back(Block("button", "back", 10, 300));
  scene.DrawAt(1000);
  const std::vector<ClickTarget> targets = scene.context.hits.targets;
  ASSERT_FALSE(targets.empty());

  surface.ClearCommands();
  const FrameRegion planned = PlanFrame(scene.context, scene.session, 1023, kOffEveryTarget, FrameRegion{});
  ExpectRegion(planned, kSpinnerSquare);
  ComposeFrame(scene.context, scene.session, 1023, kOffEveryTarget, planned);
  // The spinner's ring and arc, and nothing of the field or the button.
  ASSERT_EQ(surface.commands().size(), 2u);
  EXPECT_EQ(surface.commands()[0].kind, DrawKind::kStrokeEllipse);
  EXPECT_EQ(surface.commands()[1].kind, DrawKind::kStrokePath);
  EXPECT_EQ(scene.context.hits.targets.size(), targets.size());

  // A part asked for by the platform (an exposed corner) is drawn with what is due.
  const FrameRegion exposed = PlanFrame(scene.context, scene.session, 1030, kOffEveryTarget,
                                        FrameRegion{false, {0, 290, 40, 350}});
  ExpectRegion(exposed, FrameRegion{false, {0, 290, 40, 350}});
  surface.ClearCommands();
  ComposeFrame(scene.context, scene.session, 1030, kOffEveryTarget, exposed);
  EXPECT_FALSE(surface.CommandsOfKind(DrawKind::kText).empty()) << "the button's text is drawn again";
  EXPECT_TRUE(surface.CommandsOfKind(DrawKind::kStrokeEllipse).empty()) << "the spinner is not in the part";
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

// A frame presented while the window could not be seen is not a shown frame: what it carried
// is drawn again, and only a frame that reaches the screen ends that.
TEST_F(FrameDueTest, AnOccludedFrameStaysDueUntilAFrameIsShown) {
  ReachPage(session, Page::kScan);
  session.layout.scan.blocks.clear();
  DrawAt(1000);
  FramePresented(context, FramePresentation::kShown);
  ASSERT_FALSE(DueAt(1000));

  ReachPage(session, Page::kOrder);  // the order was paid while the screen was locked
  ASSERT_TRUE(DueAt(1016));
  DrawAt(1016);
  FramePresented(context, FramePresentation::kOccluded);
  for (Tick now : {1016u, 1500u, 100000u}) EXPECT_TRUE(DueAt(now)) << now;

  DrawAt(1516);  // a probe while still locked
  FramePresented(context, FramePresentation::kOccluded);
  EXPECT_TRUE(DueAt(2016));

  DrawAt(2016);  // unlocked: this one is seen
  FramePresented(context, FramePresentation::kShown);
  EXPECT_EQ(context.shown.flow.page(), Page::kOrder);
  for (Tick now : {2016u, 100000u}) EXPECT_FALSE(DueAt(now)) << now;
}

// A picture that failed is tried again when its wait ends although nothing else on the page
// moves: the lookup asks for the frame at the end of the wait (the address's cool-down, the
// file's retry time), and that frame asks for the picture again.
TEST(FrameDue, AFailedPictureIsAskedForAgainWhenItsWaitEnds) {
  const struct {
    const char* what;
    std::string src;
    uint32_t wait_ms;
  } cases[] = {
      {"a remote picture", "https://cdn.example/poster.png", kRemoteCooldownMs},
      {"a local picture", "C:\\shop\\poster.png", kLocalFileRetryMs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    FakeDesktop clock;
    FakeTransport transport;  // every exchange fails until a reply is queued
    FakePictureDecoder decoder;
    RuntimePictures runtime;
    RemoteCooldown cooldown;
    std::atomic<bool> closing{false};
    const ThreadStart run_inline = [](std::function<void()> body) { body(); };
    PictureServices& services = scene.context.services;
    services.decoder = &decoder;
    services.runtime = &runtime;
    services.transport = &transport;
    services.closing = &closing;
    services.cooldown = &cooldown;
    services.clock = &clock;
    services.start_thread = &run_inline;
    LayoutBlock poster = Block("image", "poster", 300, 300);
    poster.src = c.src;
    scene.session.layout.home.blocks.push_back(poster);
    const auto asked = [&] { return transport.ExchangeCount() + decoder.opened.size(); };

    clock.now = 1000;
    scene.DrawAt(1000);
    FramePresented(scene.context, FramePresentation::kShown);
    ASSERT_EQ(asked(), 1u);
    const Tick retry = 1000 + c.wait_ms;
    for (Tick now : {1000u, 3000u, retry - 1}) EXPECT_FALSE(scene.DueAt(now)) << now;
    EXPECT_TRUE(scene.DueAt(retry));

    // A frame drawn for another reason before the wait ends does not ask, and keeps the retry.
    clock.now = 2000;
    scene.DrawAt(2000);
    EXPECT_EQ(asked(), 1u);
    EXPECT_FALSE(scene.DueAt(retry - 1));
    EXPECT_TRUE(scene.DueAt(retry));

    clock.now = retry;
    scene.DrawAt(retry);
    EXPECT_EQ(asked(), 2u) << "asked for again at the end of the wait";
    EXPECT_TRUE(scene.DueAt(retry + c.wait_ms)) << "failed again: the next wait's end";

    // The picture is there at the next try; then the page is at rest.
    transport.Push(MakeReply(200, "poster"));
    decoder.files[c.src] = "poster";
    decoder.pictures["poster"] = SolidPicture(8, 8);
    clock.now = retry + c.wait_ms;
    scene.DrawAt(clock.now);
    EXPECT_EQ(asked(), 3u);
    EXPECT_TRUE(scene.context.pictures.bitmaps.count(IsRemotePictureAddress(c.src) ? "url:" + c.src : c.src));
    for (Tick now : {clock.now, clock.now + 100000}) EXPECT_FALSE(scene.DueAt(now)) << now;
  }
}

// A frame that draws the same page again does not adapt it again, and one whose inputs
// changed does.
TEST_F(FrameDueTest, TheAdaptedPageIsKeptWhileItsInputsHold) {
  ReachPage(session, Page::kOrder);
  LayoutBlock card = Block("card_content_text", "card_content_text", 10, 300);
  card.content = "卡密：{{card_content}}";
  session.layout.order.blocks = {card};
  EditDeliveredDetails(order_info, [](OrderDetails& d) {
    d.loaded = true;
    d.is_card_order = true;
    d.card_content = "CARD-1";
  });
  DrawAt(1000);
  const ResolvedBlock* kept = context.shown.page.blocks.data();
  EXPECT_EQ(context.shown.page.blocks.at(0).text, "卡密：CARD-1");

  DrawAt(1500);
  EXPECT_EQ(context.shown.page.blocks.data(), kept) << "the same page, not a new copy";

  EditDeliveredDetails(order_info, [](OrderDetails& d) { d.card_content = "CARD-2"; });  // handed over by order_info
  DrawAt(2000);
  EXPECT_EQ(context.shown.page.blocks.at(0).text, "卡密：CARD-2");

  session.phone = "13800000000";  // a flow change
  DrawAt(2500);
  EXPECT_EQ(context.shown.flow.phone, "13800000000");
}

}  // namespace
