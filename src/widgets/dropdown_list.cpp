#include "widgets/dropdown_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gfx/colors.h"
#include "gfx/text_format.h"
#include "widgets/dropdown.h"

namespace {

const Color kSelectedRow = ParseHexColor("#e6f7ff", 100);
const Color kHoveredRow = ParseHexColor("#f5f5f5", 100);

constexpr int32_t kPad = 6;              // empty band above and below the rows
constexpr int32_t kScrollbarInset = 8;   // the scrollbar column starts this far from the right
constexpr int32_t kScrollbarMargin = 2;  // and ends this far from it
constexpr float kMinThumb = 20;
constexpr int32_t kWheelNotch = 120;
constexpr int32_t kRowsPerNotch = 3;
constexpr float kRowTextInset = 10;

// Layout numbers are not bounded: products of them are taken in 64 bits and saturated.
int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t ListHeight(const DropdownPopup& popup) {
  return Saturate(int64_t{popup.visible_rows} * popup.row_height);
}

int32_t MaxScroll(const DropdownPopup& popup) { return popup.option_count - popup.visible_rows; }

bool Within(float value, float low, float high) { return low <= value && value <= high; }

}  // namespace

PopupScrollbar ScrollbarOf(const DropdownPopup& popup) {
  PopupScrollbar bar;
  if (popup.option_count <= kMaxVisibleRows || popup.option_count <= 0) return bar;
  const float width = static_cast<float>(popup.target_width);
  const float list = static_cast<float>(ListHeight(popup));
  bar.shown = true;
  bar.left = width - kScrollbarInset;
  bar.right = width - kScrollbarMargin;
  bar.track_top = kPad;
  bar.track_bottom = list + kPad;
  bar.thumb_length = std::max(
      kMinThumb, static_cast<float>(popup.visible_rows) / static_cast<float>(popup.option_count) * list);
  const float free_track = list - bar.thumb_length;
  const int32_t max_scroll = MaxScroll(popup);
  const float ratio =
      max_scroll < 1 ? 0.0f : static_cast<float>(popup.scroll_top) / static_cast<float>(max_scroll);
  bar.thumb_top = free_track * ratio + kPad;
  return bar;
}

int32_t PopupRowAt(const DropdownPopup& popup, int32_t x, int32_t y) {
  if (popup.visible_rows < popup.option_count &&
      int64_t{x} >= int64_t{popup.target_width} - kScrollbarInset) {
    return -1;
  }
  if (y < popup.pad_top || int64_t{y} >= int64_t{popup.target_height} - popup.pad_bottom || x < 0 ||
      x >= popup.target_width) {
    return -1;
  }
  const int32_t row = (y - popup.pad_top) / std::max(popup.row_height, 1);
  return row >= 0 && row < popup.visible_rows ? row : -1;
}

void StepPopupScroll(DropdownPopup& popup, const PopupPointer& pointer, int32_t wheel, uint32_t now) {
  if (wheel != 0) {
    int32_t steps = wheel / kWheelNotch;  // truncates toward zero
    if (steps == 0) steps = wheel > 0 ? 1 : -1;
    popup.scroll_top = Saturate(int64_t{popup.scroll_top} - int64_t{kRowsPerNotch} * steps);
  }

  const PopupScrollbar bar = ScrollbarOf(popup);
  const float px = static_cast<float>(pointer.x);
  const float py = static_cast<float>(pointer.y);
  const bool in_column = Within(px, bar.left, bar.right);
  const bool on_thumb = in_column && Within(py, bar.thumb_top, bar.thumb_top + bar.thumb_length);
  const bool on_track = in_column && Within(py, bar.track_top, bar.track_bottom);

  if (on_thumb && pointer.button_down && !popup.dragging_thumb) {
    popup.dragging_thumb = true;
    popup.drag_start_y = pointer.y;
    popup.drag_start_scroll = popup.scroll_top;
  }
  if (popup.dragging_thumb) {
    const float free_track = static_cast<float>(ListHeight(popup)) - bar.thumb_length;
    if (!pointer.button_down) {
      popup.dragging_thumb = false;
    } else if (free_track > 0) {
      const double moved = static_cast<double>(MaxScroll(popup)) *
                           (static_cast<double>(pointer.y) - popup.drag_start_y) / free_track;
      popup.scroll_top = Saturate(int64_t{popup.drag_start_scroll} +
                                  static_cast<int64_t>(std::trunc(std::clamp(moved, -1e9, 1e9))));
    }
  }

  // Holding the button on the track pages again every 200 ms.
  if (on_track && !on_thumb && pointer.button_down && !popup.dragging_thumb &&
      now - popup.last_page_at > kTrackPageRepeatMs) {
    if (py < bar.thumb_top) {
      popup.scroll_top = Saturate(int64_t{popup.scroll_top} - popup.visible_rows);
    } else if (py > bar.thumb_top + bar.thumb_length) {
      popup.scroll_top = Saturate(int64_t{popup.scroll_top} + popup.visible_rows);
    }
    popup.last_page_at = now;
  }
}

void ClampPopupScroll(DropdownPopup& popup) {
  if (popup.visible_rows >= popup.option_count || popup.scroll_top < 0) popup.scroll_top = 0;
  popup.scroll_top = std::min(popup.scroll_top, std::max(MaxScroll(popup), 0));
}

std::vector<ListRowPlace> DrawPopupList(DrawingSurface& surface, const DropdownPopup& popup,
                                        const ResolvedBlock& resolved, int32_t selected) {
  const LayoutBlock& block = resolved.block;
  const float width = static_cast<float>(popup.target_width);
  const float height = static_cast<float>(popup.target_height);
  const float radius = static_cast<float>(block.radius);
  const bool rounded = block.radius >= 1;
  surface.Clear(Color{1, 1, 1, 0});

  const RectF whole{0, 0, width, height};
  const Color background = ColorOr(resolved.colors.option_bg, kWhite);
  if (rounded) {
    surface.FillRoundedRect(whole, radius, background);
  } else {
    surface.FillRect(whole, background);
  }
  if (resolved.colors.border.given) {
    const RectF edge{0.5f, 0.5f, width - 0.5f, height - 0.5f};
    const Color color = ColorAt(resolved.colors.border, 100);
    if (rounded) {
      surface.StrokeRoundedRect(edge, radius, color, 1);
    } else {
      surface.StrokeRect(edge, color, 1);
    }
  }

  const bool scrollbar = popup.option_count > kMaxVisibleRows;
  TextFormat format = MakeTextFormat(kFontYaHei, static_cast<float>(block.size), 400, false);
  format.paragraph_align = ParagraphAlign::kCenter;
  format.wrap = WordWrap::kNoWrap;
  format.trimming = Trimming::kCharacter;
  const Color text_color = ColorOr(resolved.colors.color, kBlack);
  const float text_right = width - kRowTextInset - (scrollbar ? kRowTextInset : 0);
  const int32_t count = std::min(popup.option_count, static_cast<int32_t>(block.options.size()));
  std::vector<ListRowPlace> rows;
  for (int32_t option = 0; option < count; ++option) {
    const int64_t r = int64_t{option} - popup.scroll_top;
    const float top = static_cast<float>(kPad + r * popup.row_height);
    const float bottom = top + static_cast<float>(popup.row_height);
    const RectF row{0, top, width, bottom};
    const bool shown = r >= 0 && r < popup.visible_rows;
    rows.push_back(ListRowPlace{option, row, shown});
    if (!shown) continue;
    if (option == selected) {
      surface.FillRect(row, kSelectedRow);
    } else if (r == popup.hover_row) {
      surface.FillRect(row, kHoveredRow);
    }
    surface.DrawTextInBox(block.options[static_cast<size_t>(option)], format,
                          RectF{kRowTextInset, top, text_right, bottom}, text_color, {});
  }

  if (scrollbar) {
    const PopupScrollbar bar = ScrollbarOf(popup);
    surface.FillRoundedRect(RectF{bar.left, bar.track_top, bar.right, bar.track_bottom}, 3,
                            Color{0, 0, 0, 0.05f});
    surface.FillRoundedRect(RectF{bar.left, bar.thumb_top, bar.right, bar.thumb_top + bar.thumb_length}, 3,
                            Color{0, 0, 0, 0.3f});
  }
  return rows;
}

std::vector<ListRowPlace> DrawDropdownPopup(WidgetState& widgets, PopupHost& host, const ResolvedBlock& resolved,
                                            uint32_t now, int32_t dpi, FrameSchedule& schedule) {
  const LayoutBlock& block = resolved.block;
  const std::string& id = block.id;
  const int32_t count = Saturate(static_cast<int64_t>(block.options.size()));
  if (!IsDropdownOpen(widgets, id) || count == 0) {
    host.HidePopup(id);
    return {};
  }
  const PopupWindowState window = host.EnsurePopup(id);
  if (window == PopupWindowState::kFailed) return {};
  DropdownPopup& popup = widgets.dropdown_popups[id];
  if (window == PopupWindowState::kCreated) popup = DropdownPopup{};

  popup.option_count = count;
  popup.row_height = block.h;
  popup.visible_rows = std::min(count, kMaxVisibleRows);
  popup.pad_top = kPad;
  popup.pad_bottom = kPad;
  const int32_t width = block.w;
  const int32_t height = Saturate(int64_t{ListHeight(popup)} + 2 * kPad);

  const PopupPlacement placement{block.x, Saturate(int64_t{block.y} + block.h), width, height, block.radius,
                                 dpi > 0 ? dpi : 96};
  host.PlacePopup(id, placement);
  DrawingSurface* surface = host.BeginDraw(id, width, height);
  if (!surface) return {};
  popup.target_width = width;
  popup.target_height = height;

  if (count > kMaxVisibleRows) {
    const PopupPointer pointer = host.Pointer(id);
    StepPopupScroll(popup, pointer, TakeWheel(widgets), now);
    if (pointer.button_down)
      ScheduleChange(schedule, NextTickOnGrid(now, kAnimationFrameMs), kWholeWindowArea);
  }
  ClampPopupScroll(popup);
  std::vector<ListRowPlace> rows = DrawPopupList(*surface, popup, resolved, DropdownSelected(widgets, id));
  host.EndDraw(id);
  // The popup's client area begins where it was placed, in DIPs of the main window.
  for (ListRowPlace& row : rows) {
    row.rect = RectF{row.rect.left + static_cast<float>(placement.left), row.rect.top + static_cast<float>(placement.top),
                     row.rect.right + static_cast<float>(placement.left),
                     row.rect.bottom + static_cast<float>(placement.top)};
  }
  return rows;
}

void PopupMouseMove(WidgetState& widgets, const std::string& id, int32_t x, int32_t y) {
  auto found = widgets.dropdown_popups.find(id);
  if (found != widgets.dropdown_popups.end()) found->second.hover_row = PopupRowAt(found->second, x, y);
}

void PopupMouseLeave(WidgetState& widgets, const std::string& id) {
  auto found = widgets.dropdown_popups.find(id);
  if (found != widgets.dropdown_popups.end()) found->second.hover_row = -1;
}

bool PopupRelease(WidgetState& widgets, const std::string& id, int32_t x, int32_t y) {
  auto found = widgets.dropdown_popups.find(id);
  if (found == widgets.dropdown_popups.end()) return false;
  DropdownPopup& popup = found->second;
  // A thumb drag ends wherever the pointer is; it never chooses an option.
  if (popup.dragging_thumb) {
    popup.dragging_thumb = false;
    return false;
  }
  const int32_t row = PopupRowAt(popup, x, y);
  if (row < 0) return false;
  const int64_t option = int64_t{row} + popup.scroll_top;
  if (option >= 0 && option < popup.option_count) {
    SetDropdownSelected(widgets, id, static_cast<int32_t>(option));
    SetDropdownOpen(widgets, id, false);
  }
  return true;
}

void CloseUndrawnLists(WidgetState& widgets, PopupHost* host, const std::vector<const ResolvedBlock*>& drawn) {
  for (auto& [id, state] : widgets.dropdowns) {
    if (!state.open) continue;
    const bool was_drawn =
        std::any_of(drawn.begin(), drawn.end(), [&id = id](const ResolvedBlock* resolved) { return resolved->block.id == id; });
    if (was_drawn) continue;
    state.open = false;
    if (host) host->HidePopup(id);
  }
}

bool CloseOpenLists(WidgetState& widgets, PopupHost* host) {
  bool closed = false;
  for (auto& [id, state] : widgets.dropdowns) {
    if (!state.open) continue;
    state.open = false;
    closed = true;
    if (host) host->HidePopup(id);
  }
  return closed;
}

void MovePopupHighlight(WidgetState& widgets, const std::string& id, int32_t step) {
  auto found = widgets.dropdown_popups.find(id);
  if (found == widgets.dropdown_popups.end() || found->second.option_count <= 0) return;
  DropdownPopup& popup = found->second;
  const int64_t from = popup.hover_row >= 0 ? int64_t{popup.scroll_top} + popup.hover_row
                                            : int64_t{DropdownSelected(widgets, id)};
  const int32_t option = static_cast<int32_t>(std::clamp<int64_t>(from + step, 0, popup.option_count - 1));
  if (option < popup.scroll_top) popup.scroll_top = option;
  if (option >= int64_t{popup.scroll_top} + popup.visible_rows) popup.scroll_top = option - popup.visible_rows + 1;
  ClampPopupScroll(popup);
  popup.hover_row = option - popup.scroll_top;
}

void ChooseHighlighted(WidgetState& widgets, const std::string& id) {
  auto found = widgets.dropdown_popups.find(id);
  if (found != widgets.dropdown_popups.end() && found->second.hover_row >= 0) {
    const int64_t option = int64_t{found->second.scroll_top} + found->second.hover_row;
    if (option < found->second.option_count) SetDropdownSelected(widgets, id, static_cast<int32_t>(option));
  }
  SetDropdownOpen(widgets, id, false);
}
