#pragma once
// A part of the window as the device draws it: whole pixels. A partial frame clears and draws its
// part without antialiasing at the edge, so the part must cover every pixel its rectangle
// touches, or a sliver of the frame before stays on screen.

#include "frame/frame_due.h"
#include "gfx/draw_types.h"

// `planned` widened outwards to whole pixels of a device with `scale` pixels a DIP, and kept
// inside a window of `size` DIPs. The whole window when the widened part covers all of it;
// nothing when it is empty or lies outside.
FrameRegion InWholePixels(const FrameRegion& planned, SizeF size, float scale);
