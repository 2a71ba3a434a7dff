#pragma once
// A drawing surface that draws nothing and answers every question (its size, a text's measure,
// the bitmaps) from another. A frame that redraws only a part of the window runs the blocks
// outside the part through it: they record their targets and what a reader reads exactly as
// a whole frame records them, at the cost of their layout alone.

#include "gfx/drawing_surface.h"

class UnseenSurface final : public DrawingSurface {
 public:
  explicit UnseenSurface(DrawingSurface& inner) : inner_(inner) {}

  SizeF Size() const override { return inner_.Size(); }
  void Clear(const Color&) override {}
  void FillRect(const RectF&, const Color&) override {}
  void StrokeRect(const RectF&, const Color&, float) override {}
  void FillRoundedRect(const RectF&, float, const Color&) override {}
  void StrokeRoundedRect(const RectF&, float, const Color&, float) override {}
  void DrawLine(PointF, PointF, const Color&, float) override {}
  void FillEllipse(PointF, SizeF, const Color&) override {}
  void StrokeEllipse(PointF, SizeF, const Color&, float) override {}
  void FillPath(const Path&, const Color&) override {}
  void StrokePath(const Path&, const Color&, float, LineCap) override {}
  void DrawTextInBox(std::string_view, const TextFormat&, const RectF&, const Color&,
                     const ColorRanges&) override {}
  std::optional<TextExtent> MeasureText(std::string_view text, const TextFormat& format, float max_width,
                                        float max_height) override {
    return inner_.MeasureText(text, format, max_width, max_height);
  }
  void PushClip(const RectF&, AntialiasMode) override {}
  void PopClip() override {}
  // A layer that draws nothing cannot fail: the painter goes on as over a layer that was pushed.
  bool PushRoundedLayer(const RectF&, float) override { return true; }
  void PopLayer() override {}
  BitmapHandle CreateBitmap(int32_t width, int32_t height, const uint8_t* pixels, int32_t stride) override {
    return inner_.CreateBitmap(width, height, pixels, stride);
  }
  void ReleaseBitmap(BitmapHandle bitmap) override { inner_.ReleaseBitmap(bitmap); }
  int32_t MaxBitmapSide() const override { return inner_.MaxBitmapSide(); }
  SizeF BitmapSize(BitmapHandle bitmap) const override { return inner_.BitmapSize(bitmap); }
  void DrawBitmap(BitmapHandle, const RectF&, float) override {}
  // Kept here, so that the blocks outside the part never change the mode of the surface that draws it.
  void SetAntialiasMode(AntialiasMode mode) override { antialias_ = mode; }
  AntialiasMode GetAntialiasMode() const override { return antialias_; }

 private:
  DrawingSurface& inner_;
  AntialiasMode antialias_ = AntialiasMode::kPerPrimitive;
};
