#include "widgets/dropdown.h"

#include <algorithm>

#include "gfx/colors.h"
#include "gfx/hit_list.h"
#include "gfx/text_format.h"
#include "render/block_fill.h"

namespace {

const Color kArrow = ParseHexColor("#595959", 100);
const BlockColor kFocusedBoxOutline = ReadBlockColor(kFocusBorder);

constexpr float kTextInset = 12;   // left of the option text
constexpr float kArrowSpace = 42;  // right of the option text: the arrow's column and margins

}  // namespace

DropdownState& DoDropdown(WidgetState& widgets, const std::string& name, float x, float y, float w, float h,
                          PointF cursor, bool* created) {
  auto [entry, inserted] = widgets.dropdowns.try_emplace(name);
  if (created) *created = inserted;
  DropdownState& state = entry->second;
  state.hover = RectContains(RectFromXywh(x, y, w, h), cursor.x, cursor.y);
  return state;
}

bool IsDropdownOpen(const WidgetState& widgets, const std::string& name) {
  auto found = widgets.dropdowns.find(name);
  return found != widgets.dropdowns.end() && found->second.open;
}

int32_t DropdownSelected(const WidgetState& widgets, const std::string& name) {
  auto found = widgets.dropdowns.find(name);
  return found == widgets.dropdowns.end() ? 0 : found->second.selected;
}

void SetDropdownOpen(WidgetState& widgets, const std::string& name, bool open) {
  widgets.dropdowns[name].open = open;
}

void SetDropdownSelected(WidgetState& widgets, const std::string& name, int32_t index) {
  widgets.dropdowns[name].selected = index;
}

void ToggleDropdownAt(WidgetState& widgets, const HitList& hits, int32_t x, int32_t y) {
  if (const ClickTarget* target = TopmostAt(hits, x, y, {ClickAction::kToggleDropdown})) {
    SetDropdownOpen(widgets, target->payload, !IsDropdownOpen(widgets, target->payload));
    return;
  }
  for (auto& entry : widgets.dropdowns) entry.second.open = false;
}

Path DropdownArrowPath(const LayoutBlock& block, bool open) {
  const float c = static_cast<float>(block.x) + static_cast<float>(block.w) - 20;
  const float m = static_cast<float>(block.y) + static_cast<float>(block.h / 2);
  const float tip = open ? -2.0f : 2.0f;  // the point's offset from the middle; the base is opposite
  Path path;
  PathMoveTo(path, PointF{c - 4, m - tip});
  PathLineTo(path, PointF{c + 4, m - tip});
  PathLineTo(path, PointF{c, m + tip});
  path.closed = true;
  return path;
}

void DrawDropdownBlock(DrawingSurface& surface, WidgetState& widgets, const ResolvedBlock& resolved,
                       PointF cursor) {
  const LayoutBlock& block = resolved.block;
  const float x = static_cast<float>(block.x);
  const float y = static_cast<float>(block.y);
  const float w = static_cast<float>(block.w);
  const float h = static_cast<float>(block.h);
  const int32_t count = static_cast<int32_t>(block.options.size());
  bool created = false;
  DropdownState& state = DoDropdown(widgets, block.id, x, y, w, h, cursor, &created);
  if (created && block.selected_index >= 0 && block.selected_index < count)
    state.selected = block.selected_index;

  const RectF box{x, y, x + w, y + h};
  const int32_t alpha = state.hover ? std::min(block.bg_alpha + 10, 100) : block.bg_alpha;
  // Only Tab gives a dropdown the keyboard focus, so a mouse-only buyer never sees this outline.
  const bool focused = !block.id.empty() && widgets.focused_dropdown == block.id;
  DrawFieldBox(surface, block, box, ColorAt(resolved.colors.bg, alpha), focused ? kFocusedBoxOutline : resolved.colors.border,
               focused ? kFocusBorderWidth : block.border_w);

  if (state.selected >= 0 && state.selected < count) {
    TextFormat format = MakeTextFormat(kFontYaHei, static_cast<float>(block.size),
                                       block.bold != 0 ? 700 : 400, block.italic != 0);
    format.align = TextAlign::kCenter;
    format.paragraph_align = ParagraphAlign::kCenter;
    format.wrap = WordWrap::kNoWrap;
    format.trimming = Trimming::kCharacter;
    const RectF text_box{x + kTextInset, y, x + kTextInset + std::max(w - kArrowSpace, 0.0f), y + h};
    surface.PushClip(text_box, AntialiasMode::kPerPrimitive);
    surface.DrawTextInBox(block.options[static_cast<size_t>(state.selected)], format, text_box,
                          ColorOr(resolved.colors.color, kBlack), {});
    surface.PopClip();
  }

  surface.FillPath(DropdownArrowPath(block, state.open), kArrow);
}
