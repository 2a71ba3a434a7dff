#include "access/caret_reading.h"

#include "access/reader_actions.h"
#include "frame/page_hits.h"
#include "widgets/keyboard_focus.h"

std::optional<RectF> CaretNow(const UiContext& ui) {
  if (!ReadableFrame(ui)) return std::nullopt;
  const int32_t focused = FocusedTarget(*ui.widgets, *ui.hits);
  if (focused < 0) return std::nullopt;
  const ClickTarget& target = ui.hits->targets[static_cast<size_t>(focused)];
  if (target.action != ClickAction::kFocusInput) return std::nullopt;
  const auto input = ui.widgets->inputs.find(target.payload);
  if (input == ui.widgets->inputs.end() || IsEmptyRect(input->second.caret_box)) return std::nullopt;
  return input->second.caret_box;
}
