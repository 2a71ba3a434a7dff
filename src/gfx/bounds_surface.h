#pragma once
// A drawing surface that passes every call on to another and keeps the bounding rectangle of
// what was drawn since it was last taken: each shape with half its stroke and the antialiasing
// margin, a picture's rectangle, and a text's box grown by what the text runs past it. The
// block pass draws a whole frame through it to learn where each block drew, so that a later
// frame that redraws only a part of the window can leave out the blocks that lie elsewhere.
// The rectangles are never too small; clips and layers may make them larger than the ink.

#include "gfx/drawing_surface.h"

class BoundsSurface final : public DrawingSurface {
 public:
  explicit BoundsSurface(DrawingSurface& inner) : inner_(inner) {}

  // What was drawn since the last call (empty when nothing was), and starts anew.
  RectF TakeBounds();

  SizeF Size() const override { return inner_.Size(); }
  void Clear(const Color& color) override;
  void FillRect(const RectF& rect, const Color& color) override;
  void StrokeRect(const RectF& rect, const Color& color, float width) override;
  void FillRoundedRect(const RectF& rect, float radius, const Color& color) override;
  void StrokeRoundedRect(const RectF& rect, float radius, const Color& color, float width) override;
  void DrawLine(PointF from, PointF to, const Color& color, float width) override;
  void FillEllipse(PointF center, SizeF radius, const Color& color) override;
  void StrokeEllipse(PointF center, SizeF radius, const Color& color, float width) override;
  void FillPath(const Path& path, const Color& color) override;
  void StrokePath(const Path& path, const Color& color, float width, LineCap cap) override;
  void DrawTextInBox(std::string_view text, const TextFormat& format, const RectF& box, const Color& color,
                     const ColorRanges& ranges) override;
  std::optional<TextExtent> MeasureText(std::string_view text, const TextFormat& format, float max_width,
                                        float max_height) override {
    return inner_.MeasureText(text, format, max_width, max_height);
  }
  void PushClip(const RectF& rect, AntialiasMode mode) override { inner_.PushClip(rect, mode); }
  void PopClip() override { inner_.PopClip(); }
  bool PushRoundedLayer(const RectF& rect, float radius) override { return inner_.PushRoundedLayer(rect, radius); }
  void PopLayer() override { inner_.PopLayer(); }
  BitmapHandle CreateBitmap(int32_t width, int32_t height, const uint8_t* pixels, int32_t stride) override {
    return inner_.CreateBitmap(width, height, pixels, stride);
  }
  void ReleaseBitmap(BitmapHandle bitmap) override { inner_.ReleaseBitmap(bitmap); }
  int32_t MaxBitmapSide() const override { return inner_.MaxBitmapSide(); }
  SizeF BitmapSize(BitmapHandle bitmap) const override { return inner_.BitmapSize(bitmap); }
  void DrawBitmap(BitmapHandle bitmap, const RectF& dest, float opacity) override;
  void SetAntialiasMode(AntialiasMode mode) override { inner_.SetAntialiasMode(mode); }
  AntialiasMode GetAntialiasMode() const override { return inner_.GetAntialiasMode(); }

 private:
  // Adds `rect` grown by `by` and the antialiasing margin.
  void Add(const RectF& rect, float by);
  void AddPath(const Path& path, float by);

  DrawingSurface& inner_;
  RectF bounds_;
};
