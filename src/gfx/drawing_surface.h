#pragma once
// The render target as the core sees it. Every call carries its own colour, stroke width and
// text format, so a caller never depends on what an earlier call left behind. The only state
// is the stack of clips and layers and the antialias mode.
//
// Failures are silent: when the platform cannot make a brush, format, layout or geometry, the
// element is left out and drawing goes on. The two calls whose failure changes what the
// caller does next (MeasureText, PushRoundedLayer) report it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "gfx/draw_types.h"
#include "gfx/path.h"
#include "gfx/text_format.h"

class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  // Size of the target in DIPs.
  virtual SizeF Size() const = 0;

  // Fills the whole target (clips and layers do not apply, as with Direct2D's Clear).
  virtual void Clear(const Color& color) = 0;

  virtual void FillRect(const RectF& rect, const Color& color) = 0;
  // The stroke is centred on the rectangle's edges.
  virtual void StrokeRect(const RectF& rect, const Color& color, float width) = 0;
  // Both corner radii are `radius`.
  virtual void FillRoundedRect(const RectF& rect, float radius, const Color& color) = 0;
  virtual void StrokeRoundedRect(const RectF& rect, float radius, const Color& color, float width) = 0;
  virtual void DrawLine(PointF from, PointF to, const Color& color, float width) = 0;
  virtual void FillEllipse(PointF center, SizeF radius, const Color& color) = 0;
  virtual void StrokeEllipse(PointF center, SizeF radius, const Color& color, float width) = 0;
  virtual void FillPath(const Path& path, const Color& color) = 0;
  virtual void StrokePath(const Path& path, const Color& color, float width, LineCap cap) = 0;

  // Lays the UTF-8 text out in `box` with `format` and draws it in `color`, with the parts
  // named by `ranges` (often none: pass {}) in their own colours. Text that does not fit
  // runs past the box unless the format trims it or a clip is pushed; drawing uses natural
  // measuring. (Not called DrawText: windows.h makes that name a macro.)
  virtual void DrawTextInBox(std::string_view text, const TextFormat& format, const RectF& box,
                             const Color& color, const ColorRanges& ranges) = 0;

  // Lays the text out in a box of max_width x max_height and returns the extent of the
  // result (width including trailing white space). Nothing when the layout cannot be made.
  virtual std::optional<TextExtent> MeasureText(std::string_view text, const TextFormat& format,
                                                float max_width, float max_height) = 0;

  // Axis-aligned clip; pushes and pops pair up with layers in strict nesting.
  virtual void PushClip(const RectF& rect, AntialiasMode mode) = 0;
  virtual void PopClip() = 0;

  // A layer whose mask is the rounded rectangle (opacity 1, unbounded content). Returns false,
  // and pushes nothing, when the layer or its mask cannot be made; pop only after a true.
  virtual bool PushRoundedLayer(const RectF& rect, float radius) = 0;
  virtual void PopLayer() = 0;

  // Pictures. Pixels are 32-bit premultiplied BGRA in memory order B, G, R, A, rows `stride`
  // bytes apart; the bitmap is 96 dpi, so one pixel is one DIP. Returns an invalid handle on
  // failure. Bitmaps die with the surface's device; release each one that is no longer used.
  virtual BitmapHandle CreateBitmap(int32_t width, int32_t height, const uint8_t* pixels, int32_t stride) = 0;
  virtual void ReleaseBitmap(BitmapHandle bitmap) = 0;
  // The longest side, in pixels, of a bitmap the surface can make.
  virtual int32_t MaxBitmapSide() const = 0;
  // Size in DIPs; zero for an invalid or unknown handle.
  virtual SizeF BitmapSize(BitmapHandle bitmap) const = 0;
  // The whole bitmap stretched to `dest` (aspect ratio not kept), linear interpolation.
  virtual void DrawBitmap(BitmapHandle bitmap, const RectF& dest, float opacity) = 0;

  virtual void SetAntialiasMode(AntialiasMode mode) = 0;
  virtual AntialiasMode GetAntialiasMode() const = 0;
};
