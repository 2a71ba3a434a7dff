#pragma once
// What a screen reader reads of a block beyond its target, recorded by the block pass right
// after the block is drawn, and the frame's objects made final once everything is drawn.

#include <cstdint>
#include <vector>

#include "frame/page_rules.h"
#include "gfx/hit_list.h"
#include "render/resolved_block.h"
#include "session/session_state.h"
#include "widgets/dropdown_list.h"
#include "widgets/widget_state.h"

// Records what `resolved` shows to a reader, after its target (RecordBlockTarget) has recorded
// its control; `first` is the index the block's first object has or would have:
//   a text its text as drawn; a table its rows; a toast its text as an alert;
//   the QR code a graphic named by the channel and the amount, with the veil's text as value;
//   a field its digits as value; a dropdown its chosen option as value, expanded or collapsed,
//   and while its list is open the rows its list drew (`list_rows`, DrawDropdownPopup) under it,
//   the chosen one selected.
void RecordBlockReading(HitList& hits, const ResolvedBlock& resolved, const SessionState& session,
                        const WidgetState& widgets, const std::vector<ListRowPlace>& list_rows, int32_t first);

// The toast message as an alert in `box`.
void RecordToastReading(HitList& hits, const RectF& box, const std::string& message);

// After every block and the modal, before the focus is outlined: while a dialog is drawn it is
// all there is (the objects before it are dropped) and it holds the keyboard focus (its first
// control takes it when none of its own has it), and the object whose target has the keyboard
// focus is marked focused. The toast's alert, drawn over everything, comes after. True when the
// dialog took the focus: what was drawn before it still shows the focus where it was.
bool FinishReading(HitList& hits, WidgetState& widgets);
