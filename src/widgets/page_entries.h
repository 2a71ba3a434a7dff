#pragma once
// What the buyer has entered into a page's widgets, found by the blocks drawn as fields and
// dropdowns: all that the purchase reads of them.

#include <cstdint>
#include <optional>
#include <string>

#include "layout/layout_block.h"
#include "widgets/widget_state.h"

struct PageEntries {
  std::string phone;                     // the phone field's text; empty without one
  std::optional<int32_t> chosen_option;  // the option selected in the first dropdown; none without one
};

PageEntries EntriesOf(const WidgetState& widgets, const LayoutPage& page);
