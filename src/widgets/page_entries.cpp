#include "widgets/page_entries.h"

#include "layout/block_kind.h"
#include "render/resolved_block.h"
#include "widgets/dropdown.h"
#include "widgets/text_input.h"

namespace {

// The fields and dropdowns are the blocks drawn as such, by the one kind table.
bool DrawnAs(const LayoutBlock& block, BlockKind kind) { return BlockKindOf(block, false) == kind; }

}  // namespace

PageEntries EntriesOf(const WidgetState& widgets, const LayoutPage& page) {
  PageEntries entries;
  for (const LayoutBlock& block : page.blocks) {
    if (DrawnAs(block, BlockKind::kInput) && MeaningOf(block).phone_field) {
      entries.phone = InputText(widgets, BlockKeyOf(block));
      break;
    }
  }
  for (const LayoutBlock& block : page.blocks) {
    if (DrawnAs(block, BlockKind::kDropdown)) {
      entries.chosen_option = DropdownSelected(widgets, block.id);
      break;
    }
  }
  return entries;
}
