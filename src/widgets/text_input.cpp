#include "widgets/text_input.h"

#include <algorithm>
#include <cmath>

#include "gfx/colors.h"
#include "gfx/hit_list.h"
#include "gfx/text_format.h"
#include "render/block_fill.h"

namespace {

const Color kPlaceholderText = ParseHexColor("#999999", 100);
const Color kSelection = ParseHexColor("#1890ff", 25);
const BlockColor kFocusOutline = ReadBlockColor(kFocusBorder);
const BlockColor kHoverOutline = ReadBlockColor("#40a9ff");

constexpr uint32_t kCaretBlinkMs = 500;
constexpr float kCaretWidth = 1;

int32_t Length(const InputState& input) { return static_cast<int32_t>(input.text.size()); }

// The caret never leaves the text; inserting or erasing at a stale position must not throw.
int32_t ClampToText(const InputState& input, int32_t position) {
  return std::clamp(position, 0, Length(input));
}

void ClearSelection(InputState& input) {
  input.sel_start = -1;
  input.sel_end = -1;
}

std::string SelectedText(const InputState& input) {
  const int32_t start = ClampToText(input, std::min(input.sel_start, input.sel_end));
  const int32_t end = ClampToText(input, std::max(input.sel_start, input.sel_end));
  return input.text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

void DeleteSelection(InputState& input) {
  const int32_t start = ClampToText(input, std::min(input.sel_start, input.sel_end));
  const int32_t end = ClampToText(input, std::max(input.sel_start, input.sel_end));
  input.text.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
  input.caret = start;
  ClearSelection(input);
}

// Removes the selection when there is one, forgets a collapsed one otherwise.
void ReplaceSelection(InputState& input) {
  if (HasSelection(input)) {
    DeleteSelection(input);
  } else {
    ClearSelection(input);
  }
}

void InsertAtCaret(InputState& input, const std::string& digits) {
  input.caret = ClampToText(input, input.caret);
  input.text.insert(static_cast<size_t>(input.caret), digits);
  input.caret += static_cast<int32_t>(digits.size());
}

std::string AsciiDigitsOf(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

InputState* FocusedInput(WidgetState& widgets) {
  if (widgets.focused_input.empty()) return nullptr;
  auto found = widgets.inputs.find(widgets.focused_input);
  return found == widgets.inputs.end() ? nullptr : &found->second;
}

// Moves the caret by a key; with shift the selection runs from where the caret was.
void MoveCaret(InputState& input, int32_t to, bool shift) {
  if (shift) {
    if (input.sel_start < 0) input.sel_start = input.caret;
    input.caret = to;
    input.sel_end = to;
  } else {
    ClearSelection(input);
    input.caret = to;
  }
}

void Paste(InputState& input, Desktop& desktop) {
  const std::string digits = AsciiDigitsOf(desktop.GetClipboardText());
  if (digits.empty()) return;
  ReplaceSelection(input);
  const int32_t room = input.max_length - Length(input);
  if (room <= 0) return;
  InsertAtCaret(input, digits.substr(0, static_cast<size_t>(room)));
}

}  // namespace

int32_t InputIndexAt(const InputState& input, float x) {
  const float cw = input.char_width > 0.5f ? input.char_width : 1.0f;
  const float index = std::trunc((x - input.text_x + input.char_width * 0.5f) / cw);
  if (!(index > 0)) return 0;  // NaN too
  return index >= static_cast<float>(Length(input)) ? Length(input) : static_cast<int32_t>(index);
}

bool HasSelection(const InputState& input) {
  return input.sel_start >= 0 && input.sel_end >= 0 && input.sel_start != input.sel_end;
}

InputState& DoInput(WidgetState& widgets, const std::string& name, float x, float y, float w, float h,
                    int32_t max_length, PointF cursor) {
  InputState& input = widgets.inputs[name];
  input.max_length = max_length;
  const RectF box = RectFromXywh(x, y, w, h);
  input.hover = RectContains(box, cursor.x, cursor.y);
  if (widgets.mouse_down_pending &&
      RectContains(box, static_cast<float>(widgets.event_x), static_cast<float>(widgets.event_y))) {
    input.selecting = true;
    const int32_t index = InputIndexAt(input, static_cast<float>(widgets.event_x));
    input.caret = index;
    input.sel_start = index;
    input.sel_end = index;
  }
  // The drag selects only in an input that had the focus before the press.
  if (widgets.button_held && input.selecting && widgets.focused_input == name) {
    const int32_t index = InputIndexAt(input, cursor.x);
    input.caret = index;
    input.sel_end = index;
  }
  if (widgets.mouse_up_pending && input.selecting) {
    input.selecting = false;
    if (input.sel_start == input.sel_end) ClearSelection(input);
  }
  input.focused = widgets.focused_input == name;
  return input;
}

void DrawInputBlock(DrawingSurface& surface, WidgetState& widgets, const ResolvedBlock& resolved, PointF cursor,
                    uint32_t now, FrameSchedule& schedule) {
  const LayoutBlock& block = resolved.block;
  const float x = static_cast<float>(block.x);
  const float y = static_cast<float>(block.y);
  const float w = static_cast<float>(block.w);
  const float h = static_cast<float>(block.h);
  InputState& input = DoInput(widgets, BlockKeyOf(block), x, y, w, h, kPhoneMaxLength, cursor);

  const BlockColor* border = &resolved.colors.border;
  int32_t border_w = block.border_w;
  if (input.focused) {
    border = &kFocusOutline;
    border_w = kFocusBorderWidth;
  } else if (input.hover) {
    border = &kHoverOutline;
  }

  const RectF box{x, y, x + w, y + h};
  DrawFieldBox(surface, block, box, ColorAt(resolved.colors.bg, block.bg_alpha), *border, border_w);

  std::string align = resolved.meaning.role == BlockRole::kPhoneInput ? "center" : block.align;
  if (align.empty()) align = "center";
  const bool centred = align == "center";
  const RectF text_box = centred ? box : RectF{x + 10, y, x + w - 10, y + h};

  const float cw = static_cast<float>(block.size) * 0.6f;
  const bool has_text = !input.text.empty();
  const std::string& shown = has_text ? input.text : block.placeholder;
  const Color text_color = has_text ? ColorOr(resolved.colors.color, kBlack) : kPlaceholderText;
  const float tw = has_text ? static_cast<float>(input.text.size()) * cw : 0;
  if (centred) {
    input.text_x = x + (w - tw) * 0.5f;
  } else if (align == "right") {
    input.text_x = x + 10 + (w - 20) - tw;
  } else {
    input.text_x = x + 10;
  }
  input.char_width = cw;

  if (input.focused && HasSelection(input)) {
    const float from = input.text_x + static_cast<float>(std::min(input.sel_start, input.sel_end)) * cw;
    const float to = input.text_x + static_cast<float>(std::max(input.sel_start, input.sel_end)) * cw;
    surface.FillRect(RectF{from, y + 4, to, y + h - 4}, kSelection);
  }

  if (!shown.empty()) {
    TextFormat format = MakeTextFormat(kFontYaHei, static_cast<float>(block.size),
                                       block.bold != 0 ? 700 : 400, block.italic != 0);
    format.align = centred            ? TextAlign::kCenter
                   : align == "right" ? TextAlign::kTrailing
                                      : TextAlign::kLeading;
    format.paragraph_align = ParagraphAlign::kCenter;
    surface.DrawTextInBox(shown, format, text_box, text_color, {});
  }

  // Blinks on the absolute tick: typing does not restart it. Only the caret's own box changes.
  input.caret_box = RectF{};
  if (!input.focused) return;
  const float caret_x = input.text_x + static_cast<float>(input.caret) * cw;
  if ((now / kCaretBlinkMs) % 2 == 0) {
    surface.DrawLine(PointF{caret_x, y + 8}, PointF{caret_x, y + h - 8}, Color{0, 0, 0, 1}, kCaretWidth);
  }
  // The line's box, top above bottom also in a field lower than the caret's margins: what the
  // frame that blinks it draws, and, as wide as the line, the system caret that magnifiers and
  // readers follow.
  const RectF line{caret_x, std::min(y + 8, y + h - 8), caret_x, std::max(y + 8, y + h - 8)};
  ScheduleChange(schedule, NextTickOnGrid(now, kCaretBlinkMs), Inflated(line, kAntialiasMargin));
  input.caret_box = RectF{line.left - kCaretWidth / 2, line.top, line.right + kCaretWidth / 2, line.bottom};
}

void FocusInput(WidgetState& widgets, const std::string& name) {
  widgets.focused_input = name;
  widgets.focused_dropdown.clear();
  widgets.focused_target = {};
  for (auto& [input_name, input] : widgets.inputs) input.focused = input_name == name;
}

void BlurAllInputs(WidgetState& widgets) {
  widgets.focused_input.clear();
  for (auto& entry : widgets.inputs) entry.second.focused = false;
}

void FocusInputAt(WidgetState& widgets, const HitList& hits, int32_t x, int32_t y) {
  // A press made by a key or a reader has put the focus where it belongs already.
  if (widgets.keyed_press) return;
  widgets.focused_dropdown.clear();
  widgets.focused_target = {};
  if (const ClickTarget* target = TopmostAt(hits, x, y, {ClickAction::kFocusInput})) {
    FocusInput(widgets, target->payload);
    return;
  }
  BlurAllInputs(widgets);
}

std::string InputText(const WidgetState& widgets, const std::string& name) {
  auto found = widgets.inputs.find(name);
  return found == widgets.inputs.end() ? std::string() : found->second.text;
}

void OnChar(WidgetState& widgets, uint32_t code) {
  InputState* input = FocusedInput(widgets);
  if (!input || code < '0' || code > '9') return;
  ReplaceSelection(*input);
  if (Length(*input) < input->max_length) InsertAtCaret(*input, std::string(1, static_cast<char>(code)));
}

void OnKeyDown(WidgetState& widgets, Desktop& desktop, uint32_t key, bool ctrl, bool shift) {
  InputState* found = FocusedInput(widgets);
  if (!found) return;
  InputState& input = *found;
  if (ctrl) {
    switch (key) {
      case 'A':
        input.sel_start = 0;
        input.sel_end = Length(input);
        input.caret = Length(input);
        return;
      case 'C':
        if (HasSelection(input)) desktop.SetClipboardText(SelectedText(input));
        return;
      case 'X':
        // A busy clipboard keeps the selection: nothing is lost.
        if (HasSelection(input) && desktop.SetClipboardText(SelectedText(input))) DeleteSelection(input);
        return;
      case 'V':
        Paste(input, desktop);
        return;
      default:
        break;
    }
  }
  const int32_t length = Length(input);
  switch (key) {
    case kKeyBackspace:
      if (HasSelection(input)) {
        DeleteSelection(input);
      } else if (input.caret > 0 && input.caret <= length) {
        input.text.erase(static_cast<size_t>(input.caret - 1), 1);
        --input.caret;
      }
      break;
    case kKeyDelete:
      if (HasSelection(input)) {
        DeleteSelection(input);
      } else if (input.caret >= 0 && input.caret < length) {
        input.text.erase(static_cast<size_t>(input.caret), 1);
      }
      break;
    case kKeyHome:
      MoveCaret(input, 0, shift);
      break;
    case kKeyEnd:
      MoveCaret(input, length, shift);
      break;
    case kKeyLeft:
      MoveCaret(input, input.caret > 0 ? input.caret - 1 : input.caret, shift);
      break;
    case kKeyRight:
      MoveCaret(input, input.caret < length ? input.caret + 1 : input.caret, shift);
      break;
    default:
      break;
  }
  input.caret = ClampToText(input, input.caret);
}

void OnDoubleClick(WidgetState& widgets) {
  InputState* input = FocusedInput(widgets);
  if (!input || input->text.empty()) return;
  input->sel_start = 0;
  input->sel_end = Length(*input);
  input->caret = Length(*input);
  input->selecting = false;
}
