#pragma once
// The drawing surface of tests and benchmarks. RecordingSurface keeps every drawing call as a
// typed command, in order, so a test can compare the geometry, colours and texts that a
// painter produced. Text is measured by MeasureFixedText (see fixed_text_metrics.h) unless a
// test installs its own measure. NullSurface is the same surface with recording off, for
// running whole frames headless.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gfx/drawing_surface.h"

enum class DrawKind {
  kClear,
  kFillRect,
  kStrokeRect,
  kFillRoundedRect,
  kStrokeRoundedRect,
  kLine,
  kFillEllipse,
  kStrokeEllipse,
  kFillPath,
  kStrokePath,
  kText,
  kPushClip,
  kPopClip,
  kPushLayer,
  kPopLayer,
  kBitmap,
};

// One recorded call. Only the fields that the kind uses are set; the rest keep their defaults.
struct DrawCommand {
  DrawKind kind = DrawKind::kClear;
  RectF rect;               // rectangles, text box, clip, layer, bitmap destination
  float corner_radius = 0;  // rounded rectangles and layers
  PointF from, to;          // line
  PointF center;            // ellipse
  SizeF radii;              // ellipse
  Path path;
  Color color;
  float stroke_width = 0;  // strokes and lines only
  LineCap cap = LineCap::kFlat;
  std::string text;
  TextFormat format;
  ColorRanges ranges;
  BitmapHandle bitmap;
  float opacity = 1;
  AntialiasMode clip_mode = AntialiasMode::kPerPrimitive;  // clip pushes
  AntialiasMode antialias = AntialiasMode::kPerPrimitive;  // the surface's mode at the call

  // Field by field: two frames that draw a command alike record equal commands.
  friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

using TextMeasure = std::function<std::optional<TextExtent>(std::string_view text, const TextFormat& format,
                                                            float max_width, float max_height)>;

inline constexpr SizeF kDefaultSurfaceSize{884, 561};  // the client area of the 900 x 600 window

class RecordingSurface : public DrawingSurface {
 public:
  explicit RecordingSurface(SizeF size = kDefaultSurfaceSize) : size_(size) {}

  const std::vector<DrawCommand>& commands() const { return commands_; }
  std::vector<DrawCommand> CommandsOfKind(DrawKind kind) const;
  void ClearCommands() { commands_.clear(); }

  void set_size(SizeF size) { size_ = size; }
  void set_recording(bool on) { recording_ = on; }
  // Replaces the fixed measure; a measure that returns nothing makes layouts fail.
  void set_text_measure(TextMeasure measure) { measure_ = std::move(measure); }
  void set_layers_fail(bool fail) { layers_fail_ = fail; }
  void set_bitmaps_fail(bool fail) { bitmaps_fail_ = fail; }

  // Clips and layers pushed and not yet popped, and pops that did not match the innermost push.
  size_t open_scopes() const { return scopes_.size(); }
  int32_t mismatched_pops() const { return mismatched_pops_; }
  size_t live_bitmaps() const { return bitmaps_.size(); }

  SizeF Size() const override { return size_; }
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
  int32_t MaxBitmapSide() const override { return max_bitmap_side_; }
  void SetMaxBitmapSide(int32_t side) { max_bitmap_side_ = side; }
  SizeF BitmapSize(BitmapHandle bitmap) const override;
  void DrawBitmap(BitmapHandle bitmap, const RectF& dest, float opacity) override;
  void SetAntialiasMode(AntialiasMode mode) override { antialias_ = mode; }
  AntialiasMode GetAntialiasMode() const override { return antialias_; }

 private:
  enum class Scope { kClip, kLayer };

  DrawCommand& Add(DrawKind kind);
  void PopScope(Scope scope);

  SizeF size_;
  bool recording_ = true;
  std::vector<DrawCommand> commands_;
  DrawCommand scratch_;  // target of Add while recording is off
  TextMeasure measure_;
  bool layers_fail_ = false;
  bool bitmaps_fail_ = false;
  int32_t max_bitmap_side_ = 16384;  // what Direct2D reports on current hardware
  std::vector<Scope> scopes_;
  int32_t mismatched_pops_ = 0;
  AntialiasMode antialias_ = AntialiasMode::kPerPrimitive;
  std::map<uint32_t, SizeF> bitmaps_;
  uint32_t next_bitmap_id_ = 1;
};

// Draws nothing; measures, clips, layers and bitmaps behave as on the recording surface.
class NullSurface final : public RecordingSurface {
 public:
  explicit NullSurface(SizeF size = kDefaultSurfaceSize) : RecordingSurface(size) { set_recording(false); }
};
