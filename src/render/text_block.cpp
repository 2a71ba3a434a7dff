/*
 * Draws text in a layout block's box, with the format built afresh from the block's fields on each
 * call. DrawTextBlock supplies the resolved text and colour, while DrawBlockText lets a caller
 * choose both.
 */
#include "render/text_block.h"

TextFormat TextBlockFormat(const LayoutBlock& block) {
  TextFormat format = MakeTextFormat(kFontYaHei, static_cast<float>(block.size), block.bold != 0 ? 700 : 400,
                                     block.italic != 0);
  // Only "center" changes the vertical placement; an unknown alignment leaves the format as
  // MakeTextFormat made it.
  if (block.align == "center") {
    format.align = TextAlign::kCenter;
    format.paragraph_align = ParagraphAlign::kCenter;
  } else if (block.align == "right") {
    format.align = TextAlign::kTrailing;
  }
  return format;
}

void DrawBlockText(DrawingSurface& surface, const LayoutBlock& block, std::string_view text, Color color) {
  const RectF box = RectFromXywh(static_cast<float>(block.x), static_cast<float>(block.y),
                                 static_cast<float>(block.w), static_cast<float>(block.h));
  surface.DrawTextInBox(text, TextBlockFormat(block), box, color, {});
}

void DrawTextBlock(DrawingSurface& surface, const ResolvedBlock& resolved) {
  // No fallback colour applies here: an empty colour text draws opaque black.
  DrawBlockText(surface, resolved.block, resolved.text, ColorAt(resolved.colors.color, 100));
}
