/*
 * Paints toasts and progress over other content. The two block painters share one text path, a
 * single centred line clipped to its box. A progress block is first laid out by arithmetic on the
 * block and the percentage, then drawn from that result, back to front. The toast message has no
 * block: it sizes its box from the measured text and places it by the surface size, while
 * ToastShowing decides from two ticks whether a toast is still due.
 */
#include "render/overlays.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>

#include "gfx/colors.h"
#include "render/block_box.h"
#include "render/block_fill.h"
#include "render/border_block.h"
#include "render/layout_numbers.h"

namespace {

constexpr float kFallbackTextSize = 14;
const Color kShadow = ParseHexColor("#000000", 10);
const Color kTrack = ParseHexColor("#333333", 100);
const Color kProgressFill = ParseHexColor("#1890ff", 100);

// The progress caption's line height comes from this size too, so text and line stay in step when
// the fallback applies.
float TextSizeOf(const LayoutBlock& block) {
  return block.size < 1 ? kFallbackTextSize : static_cast<float>(block.size);
}

// One centred line, cut at the edge of its box rather than wrapped.
TextFormat OneLineFormat(const LayoutBlock& block) {
  TextFormat format =
      MakeTextFormat(kFontYaHei, TextSizeOf(block), block.bold != 0 ? 700 : 400, block.italic != 0);
  format.align = TextAlign::kCenter;
  format.paragraph_align = ParagraphAlign::kCenter;
  format.wrap = WordWrap::kNoWrap;
  format.trimming = Trimming::kCharacter;
  return format;
}

void DrawClippedLine(DrawingSurface& surface, const ResolvedBlock& resolved, const RectF& box) {
  // Trimming works along the line; the clip also cuts text taller than the box. The push needs its
  // pop, or later drawing stays clipped.
  surface.PushClip(box, AntialiasMode::kPerPrimitive);
  surface.DrawTextInBox(resolved.text, OneLineFormat(resolved.block), box,
                        ColorOr(resolved.colors.color, kWhite), {});
  surface.PopClip();
}

// A value of the layout with its fallback when it is below `minimum`.
int32_t OrDefault(int32_t value, int32_t minimum, int32_t fallback) {
  return value < minimum ? fallback : value;
}

}  // namespace

void DrawToastBlock(DrawingSurface& surface, const ResolvedBlock& resolved) {
  const LayoutBlock& block = resolved.block;
  // Widened before adding: x at 2147483647 plus 2 would overflow 32 bits, but here it stays at
  // 2147483647.
  const BlockBox shadow{SaturatedInt(int64_t{block.x} + 2), SaturatedInt(int64_t{block.y} + 2), block.w, block.h};
  FillBox(surface, RectOf(shadow), block.radius, kShadow);

  FillBlockBackground(surface, resolved);
  if (resolved.colors.border.given) StrokeBlockBorder(surface, resolved);
  if (!resolved.text.empty()) DrawClippedLine(surface, resolved, RectOf(BoxOf(block)));
}

ProgressLayout LayOutProgressBlock(const ResolvedBlock& resolved, float progress) {
  const LayoutBlock& block = resolved.block;
  // NaN fails both comparisons and counts as no progress.
  const float p = progress > 0 ? std::min(progress, 100.0f) : 0.0f;
  const float bar_w = static_cast<float>(OrDefault(block.progress_width, 1, 300));
  const float bar_h = static_cast<float>(OrDefault(block.progress_height, 1, 6));
  const float gap = static_cast<float>(OrDefault(block.text_gap, 1, 6));
  // In double: 15 x 1.3f falls just below 19.5 and would round down.
  const float line_h = static_cast<float>(std::round(static_cast<double>(TextSizeOf(block)) * 1.3));
  const float x = static_cast<float>(block.x);
  const float y = static_cast<float>(block.y);
  const float w = static_cast<float>(block.w);
  const float h = static_cast<float>(block.h);

  ProgressLayout layout;
  layout.progress = p;
  layout.has_caption = !resolved.text.empty();
  // 0 is kept and means a square bar; only a negative radius takes the default 3.
  layout.bar_radius = static_cast<float>(block.progress_radius < 0 ? 3 : block.progress_radius);
  const float content_h = layout.has_caption ? bar_h + gap + line_h : bar_h;
  // With y 0, h 100, size 14 and the defaults, the line is 18 high, the content 6 + 6 + 18 = 30
  // and top 35: the caption runs from 35 to 53, the bar from 59 to 65. Content taller than the
  // block starts at y and runs out below.
  const float top = std::max(y + (h - content_h) * 0.5f, y);
  float bar_top = top;
  if (layout.has_caption) {
    layout.caption = RectF{x, top, x + w, top + line_h};
    bar_top = top + line_h + gap;
  }
  // A bar wider than the block sticks out equally on both sides: w 200 with bar_w 300 starts at x
  // - 50.
  const float bar_left = x + (w - bar_w) * 0.5f;
  layout.bar = RectF{bar_left, bar_top, bar_left + bar_w, bar_top + bar_h};
  layout.fill = RectF{bar_left, bar_top, bar_left + bar_w * p / 100.0f, bar_top + bar_h};
  return layout;
}

void DrawProgressBlock(DrawingSurface& surface, const ResolvedBlock& resolved, float progress) {
  const LayoutBlock& block = resolved.block;
  if (resolved.colors.bg.given || block.bg_alpha > 0) FillBlockBackground(surface, resolved);
  const ProgressLayout layout = LayOutProgressBlock(resolved, progress);
  if (layout.has_caption) DrawClippedLine(surface, resolved, layout.caption);

  const Color track = ColorOr(resolved.colors.progress_bg, kTrack);
  if (layout.bar_radius > 0) {
    surface.FillRoundedRect(layout.bar, layout.bar_radius, track);
  } else {
    surface.FillRect(layout.bar, track);
  }

  if (!(layout.progress > 0)) return;
  const Color fill = ColorOr(resolved.colors.progress_color, kProgressFill);
  // Where the layer cannot be pushed, the fill is drawn unmasked with square ends; PopLayer
  // belongs only to a push that succeeded.
  if (layout.bar_radius > 0 && surface.PushRoundedLayer(layout.bar, layout.bar_radius)) {
    surface.FillRect(layout.fill, fill);
    surface.PopLayer();
  } else {
    surface.FillRect(layout.fill, fill);
  }
}

bool ToastShowing(Tick until, Tick now) {
  if (until == 0) return false;
  // until 5 and now 4294967291 differ by 10 after wrapping, so the toast shows. This works only
  // while until lies less than half the 32-bit range ahead.
  return static_cast<int32_t>(until - now) > 0;
}

RectF DrawToastMessage(DrawingSurface& surface, const std::string& text) {
  if (text.empty()) return {};

  TextFormat format = MakeTextFormat(kFontYaHei, 15, 400, false);
  format.align = TextAlign::kCenter;
  format.paragraph_align = ParagraphAlign::kCenter;
  const std::optional<TextExtent> extent = surface.MeasureText(text, format, 600, 100);
  const float text_w = extent ? extent->width : 200.0f;
  const float text_h = extent ? extent->height : 24.0f;

  const SizeF size = surface.Size();
  const float center_x = size.width / 2;
  // A surface 600 high puts the centre at 460, one 400 high at 370.
  const float center_y = std::min(size.height - 30, 460.0f);
  const float half_w = std::max(120.0f, text_w + 44) / 2;
  const float half_h = (text_h + 24) / 2;
  const RectF box{center_x - half_w, center_y - half_h, center_x + half_w, center_y + half_h};
  surface.FillRoundedRect(box, 8, Color{0, 0, 0, 0.75f});
  surface.DrawTextInBox(text, format, box, Color{1, 1, 1, 1}, {});
  return box;
}
