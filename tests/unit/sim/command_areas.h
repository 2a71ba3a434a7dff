#pragma once
// Where a recorded drawing command may change pixels: the whole pixels its ink may touch, exactly
// for shapes (arcs by their turns, not their radius), for a text its box and what the measured
// text runs past it, within the clips and layers it is drawn in.

#include <vector>

#include "gfx/drawing_surface.h"
#include "gfx/recording_surface.h"

// Each command's area, within the window; `measure` measures the texts as the frame measured
// them and is as large as the window.
std::vector<RectF> CommandAreas(const std::vector<DrawCommand>& commands, DrawingSurface& measure);

// The part two rectangles share; empty when none.
RectF Intersection(const RectF& a, const RectF& b);

// Whether `outer` holds all of `inner`; nothing is held by an empty rectangle, and an empty
// `inner` (a command that draws nowhere) is held by anything.
bool Holds(const RectF& outer, const RectF& inner);
