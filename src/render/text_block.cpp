#include "render/text_block.h"

#include "gfx/colors.h"

TextFormat TextBlockFormat(const LayoutBlock& block) {
  TextFormat format = MakeTextFormat(kFontYaHei, static_cast<float>(block.size), block.bold != 0 ? 700 : 400,
                                     block.italic != 0);
  if (block.align == "center") {
    format.align = TextAlign::kCenter;
    format.paragraph_align = ParagraphAlign::kCenter;
  } else if (block.align == "right") {
    format.align = TextAlign::kTrailing;
  }
  return format;
}

void DrawTextBlock(DrawingSurface& surface, const LayoutBlock& block) {
  const RectF box = RectFromXywh(static_cast<float>(block.x), static_cast<float>(block.y),
                                 static_cast<float>(block.w), static_cast<float>(block.h));
  surface.DrawTextInBox(block.content, TextBlockFormat(block), box, ParseHexColor(block.color, 100), {});
}
