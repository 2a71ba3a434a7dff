#pragma once
// The payment QR code drawn from its module matrix: n x n characters row by row from the top,
// "1" dark, anything else light.

#include <cstdint>
#include <string_view>

#include "gfx/drawing_surface.h"
#include "render/block_box.h"

// True when n > 0 and the text holds exactly n x n characters.
bool QrMatrixIsValid(int32_t n, std::string_view modules);

struct QrPlacement {
  int64_t module = 0;  // min(w, h) / (n + 2), at least 1: a quiet zone of a module or more
  int64_t left = 0;    // x + (w - module * n) / 2
  int64_t top = 0;     // y + (h - module * n) / 2
};

// Where the code of an n x n matrix (n > 0) sits in the box; integer divisions toward zero.
QrPlacement QrPlacementOf(const BlockBox& box, int32_t n);

// Fills the box white, then each maximal run of dark modules in a row with one black
// rectangle. Draws nothing for an invalid matrix.
void DrawQrMatrix(DrawingSurface& surface, const BlockBox& box, int32_t n, std::string_view modules);
