#include "panels/discount_modal_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/colors.h"
#include "gfx/text_format.h"
#include "panels/modal_button.h"
#include "panels/modal_lines.h"

namespace {

constexpr int32_t kDefaultBoxWidth = 420;
constexpr int32_t kWindowMargin = 20;  // the box keeps this far from the window's edges
constexpr int32_t kDefaultButtonHeight = 40;
constexpr int32_t kDefaultCloseMarkSize = 24;
constexpr int32_t kCloseMarkInset = 6;
constexpr int32_t kBadgeFallbackTextWidth = 60;

// The box in whole DIPs on the surface, after the limits and alignment of PlaceBox; width and
// height are never negative.
struct BoxPlace {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The surface's size as whole DIPs (truncated); a size that is not a number counts as 0.
int32_t WholeDips(float size) {
  // Written as a negation so that NaN, for which every comparison is false, ends here as well.
  if (!(size > 0)) return 0;
  // As a float the limit rounds up to 2147483648, so whatever is below it fits an int32_t and the
  // cast is defined.
  return size < 2147483647.0f ? static_cast<int32_t>(size) : 2147483647;
}

// DrawModalButton has the same fallback of 40 for an unset height; change both together, or the
// room reserved here no longer matches the button drawn.
int32_t ButtonHeight(const ModalButtonStyle& button) {
  return button.height <= 0 ? kDefaultButtonHeight : button.height;
}

// A disabled line takes no room, its margins included. Size 20 with line height 1.5 and margins 8
// and 4 takes 8 + 4 + 30 = 42.
int64_t TextLineHeight(const ModalTextStyle& style) {
  if (style.enabled == 0) return 0;
  return int64_t{style.margin_top} + style.margin_bottom +
         RoundedInt(static_cast<double>(style.font_size) * style.line_height);
}

int64_t PriceRowHeight(const ModalPriceRow& row) {
  if (row.enabled == 0) return 0;
  // The larger of the two sizes sets the row: margins 6 and 2 with sizes 14 and 18 give 6 + 2 + 18
  // + 4 = 30.
  return int64_t{row.margin_top} + row.margin_bottom + std::max(row.label_size, row.value_size) + 4;
}

// Used both for the content height and for the row's top, so the space reserved and the space
// skipped are equal. A disabled button's margin counts too.
int32_t ButtonRowMargin(const DiscountModal& modal) {
  return std::max(modal.primary_button.margin_top, modal.secondary_button.margin_top);
}

// The height the box takes when its definition sets none. It is not limited to the window here;
// PlaceBox does that.
int32_t ContentHeight(const DiscountModal& modal) {
  const ModalBox& box = modal.box;
  int64_t height = int64_t{box.padding_top} + box.padding_bottom;
  height += TextLineHeight(modal.title) + TextLineHeight(modal.subtitle) + TextLineHeight(modal.extra_tip);
  height += PriceRowHeight(modal.price_row_original) + PriceRowHeight(modal.price_row_new);
  // The row counts whether or not its buttons are drawn.
  height += std::max(ButtonHeight(modal.primary_button), ButtonHeight(modal.secondary_button));
  height += ButtonRowMargin(modal);
  return SaturatedInt(height);
}

BoxPlace PlaceBox(const DiscountModal& modal, int32_t rw, int32_t rh) {
  const ModalBox& box = modal.box;
  BoxPlace place;
  // In a window 300 wide the default 420 shrinks to 280, which leaves 10 on each side; below 20
  // the width is 0, not negative.
  place.width = std::max(0, std::min(box.width <= 0 ? kDefaultBoxWidth : box.width, rw - kWindowMargin));
  place.height =
      std::max(0, std::min(box.height > 0 ? box.height : ContentHeight(modal), rh - kWindowMargin));
  place.left = (rw - place.width) / 2;
  // Centring is the default, and an unknown alignment keeps it. With a window 800 high and a box
  // of 300 the top is 250, against 20 for "top_center" and 480 for "bottom_center".
  int64_t top = (int64_t{rh} - place.height) / 2;
  if (box.align == "top_center") top = kWindowMargin;
  if (box.align == "bottom_center") top = int64_t{rh} - place.height - kWindowMargin;
  // The offset is added last and so applies to all three alignments.
  place.top = SaturatedInt(top + box.offset_y);
  return place;
}

// Takes 64-bit edges so that callers can add offsets and sizes before anything is converted.
RectF RectOf(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return RectF{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
               static_cast<float>(bottom)};
}

void DrawShadowAndBox(DrawingSurface& surface, const ModalDrawContext& context, const ModalBox& box,
                      const BoxPlace& place) {
  const int64_t x = place.left, y = place.top, w = place.width, h = place.height;
  const bool shadow_wanted = box.shadow_blur > 0 || box.shadow_offset_x != 0 || box.shadow_offset_y != 0;
  // The colour's own alpha is tested, before the fade, so a fully transparent shadow costs no
  // drawing.
  if (shadow_wanted && ParseColor(box.shadow_color).a > 0) {
    // Whole-number half: a blur of 15 grows each side by 7, while the radius below gains 7.5.
    const int64_t grow = box.shadow_blur / 2;
    const RectF shadow = RectOf(x + box.shadow_offset_x - grow, y + box.shadow_offset_y - grow,
                                x + w + box.shadow_offset_x + grow, y + h + box.shadow_offset_y + grow);
    const double radius = static_cast<double>(box.border_radius) + box.shadow_blur * 0.5;
    surface.FillRoundedRect(shadow, FittedRadius(radius, shadow), ModalColor(context, box.shadow_color));
  }
  const RectF rect = RectOf(x, y, x + w, y + h);
  const float radius = FittedRadius(box.border_radius, rect);
  // The fill has an opacity of its own beside its colour text, so the two are combined first and
  // the fade is multiplied in afterwards.
  surface.FillRoundedRect(rect, radius,
                          ScaleAlpha(ParseColorWithOpacity(box.bg_color, box.bg_alpha), context.opacity));
  if (box.border_width > 0 && !box.border_color.empty()) {
    surface.StrokeRoundedRect(rect, radius, ModalColor(context, box.border_color),
                              static_cast<float>(box.border_width));
  }
}

// A width of 0 stands for "not there" in the row's arithmetic.
int32_t EnabledButtonWidth(DrawingSurface& surface, const ModalButtonStyle& button) {
  return button.enabled != 0 ? MeasureButtonWidth(surface, button) : 0;
}

void DrawButtonRow(DrawingSurface& surface, const ModalDrawContext& context, const DiscountModal& modal,
                   const DiscountModalInputs& inputs, const BoxPlace& place, HitList& hits) {
  const ModalButtonStyle& primary = modal.primary_button;
  const ModalButtonStyle& secondary = modal.secondary_button;
  const int64_t top = int64_t{context.cursor} + ButtonRowMargin(modal);
  const int64_t p = EnabledButtonWidth(surface, primary);
  const int64_t s = EnabledButtonWidth(surface, secondary);
  const int64_t gap = int64_t{secondary.margin_left} + primary.margin_right;
  const int64_t row_gap = p > 0 && s > 0 ? gap : 0;
  const int64_t start = place.left + (place.width - (p + s + row_gap)) / 2;
  int64_t primary_left = start;
  int64_t secondary_left = start;
  if (inputs.offered_level == 2) {
    if (s > 0) primary_left = start + s + gap;
  } else {
    if (p > 0) secondary_left = start + p + gap;
  }
  const float y = static_cast<float>(top);
  if (primary.enabled != 0 && p > 0) {
    const ModalButtonResult drawn =
        DrawModalButton(surface, context, primary, static_cast<float>(primary_left), y);
    AddReadableTarget(hits, drawn.rect, ClickAction::kModalAccept, {}, primary.text);
  }
  if (secondary.enabled != 0 && s > 0) {
    const ModalButtonResult drawn =
        DrawModalButton(surface, context, secondary, static_cast<float>(secondary_left), y);
    AddReadableTarget(hits, drawn.rect, ClickAction::kModalReject, {}, secondary.text);
  }
}

void DrawCloseMark(DrawingSurface& surface, const ModalDrawContext& context, const ModalButtonStyle& style,
                   const BoxPlace& place, HitList& hits) {
  if (style.enabled == 0) return;
  // The mark is placed by this width, so it is drawn by it too, whatever its label measures.
  ModalButtonStyle mark = style;
  mark.width = style.width <= 0 ? kDefaultCloseMarkSize : style.width;
  const int64_t left = int64_t{place.left} + place.width - kCloseMarkInset - mark.width;
  const int64_t top = int64_t{place.top} + kCloseMarkInset;
  const ModalButtonResult drawn =
      DrawModalButton(surface, context, mark, static_cast<float>(left), static_cast<float>(top));
  // The mark is a symbol; a reader says what it does.
  AddReadableTarget(hits, drawn.rect, ClickAction::kModalClose, {}, "关闭");
}

// The badge is sized from its label and paddings. It records neither a target nor a reading entry.
void DrawBadge(DrawingSurface& surface, const ModalDrawContext& context, const ModalBadge& badge,
               const BoxPlace& place) {
  if (badge.enabled == 0) return;
  TextFormat format = MakeTextFormat(kFontYaHeiUi, static_cast<float>(badge.font_size),
                                     RoundFontWeight(badge.font_weight), false);
  const auto extent = surface.MeasureText(badge.text, format, 1000, 60);
  const int64_t text_width = extent ? RoundedInt(extent->width) : kBadgeFallbackTextWidth;
  const int64_t width = text_width + 2 * int64_t{badge.padding_x};
  const int64_t height = int64_t{badge.font_size} + 2 * int64_t{badge.padding_y};
  // offset_x counts inward from the chosen side. On the right, with the box at 100, 400 wide, an
  // offset of 10 and a badge of 80, the left edge is 410. Any position other than "top_left" means
  // the right corner.
  const int64_t left = badge.position == "top_left"
                           ? int64_t{place.left} + badge.offset_x
                           : int64_t{place.left} + place.width - badge.offset_x - width;
  const int64_t top = int64_t{place.top} + badge.offset_y;
  const RectF rect = RectOf(left, top, left + width, top + height);
  surface.FillRoundedRect(rect, FittedRadius(badge.border_radius, rect), ModalColor(context, badge.bg_color));
  format.align = TextAlign::kCenter;
  format.paragraph_align = ParagraphAlign::kCenter;
  surface.DrawTextInBox(badge.text, format, rect, ModalColor(context, badge.text_color), {});
}

}  // namespace

DiscountModalInputs DiscountModalInputsOf(const SessionState& session, Tick now, PointerInput pointer) {
  DiscountModalInputs inputs;
  inputs.phase = session.modal_phase();
  inputs.phase_since = session.modal_phase_since;
  inputs.now = now;
  inputs.offered_level = session.offered_level;
  inputs.prices = PriceValues{session.original_price, session.new_price, session.discount_amount};
  inputs.pointer = pointer;
  return inputs;
}

// The difference stays right across a wrap: from 4294967290 to 10 it is 16. A start at 100 with
// now at 90 gives -10 when read as signed, and so 0.
uint32_t ModalPhaseElapsed(Tick phase_since, Tick now) {
  // Ticks are unsigned and wrap: a start up to half the tick's range ahead of now is "not yet".
  return static_cast<int32_t>(now - phase_since) < 0 ? 0 : now - phase_since;
}

// At 75 ms both opening and closing stand at 0.5. The phase itself is not advanced here: a closing
// modal past 150 ms merely has fade 0 until its phase is changed.
float ModalFade(ModalPhase phase, Tick phase_since, Tick now) {
  const float elapsed = static_cast<float>(ModalPhaseElapsed(phase_since, now));
  const float t = UnitFactor(elapsed / static_cast<float>(kModalFadeMs));
  switch (phase) {
    case ModalPhase::kOpening:
      return t;
    case ModalPhase::kShown:
      return 1;
    case ModalPhase::kClosing:
      return 1 - t;
    case ModalPhase::kHidden:
    case ModalPhase::kSwitching:
      break;
  }
  return 0;
}

void DrawDiscountModal(DrawingSurface& surface, const DiscountModal& modal, const DiscountModalInputs& inputs,
                       HitList& hits) {
  if (modal.enabled == 0 || inputs.phase == ModalPhase::kHidden) return;
  const SizeF size = surface.Size();
  const int32_t rw = WholeDips(size.width);
  const int32_t rh = WholeDips(size.height);
  surface.FillRect(RectF{0, 0, size.width, size.height},
                   ParseColorWithOpacity(modal.overlay.bg_color, modal.overlay.bg_alpha));

  const float fade = ModalFade(inputs.phase, inputs.phase_since, inputs.now);
  if (!(fade > 0)) return;
  AddTarget(hits, RectF{0, 0, static_cast<float>(rw), static_cast<float>(rh)}, ClickAction::kModalOverlay);

  const BoxPlace place = PlaceBox(modal, rw, rh);
  const ModalBox& box = modal.box;
  ModalDrawContext context;
  context.opacity = UnitFactor(fade);
  context.box_left = place.left;
  context.box_width = place.width;
  context.padding_left = box.padding_left;
  context.padding_right = box.padding_right;
  context.content_width =
      std::max(100, SaturatedInt(int64_t{place.width} - box.padding_left - box.padding_right));
  context.cursor = SaturatedInt(int64_t{place.top} + box.padding_top);
  context.prices = inputs.prices;
  context.pointer = inputs.pointer;

  DrawShadowAndBox(surface, context, box, place);
  const RectF box_rect =
      RectOf(place.left, place.top, int64_t{place.left} + place.width, int64_t{place.top} + place.height);
  AddTarget(hits, box_rect, ClickAction::kModalBox);
  // To a reader the modal is a dialog named by its title, with its texts and buttons in it.
  AccessibleObject dialog;
  dialog.role = AccessRole::kDialog;
  if (modal.title.enabled != 0) dialog.name = ExpandPriceTemplate(modal.title.text, inputs.prices);
  dialog.rect = box_rect;
  const int32_t outer_parent = hits.accessible_parent;
  hits.accessible_parent = AddReadable(hits, std::move(dialog));
  context.hits = &hits;

  DrawModalText(surface, context, modal.title);
  DrawModalText(surface, context, modal.subtitle);
  DrawModalPriceRow(surface, context, modal.price_row_original);
  DrawModalPriceRow(surface, context, modal.price_row_new);
  DrawModalText(surface, context, modal.extra_tip);
  DrawButtonRow(surface, context, modal, inputs, place, hits);
  DrawCloseMark(surface, context, modal.close_x_button, place, hits);
  DrawBadge(surface, context, modal.badge, place);
  hits.accessible_parent = outer_parent;
}
