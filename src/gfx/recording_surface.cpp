/*
 * Turns each drawing call into a command through Add, which gives out either a new list entry or,
 * with recording off, a scratch command that is overwritten by the next call. Clips and layers
 * also go on a stack of scopes that checks how pushes and pops nest, and bitmaps are kept as sizes
 * under their ids. Both work the same whether or not commands are recorded.
 */
#include "gfx/recording_surface.h"

#include "gfx/fixed_text_metrics.h"

std::vector<DrawCommand> RecordingSurface::CommandsOfKind(DrawKind kind) const {
  std::vector<DrawCommand> out;
  for (const DrawCommand& command : commands_) {
    if (command.kind == kind) out.push_back(command);
  }
  return out;
}

// The reference is good only until the next Add, which may move the list's storage or hand out the
// same scratch command. Callers therefore fill in their fields at once.
DrawCommand& RecordingSurface::Add(DrawKind kind) {
  if (!recording_) {
    // Never read: its buffers are kept, so that a headless frame allocates nothing here.
    scratch_.kind = kind;
    return scratch_;
  }
  commands_.emplace_back();
  DrawCommand& command = commands_.back();
  command.kind = kind;
  // Stamped on each command, so a later change of mode does not alter what was recorded before.
  command.antialias = antialias_;
  return command;
}

void RecordingSurface::Clear(const Color& color) { Add(DrawKind::kClear).color = color; }

void RecordingSurface::FillRect(const RectF& rect, const Color& color) {
  DrawCommand& command = Add(DrawKind::kFillRect);
  command.rect = rect;
  command.color = color;
}

void RecordingSurface::StrokeRect(const RectF& rect, const Color& color, float width) {
  DrawCommand& command = Add(DrawKind::kStrokeRect);
  command.rect = rect;
  command.color = color;
  command.stroke_width = width;
}

void RecordingSurface::FillRoundedRect(const RectF& rect, float radius, const Color& color) {
  DrawCommand& command = Add(DrawKind::kFillRoundedRect);
  command.rect = rect;
  command.corner_radius = radius;
  command.color = color;
}

void RecordingSurface::StrokeRoundedRect(const RectF& rect, float radius, const Color& color, float width) {
  DrawCommand& command = Add(DrawKind::kStrokeRoundedRect);
  command.rect = rect;
  command.corner_radius = radius;
  command.color = color;
  command.stroke_width = width;
}

void RecordingSurface::DrawLine(PointF from, PointF to, const Color& color, float width) {
  DrawCommand& command = Add(DrawKind::kLine);
  command.from = from;
  command.to = to;
  command.color = color;
  command.stroke_width = width;
}

void RecordingSurface::FillEllipse(PointF center, SizeF radius, const Color& color) {
  DrawCommand& command = Add(DrawKind::kFillEllipse);
  command.center = center;
  command.radii = radius;
  command.color = color;
}

void RecordingSurface::StrokeEllipse(PointF center, SizeF radius, const Color& color, float width) {
  DrawCommand& command = Add(DrawKind::kStrokeEllipse);
  command.center = center;
  command.radii = radius;
  command.color = color;
  command.stroke_width = width;
}

void RecordingSurface::FillPath(const Path& path, const Color& color) {
  DrawCommand& command = Add(DrawKind::kFillPath);
  command.path = path;
  command.color = color;
}

void RecordingSurface::StrokePath(const Path& path, const Color& color, float width, LineCap cap) {
  DrawCommand& command = Add(DrawKind::kStrokePath);
  command.path = path;
  command.color = color;
  command.stroke_width = width;
  command.cap = cap;
}

void RecordingSurface::DrawTextInBox(std::string_view text, const TextFormat& format, const RectF& box,
                                     const Color& color, const ColorRanges& ranges) {
  DrawCommand& command = Add(DrawKind::kText);
  // Assigning into the existing string lets the scratch command reuse its buffer from frame to
  // frame.
  command.text.assign(text);
  command.format = format;
  command.rect = box;
  command.color = color;
  command.ranges = ranges;
}

std::optional<TextExtent> RecordingSurface::MeasureText(std::string_view text, const TextFormat& format,
                                                        float max_width, float max_height) {
  // An installed measure has the whole say: its empty result is passed on, not replaced by the
  // fixed measure, which takes no height limit.
  if (measure_) return measure_(text, format, max_width, max_height);
  return MeasureFixedText(text, format, max_width);
}

void RecordingSurface::PushClip(const RectF& rect, AntialiasMode mode) {
  DrawCommand& command = Add(DrawKind::kPushClip);
  command.rect = rect;
  command.clip_mode = mode;
  scopes_.push_back(Scope::kClip);
}

void RecordingSurface::PopClip() {
  // The pop is recorded even when it matches no push, so the command list shows the calls as they
  // were made.
  Add(DrawKind::kPopClip);
  PopScope(Scope::kClip);
}

bool RecordingSurface::PushRoundedLayer(const RectF& rect, float radius) {
  // A refused layer leaves neither a command nor a scope, so the caller must not call PopLayer
  // after false; that pop would count as mismatched.
  if (layers_fail_) return false;
  DrawCommand& command = Add(DrawKind::kPushLayer);
  command.rect = rect;
  command.corner_radius = radius;
  scopes_.push_back(Scope::kLayer);
  return true;
}

void RecordingSurface::PopLayer() {
  Add(DrawKind::kPopLayer);
  PopScope(Scope::kLayer);
}

// A mismatched pop is counted and leaves the stack alone. After PushClip and PushRoundedLayer, a
// PopClip finds the layer innermost: the count becomes 1 and both scopes stay open, so a following
// PopLayer and PopClip still match.
void RecordingSurface::PopScope(Scope scope) {
  if (scopes_.empty() || scopes_.back() != scope) {
    ++mismatched_pops_;
    return;
  }
  scopes_.pop_back();
}

BitmapHandle RecordingSurface::CreateBitmap(int32_t width, int32_t height, const uint8_t* pixels,
                                            int32_t stride) {
  // A row needs four bytes per pixel, so a width of 10 takes a stride of 40 or more. The product
  // is formed in 64 bits because a large width times 4 would overflow 32. Only the size is stored;
  // the pixels are not read.
  if (bitmaps_fail_ || width < 1 || height < 1 || pixels == nullptr ||
      static_cast<int64_t>(stride) < int64_t{width} * 4) {
    return {};
  }
  // Ids count up from 1 and are not reused on release, so a stale handle does not find a newer
  // bitmap.
  const uint32_t id = next_bitmap_id_++;
  bitmaps_[id] = SizeF{static_cast<float>(width), static_cast<float>(height)};
  return BitmapHandle{id};
}

void RecordingSurface::ReleaseBitmap(BitmapHandle bitmap) { bitmaps_.erase(bitmap.id); }

SizeF RecordingSurface::BitmapSize(BitmapHandle bitmap) const {
  // An unknown or released handle gives the default size instead of failing.
  auto found = bitmaps_.find(bitmap.id);
  return found == bitmaps_.end() ? SizeF{} : found->second;
}

void RecordingSurface::DrawBitmap(BitmapHandle bitmap, const RectF& dest, float opacity) {
  DrawCommand& command = Add(DrawKind::kBitmap);
  command.bitmap = bitmap;
  command.rect = dest;
  command.opacity = opacity;
}
