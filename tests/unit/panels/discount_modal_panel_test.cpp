/*
 * Draws the discount modal onto a recording surface and compares the recorded commands and click
 * targets with positions worked out by hand. The fixture holds the window, the inputs and the hit
 * list; a test alters a definition or the inputs, calls Draw and then looks up texts, fills or
 * targets of that one draw. Many checks lean on the drawing order: dimming layer, shadow, box,
 * then what lies on the box. ModalFade is also called directly, and the last tests feed extreme
 * definitions and a tiny window.
 */
#include "panels/discount_modal_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "gfx/colors.h"
#include "gfx/draw_test_support.h"
#include "gfx/recording_surface.h"

namespace {

// The default definition with labels that the fixed measure makes 14 wide at size 14, so each
// button is 14 + 2 x 30 = 74 wide.
DiscountModal LabelledModal() {
  DiscountModal modal;
  modal.id = "first_discount_modal";
  // The texts differ from one another because TextCommand finds a draw by its text and returns the
  // first match.
  modal.title.text = "Wait";
  modal.extra_tip.text = "Only now";
  modal.primary_button.text = "OK";
  modal.secondary_button.text = "No";
  return modal;
}

// The inputs stay as a test leaves them between draws, so a test that goes through several phases
// or levels has to set them each time they should change.
class PanelsDiscountModal : public ::testing::Test {
 protected:
  PanelsDiscountModal() : surface(SizeF{900, 600}) {
    inputs.phase = ModalPhase::kShown;
    inputs.phase_since = 1000;
    inputs.now = 5000;
    inputs.offered_level = 1;
    inputs.prices = PriceValues{99, 69, 30};
    // Outside the window, so that the pointer is over none of the targets and colours can be
    // compared with the plain ones.
    inputs.pointer.position = PointF{-100, -100};
  }

  void Draw(const DiscountModal& modal) {
    // Both records are emptied first, so a test can draw many times in a loop and still count the
    // commands and targets of the latest draw alone.
    surface.ClearCommands();
    hits.targets.clear();
    DrawDiscountModal(surface, modal, inputs, hits);
  }

  // The targets of one action, in drawing order.
  std::vector<RectF> Targets(ClickAction action) const {
    std::vector<RectF> found;
    for (const ClickTarget& target : hits.targets) {
      if (target.action == action) found.push_back(target.rect);
    }
    return found;
  }
  std::optional<RectF> Target(ClickAction action) const {
    const std::vector<RectF> found = Targets(action);
    // A target recorded twice gives nothing, just like a missing one, so a comparison with an
    // expected rectangle also proves that there is exactly one.
    if (found.size() != 1) return std::nullopt;
    return found[0];
  }

  std::optional<DrawCommand> TextCommand(const std::string& text) const {
    for (const DrawCommand& command : surface.CommandsOfKind(DrawKind::kText)) {
      // The command is copied out, so the result stays usable after the next Draw has cleared the
      // surface.
      if (command.text == text) return command;
    }
    return std::nullopt;
  }

  RecordingSurface surface;
  DiscountModalInputs inputs;
  HitList hits;
};

// 30 + (15 + 33) + (8 + 20 + 8) + (8 + 28 + 8) + (10 + 21 + 20) + (20 + 40) + 30 = 299 high,
// (900 - 420) / 2 = 240 from the left and (600 - 299) / 2 = 150 from the top.
TEST_F(PanelsDiscountModal, DefaultDefinitionOnTheWholeWindowInNumbers) {
  Draw(LabelledModal());
  const std::vector<DrawCommand>& commands = surface.commands();
  // An ASSERT ends the test here if it fails, which keeps the indexing below within the vector.
  ASSERT_GE(commands.size(), 3u);

  EXPECT_EQ(commands[0].kind, DrawKind::kFillRect);  // the dimming layer first, over everything
  EXPECT_EQ(commands[0].rect, (RectF{0, 0, 900, 600}));
  EXPECT_TRUE(ColorNear(commands[0].color, Color{0, 0, 0, 0.5f}));

  EXPECT_EQ(commands[1].kind, DrawKind::kFillRoundedRect);  // the shadow: blur 20, offset (0, 4)
  // Half the blur is added on each side and the offset moves the result: the box 240..660 by
  // 150..449 grows by 10 to 230..670 by 140..459, and 4 down makes 144..463. The corner radius
  // grows by the same 10, from 8 to 18.
  EXPECT_EQ(commands[1].rect, (RectF{230, 144, 670, 463}));
  EXPECT_EQ(commands[1].corner_radius, 18);
  EXPECT_TRUE(ColorNear(commands[1].color, Color{0, 0, 0, 0x40 / 255.0f}));

  EXPECT_EQ(commands[2].kind, DrawKind::kFillRoundedRect);  // the box
  EXPECT_EQ(commands[2].rect, (RectF{240, 150, 660, 449}));
  EXPECT_EQ(commands[2].corner_radius, 8);
  EXPECT_TRUE(ColorNear(commands[2].color, Color{1, 1, 1, 1}));

  // Texts down the content box (270..630) from the top padding.
  const auto title = TextCommand("Wait");
  ASSERT_TRUE(title);
  // The box's left and right edges less the padding of 30 give 270 and 630, and its top 150 + 30
  // gives 180. The line is 33 high, 1.5 times the size 22.
  EXPECT_EQ(title->rect, (RectF{270, 180, 630, 213}));
  EXPECT_EQ(title->format.size, 22);
  EXPECT_EQ(title->format.weight, 700);
  EXPECT_TRUE(ColorNear(title->color, Rgba255(0xff, 0x45, 0x00, 1)));
  const auto original = TextCommand("￥99.00");
  ASSERT_TRUE(original);
  // Margins of neighbouring rows add up and do not collapse: 213 + 15 below the title + 8 above
  // this row = 236.
  EXPECT_EQ(original->rect, (RectF{270, 236, 630, 256}));
  const auto discounted = TextCommand("￥69.00");
  ASSERT_TRUE(discounted);
  // 256 + 8 + 8 = 272, and the row is 28 high. The tip follows in the same way at 300 + 8 + 10 =
  // 318.
  EXPECT_EQ(discounted->rect, (RectF{270, 272, 630, 300}));
  EXPECT_EQ(discounted->format.size, 24);
  const auto tip = TextCommand("Only now");
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->rect, (RectF{270, 318, 630, 339}));

  // The button row at 339 + 20 + 20 = 379: 74 + 16 + 74 = 164 wide, centred from 368.
  EXPECT_EQ(Targets(ClickAction::kModalOverlay), (std::vector<RectF>{{0, 0, 900, 600}}));
  EXPECT_EQ(Target(ClickAction::kModalBox), (RectF{240, 150, 660, 449}));
  EXPECT_EQ(Target(ClickAction::kModalAccept), (RectF{368, 379, 442, 419}));
  // The accepting button ends at 442 and the gap is 16, so this one starts at 458 and ends at 458
  // + 74 = 532.
  EXPECT_EQ(Target(ClickAction::kModalReject), (RectF{458, 379, 532, 419}));
  EXPECT_TRUE(Targets(ClickAction::kModalClose).empty());                    // no close mark by default
  EXPECT_EQ(surface.CommandsOfKind(DrawKind::kFillRoundedRect).size(), 4u);  // shadow, box, 2 buttons
}

TEST_F(PanelsDiscountModal, BoxWidthAndPlacement) {
  // The box is 299 high in each case. Centred it would start at 150.5, which is rounded down to
  // 150; up 50 makes 100.5 and so 100. At the bottom, 20 stay free: 600 - 20 - 299 = 281. The
  // offset is added after the alignment and may carry the box past the edge, as 20 - 50 = -30
  // shows.
  const struct {
    const char* name;
    int32_t width;
    const char* align;
    int32_t offset_y;
    RectF box;
  } cases[] = {
      {"centred", 420, "center", 0, {240, 150, 660, 449}},
      {"no width: 420", 0, "center", 0, {240, 150, 660, 449}},
      {"negative width: 420", -30, "center", 0, {240, 150, 660, 449}},
      {"wider than the window: 20 short of it", 2000, "center", 0, {10, 150, 890, 449}},
      {"top_center", 420, "top_center", 0, {240, 20, 660, 319}},
      {"bottom_center", 420, "bottom_center", 0, {240, 281, 660, 580}},
      {"unknown align is centred", 420, "middle", 0, {240, 150, 660, 449}},
      {"centred, up 50", 420, "center", -50, {240, 100, 660, 399}},
      {"top_center, up 50", 420, "top_center", -50, {240, -30, 660, 269}},
      {"bottom_center, up 50", 420, "bottom_center", -50, {240, 231, 660, 530}},
  };
  for (const auto& c : cases) {
    DiscountModal modal = LabelledModal();
    modal.box.width = c.width;
    modal.box.align = c.align;
    modal.box.offset_y = c.offset_y;
    Draw(modal);
    EXPECT_EQ(Target(ClickAction::kModalBox), c.box) << c.name;
    // Index 1 is the box because the shadow is the first rounded fill. Comparing it with the
    // target's rectangle proves that what is drawn and what can be clicked agree.
    EXPECT_EQ(surface.CommandsOfKind(DrawKind::kFillRoundedRect)[1].rect, c.box) << c.name;
  }
}

TEST_F(PanelsDiscountModal, SetHeightAndTheWindowLimitHeight) {
  DiscountModal modal = LabelledModal();
  // A set height replaces the 299 that the content needs, and the box is centred by it: (600 -
  // 200) / 2 = 200. The 5000 below is cut to 600 - 20 = 580, which leaves 10 free above and below.
  modal.box.height = 200;
  Draw(modal);
  EXPECT_EQ(Target(ClickAction::kModalBox), (RectF{240, 200, 660, 400}));
  modal.box.height = 5000;
  Draw(modal);
  EXPECT_EQ(Target(ClickAction::kModalBox), (RectF{240, 10, 660, 590}));
}

TEST_F(PanelsDiscountModal, ButtonOrderAndLoneButtons) {
  // Level 2 swaps the places of the two buttons, not their actions. A button without its partner
  // is centred in the content box with no gap counted: 270 + (360 - 74) / 2 = 413. An empty
  // optional stands for a button that must record no target.
  const struct {
    const char* name;
    int32_t level;
    bool primary;
    bool secondary;
    std::optional<RectF> accept;
    std::optional<RectF> reject;
  } cases[] = {
      {"level 1: accepting button first", 1, true, true, RectF{368, 379, 442, 419},
       RectF{458, 379, 532, 419}},
      {"level 2: declining button first", 2, true, true, RectF{458, 379, 532, 419},
       RectF{368, 379, 442, 419}},
      {"no secondary: primary centred", 1, true, false, RectF{413, 379, 487, 419}, std::nullopt},
      {"no secondary at level 2", 2, true, false, RectF{413, 379, 487, 419}, std::nullopt},
      {"no primary: secondary centred", 1, false, true, std::nullopt, RectF{413, 379, 487, 419}},
      {"neither", 1, false, false, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    DiscountModal modal = LabelledModal();
    modal.primary_button.enabled = c.primary;
    modal.secondary_button.enabled = c.secondary;
    inputs.offered_level = c.level;
    Draw(modal);
    EXPECT_EQ(Target(ClickAction::kModalAccept), c.accept) << c.name;
    EXPECT_EQ(Target(ClickAction::kModalReject), c.reject) << c.name;
    // The box keeps the row's height whether or not its buttons are drawn.
    EXPECT_EQ(Target(ClickAction::kModalBox), (RectF{240, 150, 660, 449})) << c.name;
    // The labels are where the buttons are.
    const auto label = TextCommand("OK");
    EXPECT_EQ(label.has_value(), c.accept.has_value()) << c.name;
    // Both have to be present before they are dereferenced; the line above has already reported
    // the case where just one of them is.
    if (label && c.accept) {
      EXPECT_EQ(label->rect, *c.accept) << c.name;
    }
  }
}

TEST_F(PanelsDiscountModal, CloseMarkSitsInTheTopRightCorner) {
  DiscountModal modal = LabelledModal();
  modal.close_x_button.enabled = 1;
  Draw(modal);
  // The mark keeps 6 from the box's right and top edges: 660 - 6 = 654 and 150 + 6 = 156, then 24
  // each way. With width 40 further down, the right edge stays at 654 and the left moves to 614,
  // while the height remains 24.
  EXPECT_EQ(Target(ClickAction::kModalClose), (RectF{630, 156, 654, 180}));
  ASSERT_TRUE(TextCommand("✕"));
  EXPECT_TRUE(ColorNear(TextCommand("✕")->color, Rgba255(0x66, 0x66, 0x66, 1)));
  // Without a width it is 24 square all the same, whatever its label measures.
  modal.close_x_button.width = 0;
  modal.close_x_button.text = "Close this offer";
  Draw(modal);
  EXPECT_EQ(Target(ClickAction::kModalClose), (RectF{630, 156, 654, 180}));
  modal.close_x_button.width = 40;
  Draw(modal);
  EXPECT_EQ(Target(ClickAction::kModalClose), (RectF{614, 156, 654, 180}));
}

// "限时" is 2 x 12 = 24 wide at size 12: the badge is 24 + 2 x 8 = 40 by 12 + 2 x 4 = 20.
TEST_F(PanelsDiscountModal, BadgeOverhangsItsCorner) {
  // A positive offset_x moves the badge inward from a right corner and a negative one outward: 660
  // - 40 + 8 = 628, and 660 - 40 - 10 = 610. From the left corner it is simply added, 240 - 8 =
  // 232. offset_y is added to the top in both: 150 - 8 = 142, 150 + 6 = 156.
  const struct {
    const char* position;
    int32_t offset_x;
    int32_t offset_y;
    RectF badge;
  } cases[] = {
      {"top_right", -8, -8, {628, 142, 668, 162}},  // 8 beyond the right edge (660) and the top (150)
      {"top_left", -8, -8, {232, 142, 272, 162}},
      {"top_right", 10, 6, {610, 156, 650, 176}},
  };
  for (const auto& c : cases) {
    DiscountModal modal = LabelledModal();
    modal.badge.enabled = 1;
    modal.badge.position = c.position;
    modal.badge.offset_x = c.offset_x;
    modal.badge.offset_y = c.offset_y;
    Draw(modal);
    const auto text = TextCommand("限时");
    ASSERT_TRUE(text) << c.position;
    EXPECT_EQ(text->rect, c.badge) << c.position;
    EXPECT_EQ(text->format.size, 12);
    EXPECT_EQ(text->format.weight, 700);
    // The badge has to be the last rounded fill, since it lies over the box and its buttons; drawn
    // any earlier, it would not be the one found here.
    const DrawCommand fill = surface.CommandsOfKind(DrawKind::kFillRoundedRect).back();
    EXPECT_EQ(fill.rect, c.badge) << c.position;
    EXPECT_EQ(fill.corner_radius, 4);
    EXPECT_TRUE(ColorNear(fill.color, Rgba255(0xff, 0x45, 0x00, 1)));
  }
}

TEST_F(PanelsDiscountModal, SwitchingDrawsTheLayerAloneAndRecordsNoTargets) {
  inputs.phase = ModalPhase::kSwitching;
  inputs.phase_since = 4990;
  Draw(LabelledModal());
  ASSERT_EQ(surface.commands().size(), 1u);
  EXPECT_EQ(surface.commands()[0].kind, DrawKind::kFillRect);
  EXPECT_EQ(surface.commands()[0].rect, (RectF{0, 0, 900, 600}));
  EXPECT_TRUE(ColorNear(surface.commands()[0].color, Color{0, 0, 0, 0.5f}));
  // Not even the overlay or the box is recorded, so a click in this phase finds no target of the
  // modal, although the dimming layer is still visible.
  EXPECT_TRUE(hits.targets.empty());
}

TEST_F(PanelsDiscountModal, NothingWhileHiddenOrDisabled) {
  inputs.phase = ModalPhase::kHidden;
  Draw(LabelledModal());
  EXPECT_TRUE(surface.commands().empty());
  EXPECT_TRUE(hits.targets.empty());
  // The phase goes back to shown so that the empty result below can come only from the cleared
  // enabled field.
  inputs.phase = ModalPhase::kShown;
  DiscountModal disabled = LabelledModal();
  disabled.enabled = 0;
  Draw(disabled);
  EXPECT_TRUE(surface.commands().empty());
  EXPECT_TRUE(hits.targets.empty());
}

// The layer is at full strength from the first frame; the box and everything on it fade.
TEST_F(PanelsDiscountModal, FadeOfEveryPhase) {
  // Opening rises by elapsed / 150 and closing falls by the same: 30 ticks give 0.2 and 0.8.
  // Elapsed time is held to 0..150, so now = 990 with since = 1000 gives 0 and not a huge unsigned
  // difference. The tick counter may wrap: from 0xFFFFFFF0 to 0x3B is 16 + 59 = 75 ticks, hence
  // 0.5.
  const struct {
    ModalPhase phase;
    Tick since;
    Tick now;
    float fade;
  } cases[] = {
      {ModalPhase::kOpening, 1000, 1000, 0},    {ModalPhase::kOpening, 1000, 1030, 0.2f},
      {ModalPhase::kOpening, 1000, 1075, 0.5f}, {ModalPhase::kOpening, 1000, 1150, 1},
      {ModalPhase::kOpening, 1000, 9000, 1},    {ModalPhase::kOpening, 1000, 990, 0},
      {ModalPhase::kShown, 1000, 1000, 1},      {ModalPhase::kClosing, 1000, 1030, 0.8f},
      {ModalPhase::kClosing, 1000, 1150, 0},    {ModalPhase::kOpening, 0xFFFFFFF0u, 0x3B, 0.5f},
      {ModalPhase::kSwitching, 1000, 1030, 0},  {ModalPhase::kHidden, 1000, 1030, 0},
  };
  for (const auto& c : cases) {
    const float fade = ModalFade(c.phase, c.since, c.now);
    EXPECT_NEAR(fade, c.fade, 1e-6) << static_cast<int>(c.phase) << " " << c.now;
  }

  inputs.phase = ModalPhase::kOpening;
  inputs.phase_since = 1000;
  // Six frames from 1000 to 1075 in steps of 15, so the expected fade runs from 0 to 75 / 150 =
  // 0.5.
  for (Tick now = 1000; now <= 1075; now += 15) {
    inputs.now = now;
    Draw(LabelledModal());
    const float fade = static_cast<float>(now - 1000) / 150.0f;
    EXPECT_TRUE(ColorNear(surface.commands()[0].color, Color{0, 0, 0, 0.5f})) << now;
    if (now == 1000) {
      EXPECT_EQ(surface.commands().size(), 1u);  // nothing of the box yet, and no targets
      EXPECT_TRUE(hits.targets.empty());
      continue;
    }
    const std::vector<DrawCommand> fills = surface.CommandsOfKind(DrawKind::kFillRoundedRect);
    // With the level left at 1, the rounded fills are shadow, box, accepting button, declining
    // button; index 1 is therefore the box and index 2, checked below, the accepting button.
    EXPECT_TRUE(ColorNear(fills[1].color, Color{1, 1, 1, fade})) << now;
    // Even the last of these frames is no more than half opaque, so a box that appears at full
    // strength at once would fail here.
    EXPECT_LE(fills[1].color.a, 0.5f) << now;
    EXPECT_TRUE(ColorNear(TextCommand("Wait")->color, Rgba255(0xff, 0x45, 0x00, fade))) << now;
    EXPECT_TRUE(ColorNear(TextCommand("OK")->color, Color{1, 1, 1, fade})) << now;
    EXPECT_TRUE(ColorNear(fills[2].color, Rgba255(0xff, 0x45, 0x00, fade))) << now;
  }
}

TEST_F(PanelsDiscountModal, ShadowOnlyWhenItShows) {
  const struct {
    const char* name;
    int32_t blur;
    int32_t dx, dy;
    const char* colour;
    bool drawn;
  } cases[] = {
      {"blur", 20, 0, 0, "#00000040", true},    {"offset only", 0, 3, 0, "#00000040", true},
      {"neither", 0, 0, 0, "#00000040", false}, {"transparent", 20, 0, 4, "#00000000", false},
      {"no colour", 20, 0, 4, "", false},
  };
  for (const auto& c : cases) {
    DiscountModal modal = LabelledModal();
    modal.box.shadow_blur = c.blur;
    modal.box.shadow_offset_x = c.dx;
    modal.box.shadow_offset_y = c.dy;
    modal.box.shadow_color = c.colour;
    Draw(modal);
    // The first rounded fill is the shadow if there is one and the box if not, so it differs from
    // the box's rectangle exactly when a shadow was drawn. That works because each visible shadow
    // here is larger than the box or moved: blur 20 adds 10 on each side, offset 3 shifts it
    // right.
    const RectF first = surface.CommandsOfKind(DrawKind::kFillRoundedRect)[0].rect;
    EXPECT_EQ(first != (RectF{240, 150, 660, 449}), c.drawn) << c.name;
  }
}

TEST_F(PanelsDiscountModal, OutlineAndOverlayColours) {
  DiscountModal modal = LabelledModal();
  modal.box.border_width = 2;
  modal.box.border_color = "#112233";
  modal.box.bg_color = "#102030";
  // The alphas are percentages: 80 becomes 0.8 here and the overlay's 30 becomes 0.3.
  modal.box.bg_alpha = 80;
  modal.overlay.bg_color = "#ffffff";
  modal.overlay.bg_alpha = 30;
  Draw(modal);
  EXPECT_TRUE(ColorNear(surface.commands()[0].color, Color{1, 1, 1, 0.3f}));
  EXPECT_TRUE(ColorNear(surface.CommandsOfKind(DrawKind::kFillRoundedRect)[1].color,
                        Rgba255(0x10, 0x20, 0x30, 0.8f)));
  const std::vector<DrawCommand> strokes = surface.CommandsOfKind(DrawKind::kStrokeRoundedRect);
  ASSERT_EQ(strokes.size(), 1u);
  // The outline is recorded with the box's own rectangle, not one inset by half the stroke width.
  EXPECT_EQ(strokes[0].rect, (RectF{240, 150, 660, 449}));
  EXPECT_EQ(strokes[0].stroke_width, 2);
  EXPECT_TRUE(ColorNear(strokes[0].color, Rgba255(0x11, 0x22, 0x33, 1)));
}

bool Finite(const RectF& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

// Whatever the layout says, the box stays inside the window, every number drawn is finite,
// no colour carries a NaN or an alpha beyond 0..1 and no radius exceeds what it rounds.
TEST_F(PanelsDiscountModal, AbsurdDefinitionsStayInTheWindow) {
  // At these two ends of the range a sum, a doubling or a negation left in int32_t would overflow,
  // which is undefined behaviour: kMax + 20 and -kMin do not fit.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const std::function<void(DiscountModal&)> changes[] = {
      [](DiscountModal& m) {
        m.box.width = kMax;
        m.box.height = kMax;
      },
      [](DiscountModal& m) {
        m.box.width = kMin;
        m.box.height = kMin;
      },
      [](DiscountModal& m) {
        m.box.border_radius = kMax;
        m.box.shadow_blur = kMax;
      },
      [](DiscountModal& m) {
        m.box.border_radius = kMin;
        m.box.shadow_blur = kMin;
      },
      [](DiscountModal& m) {
        m.box.padding_top = kMax;
        m.box.padding_left = kMax;
        m.box.padding_bottom = kMax;
      },
      [](DiscountModal& m) {
        m.box.padding_top = kMin;
        m.box.padding_right = kMin;
      },
      [](DiscountModal& m) { m.box.offset_y = kMax; },
      [](DiscountModal& m) {
        m.box.offset_y = kMin;
        m.box.align = "bottom_center";
      },
      [](DiscountModal& m) {
        m.title.font_size = kMax;
        // 2147483647 times 1e30 is about 2.1e39, more than the largest float of about 3.4e38, so a
        // line height multiplied without a limit becomes infinite and fails the Finite check.
        m.title.line_height = 1e30f;
      },
      [](DiscountModal& m) {
        // Negative sizes and margins pull the content's height far below zero; the box height
        // checked in the loop must still not be negative.
        m.title.font_size = -40;
        m.title.margin_top = kMin;
        m.extra_tip.margin_bottom = kMin;
      },
      [](DiscountModal& m) {
        m.price_row_new.value_size = kMax;
        m.price_row_original.margin_top = kMax;
      },
      [](DiscountModal& m) {
        // Width and margins of both buttons are all at the maximum, so their total would not fit
        // in int32_t even with a single one of them halved.
        m.primary_button.width = kMax;
        m.primary_button.margin_right = kMax;
        m.secondary_button.margin_left = kMax;
        m.primary_button.margin_top = kMax;
      },
      [](DiscountModal& m) {
        m.primary_button.width = kMin;
        m.secondary_button.height = kMin;
        m.primary_button.padding_x = kMin;
        m.primary_button.border_radius = kMax;
      },
      [](DiscountModal& m) {
        m.close_x_button.enabled = 1;
        m.close_x_button.width = kMax;
        m.close_x_button.border_radius = kMin;
      },
      [](DiscountModal& m) {
        m.badge.enabled = 1;
        m.badge.padding_x = kMax;
        m.badge.padding_y = kMin;
        m.badge.offset_x = kMin;
        m.badge.font_size = kMax;
        m.badge.border_radius = kMax;
      },
      [](DiscountModal& m) {
        m.title.text.clear();
        m.primary_button.text.clear();
        m.secondary_button.text.clear();
        m.badge.enabled = 1;
        m.badge.text.clear();
        m.overlay.bg_alpha = kMax;
        m.box.bg_alpha = kMin;
        m.overlay.bg_color = "not a colour";
      },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    // Each case starts from a fresh definition, so the extremes of one do not leak into the next.
    // The close mark is switched on throughout to have its geometry checked along with the rest.
    DiscountModal modal = LabelledModal();
    modal.close_x_button.enabled = 1;
    changes[i](modal);
    Draw(modal);
    const auto box = Target(ClickAction::kModalBox);
    ASSERT_TRUE(box) << "case " << i;
    // The limits are those of the 900 by 600 window with 10 free on each side: 10..890 across and
    // at most 580 high. The top and bottom edges themselves are not compared, since offset_y may
    // move them outside.
    EXPECT_GE(box->left, 10) << "case " << i;
    EXPECT_LE(box->right, 890) << "case " << i;
    EXPECT_LE(box->right - box->left, 880) << "case " << i;
    EXPECT_GE(box->bottom - box->top, 0) << "case " << i;
    EXPECT_LE(box->bottom - box->top, 580) << "case " << i;
    // Whatever scope the drawing opens on the surface must be closed again by its end, also when
    // the sizes are absurd.
    EXPECT_EQ(surface.open_scopes(), 0u) << "case " << i;
    for (const DrawCommand& command : surface.commands()) {
      EXPECT_TRUE(Finite(command.rect)) << "case " << i;
      // Comparisons with NaN are false, so this condition rejects a NaN alpha as well as one out
      // of range.
      EXPECT_TRUE(command.color.a >= 0 && command.color.a <= 1) << "case " << i << ": " << command.color.a;
      if (command.kind == DrawKind::kFillRoundedRect || command.kind == DrawKind::kStrokeRoundedRect) {
        const float half =
            std::min(command.rect.right - command.rect.left, command.rect.bottom - command.rect.top) / 2;
        EXPECT_GE(command.corner_radius, 0) << "case " << i;
        // The largest radius a rectangle can take is half its shorter side. If that side were
        // negative, the bound is held at 0, so that only a radius of 0 passes.
        EXPECT_LE(command.corner_radius, std::max(half, 0.0f)) << "case " << i;
      }
    }
  }
}

TEST_F(PanelsDiscountModal, TinyWindowStillDrawsSafely) {
  // Smaller in both directions than the 20 the box leaves free: 15 - 20 = -5 and 12 - 20 = -8. The
  // box must shrink to 0 by 0 and not turn inside out, keep its target, and leave the overlay
  // covering the whole window.
  surface.set_size(SizeF{15, 12});
  Draw(LabelledModal());
  const auto box = Target(ClickAction::kModalBox);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->right - box->left, 0);
  EXPECT_EQ(box->bottom - box->top, 0);
  EXPECT_EQ(Targets(ClickAction::kModalOverlay), (std::vector<RectF>{{0, 0, 15, 12}}));
}

}  // namespace
