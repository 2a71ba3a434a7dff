#include "widgets/button_block.h"

#include <algorithm>

#include "gfx/colors.h"
#include "gfx/text_format.h"
#include "render/block_fill.h"

namespace {

constexpr float kIconGap = 6;


void DrawBorder(DrawingSurface& surface, const ResolvedBlock& resolved, const RectF& box) {
  const LayoutBlock& block = resolved.block;
  const Color color = ColorAt(resolved.colors.border, block.border_alpha);
  const float b = static_cast<float>(block.border_w);
  if (block.radius < 1) {
    surface.FillRect(RectF{box.left - b, box.top - b, box.right + b, box.top}, color);
    surface.FillRect(RectF{box.left - b, box.bottom, box.right + b, box.bottom + b}, color);
    surface.FillRect(RectF{box.left - b, box.top, box.left, box.bottom}, color);
    surface.FillRect(RectF{box.right, box.top, box.right + b, box.bottom}, color);
  } else {
    const float half = b / 2;
    surface.StrokeRoundedRect(RectF{box.left - half, box.top - half, box.right + half, box.bottom + half},
                              static_cast<float>(block.radius) + half, color, b);
  }
}

void DrawLabel(DrawingSurface& surface, const ResolvedBlock& resolved, const RectF& box,
               const ButtonBlockInputs& inputs) {
  const LayoutBlock& block = resolved.block;
  const std::string& label = resolved.text;
  TextFormat format = MakeTextFormat(kFontYaHei, static_cast<float>(block.size), block.bold != 0 ? 700 : 400,
                                     block.italic != 0);
  format.paragraph_align = ParagraphAlign::kCenter;
  const Color color = ColorOr(resolved.colors.color, kWhite);

  const BitmapHandle icon = resolved.meaning.role == BlockRole::kServiceButton && inputs.service_icon
                                ? inputs.service_icon()
                                : BitmapHandle{};
  if (!icon.valid()) {
    format.align = TextAlign::kCenter;
    surface.DrawTextInBox(label, format, box, color, {});
    return;
  }
  const float w = box.right - box.left;
  const float h = box.bottom - box.top;
  const auto extent = surface.MeasureText(label, format, w, h);
  const float text_width = extent ? extent->width : 0;
  const SizeF picture = surface.BitmapSize(icon);
  const float icon_height = h * 0.6f;
  const float icon_width = picture.height > 0 ? picture.width / picture.height * icon_height : icon_height;
  const float group = icon_width + kIconGap + text_width;
  const float left = box.left + (w - std::min(w, group)) * 0.5f;
  const float icon_top = box.top + (h - icon_height) * 0.5f;
  surface.DrawBitmap(icon, RectF{left, icon_top, left + icon_width, icon_top + icon_height}, 1.0f);
  format.align = TextAlign::kLeading;
  surface.DrawTextInBox(label, format,
                        RectF{left + icon_width + kIconGap, box.top, box.right, box.bottom}, color, {});
}

}  // namespace

Color ButtonFillColor(const BlockColor& bg, ButtonFeedback feedback) {
  Color color = ColorAt(bg, 100);
  if (feedback.pressed) {
    color.r *= 0.85f;
    color.g *= 0.85f;
    color.b *= 0.85f;
  } else if (feedback.hover) {
    color.r = std::min(color.r * 1.08f, 1.0f);
    color.g = std::min(color.g * 1.08f, 1.0f);
    color.b = std::min(color.b * 1.08f, 1.0f);
  }
  color.a = 1;
  return color;
}

void DrawButtonBlock(DrawingSurface& surface, WidgetState& widgets, const ResolvedBlock& resolved,
                     const ButtonBlockInputs& inputs) {
  const LayoutBlock& block = resolved.block;
  const float x = static_cast<float>(block.x);
  const float y = static_cast<float>(block.y);
  const float w = static_cast<float>(block.w);
  const float h = static_cast<float>(block.h);
  const RectF box{x, y, x + w, y + h};
  const ButtonFeedback feedback = DoButton(widgets, block.id, x, y, w, h, inputs.cursor);

  // Fill and border are drawn aliased so that their edges meet without a blended seam.
  const AntialiasMode saved = surface.GetAntialiasMode();
  surface.SetAntialiasMode(AntialiasMode::kAliased);
  FillBox(surface, box, block.radius, ButtonFillColor(resolved.colors.bg, feedback));
  if (resolved.colors.border.given && block.border_w > 0) DrawBorder(surface, resolved, box);
  surface.SetAntialiasMode(saved);
  if (!resolved.text.empty()) DrawLabel(surface, resolved, box, inputs);
}
