#pragma once
// The drawing surface on a Direct2D render target, with DirectWrite for text. One surface per
// render target: the brushes, text formats and bitmaps it keeps belong to that target and are
// released with the surface, so a new target (after a device loss) starts with none of them.

#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "gfx/drawing_surface.h"

struct ID2D1Bitmap;
struct ID2D1Factory;
struct ID2D1Layer;
struct ID2D1Geometry;
struct ID2D1RenderTarget;
struct ID2D1SolidColorBrush;
struct ID2D1StrokeStyle;
struct IDWriteFactory;
struct IDWriteInlineObject;
struct IDWriteTextFormat;
struct IDWriteTextLayout;

class D2dSurface final : public DrawingSurface {
 public:
  // Borrows all three; they must outlive the surface.
  D2dSurface(ID2D1RenderTarget* target, ID2D1Factory* factory, IDWriteFactory* dwrite);
  ~D2dSurface() override;
  D2dSurface(const D2dSurface&) = delete;
  D2dSurface& operator=(const D2dSurface&) = delete;

  SizeF Size() const override;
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
                                        float max_height) override;
  void PushClip(const RectF& rect, AntialiasMode mode) override;
  void PopClip() override;
  bool PushRoundedLayer(const RectF& rect, float radius) override;
  void PopLayer() override;
  BitmapHandle CreateBitmap(int32_t width, int32_t height, const uint8_t* pixels, int32_t stride) override;
  void ReleaseBitmap(BitmapHandle bitmap) override;
  int32_t MaxBitmapSide() const override;
  SizeF BitmapSize(BitmapHandle bitmap) const override;
  void DrawBitmap(BitmapHandle bitmap, const RectF& dest, float opacity) override;
  void SetAntialiasMode(AntialiasMode mode) override;
  AntialiasMode GetAntialiasMode() const override;

  // Pops whatever clips and layers a frame left open, innermost first. The frame bracket calls
  // this before EndDraw, which fails a frame with unbalanced pushes.
  void CloseOpenScopes();

  size_t bitmap_count() const { return bitmaps_.size(); }

 private:
  // Everything of a TextFormat that DirectWrite keeps in the format itself; underline and
  // strike-through are set on each layout instead.
  using FormatKey =
      std::tuple<std::string, float, int32_t, bool, TextAlign, ParagraphAlign, WordWrap, Trimming>;
  using ColorKey = std::tuple<float, float, float, float>;
  struct CachedFormat {
    IDWriteTextFormat* format = nullptr;
    IDWriteInlineObject* ellipsis = nullptr;  // held for the format's trimming sign
  };
  enum class Scope { kClip, kLayer };
  struct OpenLayer {
    ID2D1Layer* layer = nullptr;
    ID2D1Geometry* mask = nullptr;
  };

  ID2D1SolidColorBrush* Brush(const Color& color);
  IDWriteTextFormat* Format(const TextFormat& format);
  ID2D1StrokeStyle* StrokeStyle(LineCap cap);
  ID2D1Geometry* MakePathGeometry(const Path& path, bool filled);
  IDWriteTextLayout* MakeLayout(std::string_view text, const TextFormat& format, float width, float height,
                                std::vector<uint32_t>* unit_at_byte);
  void ReleaseCaches();

  ID2D1RenderTarget* target_;
  ID2D1Factory* factory_;
  IDWriteFactory* dwrite_;
  std::map<ColorKey, ID2D1SolidColorBrush*> brushes_;
  std::map<FormatKey, CachedFormat> formats_;
  ID2D1StrokeStyle* stroke_styles_[3] = {nullptr, nullptr, nullptr};
  std::unordered_map<uint32_t, ID2D1Bitmap*> bitmaps_;
  uint32_t next_bitmap_id_ = 1;
  std::vector<Scope> scopes_;
  std::vector<OpenLayer> layers_;
};
