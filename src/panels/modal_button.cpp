/*
 * Measures and paints one modal button, with the pointer deciding its colours. DrawModalButton
 * gets its width from MeasureButtonWidth, which the button row also calls to centre its buttons,
 * so both must go on using the same result. Shadow, fill, outline and label are painted in that
 * order, each over the one before.
 */
#include "panels/modal_button.h"

#include "gfx/colors.h"

int32_t MeasureButtonWidth(DrawingSurface& surface, const ModalButtonStyle& style) {
  if (style.width > 0) return style.width;
  const TextFormat format = MakeTextFormat(kFontYaHeiUi, static_cast<float>(style.font_size),
                                           RoundFontWeight(style.font_weight), false);
  const auto extent = surface.MeasureText(style.text, format, 1000, 60);
  const int64_t text_width = extent ? RoundedInt(extent->width) : 60;
  // A label 48 wide with a padding of 16 gives 80.
  return SaturatedInt(text_width + 2 * int64_t{style.padding_x});
}

ModalButtonResult DrawModalButton(DrawingSurface& surface, const ModalDrawContext& context,
                                  const ModalButtonStyle& style, float left, float top) {
  ModalButtonResult result;
  const int32_t width = MeasureButtonWidth(surface, style);
  const int32_t height = style.height < 1 ? 40 : style.height;
  result.rect = RectFromXywh(left, top, static_cast<float>(width), static_cast<float>(height));
  const PointF pointer = context.pointer.position;
  // The same test as the click's: a point that would take the click draws the button hovered.
  result.hovered = RectContains(result.rect, pointer.x, pointer.y);
  // Pressed implies hovered: holding the button down outside the rectangle leaves the normal look.
  result.pressed = result.hovered && context.pointer.button_held;

  const std::string& bg_text = result.pressed   ? style.bg_color_active
                               : result.hovered ? style.bg_color_hover
                                                : style.bg_color;
  // Text and outline have no pressed colour; the hover one serves for both states.
  const std::string& text_text = result.hovered ? style.text_color_hover : style.text_color;
  const std::string& border_text = result.hovered ? style.border_color_hover : style.border_color;
  const float radius = FittedRadius(style.border_radius, result.rect);

  if (!result.pressed && style.shadow_blur > 0 && !style.shadow_color.empty() &&
      ParseColor(style.shadow_color).a > 0) {
    // Half the blur on each side: a blur of 12 grows the shadow by 6, and a corner radius of 8
    // becomes 14, so the shadow's corners stay parallel to the button's.
    const float grow = static_cast<float>(style.shadow_blur) * 0.5f;
    const float dx = static_cast<float>(style.shadow_offset_x);
    const float dy = static_cast<float>(style.shadow_offset_y);
    const RectF shadow{result.rect.left + dx - grow, result.rect.top + dy - grow,
                       result.rect.right + dx + grow, result.rect.bottom + dy + grow};
    surface.FillRoundedRect(shadow, FittedRadius(static_cast<double>(radius) + grow, shadow),
                            ModalColor(context, style.shadow_color));
  }
  surface.FillRoundedRect(result.rect, radius, ModalColor(context, bg_text));
  // An empty colour for the current state means no outline, so one can appear or vanish on hover.
  if (style.border_width > 0 && !border_text.empty()) {
    surface.StrokeRoundedRect(result.rect, radius, ModalColor(context, border_text),
                              static_cast<float>(style.border_width));
  }

  TextFormat format = MakeTextFormat(style.font_family.empty() ? kFontYaHeiUi : style.font_family,
                                     static_cast<float>(style.font_size), RoundFontWeight(style.font_weight),
                                     style.font_italic != 0);
  format.align = TextAlign::kCenter;
  format.paragraph_align = ParagraphAlign::kCenter;
  // The padding is not applied again: it is part of the rectangle's width, and the label is
  // centred in the whole of it.
  surface.DrawTextInBox(style.text, format, result.rect, ModalColor(context, text_text), {});
  return result;
}
