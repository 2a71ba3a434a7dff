#pragma once
// The keyboard focus over everything the buyer can act on: the fields, the dropdowns, the
// buttons, the payment options and a discount modal's buttons, in the order the last frame drew
// them.
//
// User interface thread only.

#include <cstdint>
#include <vector>

#include "gfx/hit_list.h"
#include "widgets/widget_state.h"

// The targets Tab moves through (indexes into `hits.targets`): those of the frame's readable
// controls, in drawing order. While a discount modal is drawn, its own alone: the page under it
// cannot be reached.
std::vector<int32_t> FocusOrder(const HitList& hits);

// The target with the keyboard focus; -1 when none is drawn.
int32_t FocusedTarget(const WidgetState& widgets, const HitList& hits);

// Gives target `index` the keyboard focus (a field as a click would, a dropdown as Tab would);
// nothing for an index out of range or a target that takes no focus.
void FocusTarget(WidgetState& widgets, const HitList& hits, int32_t index);
