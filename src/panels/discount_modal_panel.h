#pragma once
// The discount modal over the page: a dimming layer over the whole window and, on it, a box
// with title, subtitle, the old and the new price, a tip line, an accepting and a declining
// button, an optional close mark and an optional corner badge, all fading in and out with the
// modal's phases. The layer, the box and the buttons record their targets in the frame's hit
// list; nothing else is kept between frames.

#include <cstdint>

#include "gfx/drawing_surface.h"
#include "gfx/hit_list.h"
#include "layout/discount_modal.h"
#include "panels/modal_draw_context.h"
#include "session/session_state.h"

inline constexpr uint32_t kModalFadeMs = 150;

// What the modal shows besides its definition.
struct DiscountModalInputs {
  ModalPhase phase = ModalPhase::kHidden;
  Tick phase_since = 0;
  Tick now = 0;
  int32_t offered_level = 0;  // 2: the declining button stands first
  PriceValues prices;
  PointerInput pointer;  // for the buttons' hover and press looks
};

DiscountModalInputs DiscountModalInputsOf(const SessionState& session, Tick now, PointerInput pointer);

// How long the modal has been in its phase; 0 while `now` lies before the phase's start.
uint32_t ModalPhaseElapsed(Tick phase_since, Tick now);

// How far the box has faded in, 0..1: rising over kModalFadeMs while opening, 1 while shown,
// falling while closing, 0 otherwise. A tick before the phase's start counts as its start.
float ModalFade(ModalPhase phase, Tick phase_since, Tick now);

// Draws the modal unless it is disabled or hidden. Sizes are whole DIPs on the surface's size
// truncated to RW x RH:
//  - the layer in the overlay colour over the whole surface, in every phase but hidden;
//  - with a fade above 0 (the switching phase has none: layer only, no targets) every colour
//    below has its alpha multiplied by the fade, and the layer's target covers RW x RH;
//  - the box: width W = the box width (420 when not positive), at most RW - 20; height H = the
//    box height when positive, else the paddings, the enabled text lines and price rows with
//    their margins and the button row, at most RH - 20; left (RW - W) / 2; top 20 for
//    "top_center", RH - H - 20 for "bottom_center", else (RH - H) / 2, plus offset_y;
//  - the shadow as a flat rounded rectangle grown by half the blur, then box and outline;
//  - the texts and price rows from the top padding down, then the button row centred, the
//    declining button first at level 2; a disabled button leaves the other alone;
//  - the close mark 6 inside the top right corner, and the badge at its corner.
// Radii are kept between 0 and half the smaller side of what they round.
void DrawDiscountModal(DrawingSurface& surface, const DiscountModal& modal, const DiscountModalInputs& inputs,
                       HitList& hits);
