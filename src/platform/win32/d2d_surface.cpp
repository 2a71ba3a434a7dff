/*
 * Draws shapes, text and bitmaps through a Direct2D render target, converting the program's
 * geometry, colour and UTF-8 text types on the way. Draw calls borrow brushes, text formats and
 * stroke styles from caches held by the surface, and build path geometries and text layouts for a
 * single call. Clips and layers share one stack, so a scope closes only when it is the innermost.
 * Bitmaps stay in a table behind numeric handles until released or the surface is destroyed. When
 * a needed resource cannot be made, the shape or text is skipped without an error. Nothing here
 * calls BeginDraw or EndDraw, so the caller must bracket the drawing.
 */
#include "platform/win32/d2d_surface.h"

#include <d2d1.h>
#include <dwrite.h>

#include <algorithm>
#include <climits>
#include <string>

#include "platform/win32/text_conversion.h"

namespace {

// Colours animate (fades multiply the alpha), so the set of colours is not bounded by the
// layout; a full cache is emptied and refilled rather than allowed to grow without end.
constexpr size_t kMaxCachedBrushes = 256;
constexpr size_t kMaxCachedFormats = 64;

// Passed to every text format; DirectWrite uses the locale when it picks fonts and glyph forms,
// notably for Han characters.
constexpr wchar_t kLocale[] = L"zh-CN";

template <typename T>
void ReleaseSlot(T*& slot) {
  if (slot) slot->Release();
  slot = nullptr;
}

D2D1_RECT_F ToD2d(const RectF& r) { return D2D1::RectF(r.left, r.top, r.right, r.bottom); }
D2D1_POINT_2F ToD2d(PointF p) { return D2D1::Point2F(p.x, p.y); }
D2D1_COLOR_F ToD2d(const Color& c) { return D2D1::ColorF(c.r, c.g, c.b, c.a); }

D2D1_ANTIALIAS_MODE ToD2d(AntialiasMode mode) {
  return mode == AntialiasMode::kAliased ? D2D1_ANTIALIAS_MODE_ALIASED : D2D1_ANTIALIAS_MODE_PER_PRIMITIVE;
}

// Flat is also the result for a value outside the enumeration, since such a value matches no case
// and reaches the final return.
D2D1_CAP_STYLE ToD2d(LineCap cap) {
  switch (cap) {
    case LineCap::kRound:
      return D2D1_CAP_STYLE_ROUND;
    case LineCap::kSquare:
      return D2D1_CAP_STYLE_SQUARE;
    case LineCap::kFlat:
      break;
  }
  return D2D1_CAP_STYLE_FLAT;
}

DWRITE_TEXT_ALIGNMENT ToDwrite(TextAlign align) {
  switch (align) {
    case TextAlign::kTrailing:
      return DWRITE_TEXT_ALIGNMENT_TRAILING;
    case TextAlign::kCenter:
      return DWRITE_TEXT_ALIGNMENT_CENTER;
    case TextAlign::kLeading:
      break;
  }
  return DWRITE_TEXT_ALIGNMENT_LEADING;
}

DWRITE_PARAGRAPH_ALIGNMENT ToDwrite(ParagraphAlign align) {
  switch (align) {
    case ParagraphAlign::kFar:
      return DWRITE_PARAGRAPH_ALIGNMENT_FAR;
    case ParagraphAlign::kCenter:
      return DWRITE_PARAGRAPH_ALIGNMENT_CENTER;
    case ParagraphAlign::kNear:
      break;
  }
  return DWRITE_PARAGRAPH_ALIGNMENT_NEAR;
}

// The comparison is false for NaN too, so NaN becomes 0 just as -10 does.
float NonNegative(float value) { return value > 0 ? value : 0; }

}  // namespace

D2dSurface::D2dSurface(ID2D1RenderTarget* target, ID2D1Factory* factory, IDWriteFactory* dwrite)
    : target_(target), factory_(factory), dwrite_(dwrite) {}

// Releases what the surface created, but pops nothing from the target. Scopes still open must be
// closed through CloseOpenScopes first if the target is to go on drawing.
D2dSurface::~D2dSurface() {
  for (OpenLayer& open : layers_) {
    ReleaseSlot(open.layer);
    ReleaseSlot(open.mask);
  }
  layers_.clear();
  for (auto& entry : bitmaps_) ReleaseSlot(entry.second);
  bitmaps_.clear();
  ReleaseCaches();
  for (ID2D1StrokeStyle*& style : stroke_styles_) ReleaseSlot(style);
}

// Drops what can be rebuilt on demand. Bitmaps stay, because callers hold their handles, and so do
// stroke styles, which come from the factory and not from the target. Pointers obtained earlier
// from Brush or Format are dead afterwards.
void D2dSurface::ReleaseCaches() {
  for (auto& entry : brushes_) ReleaseSlot(entry.second);
  brushes_.clear();
  for (auto& entry : formats_) {
    ReleaseSlot(entry.second.ellipsis);
    ReleaseSlot(entry.second.format);
  }
  formats_.clear();
}

// The returned brush belongs to the cache: callers must not release it, and must not keep it
// across another Brush call, which may empty the cache. With 256 colours stored, a new one
// releases them all and leaves a single entry. A failed creation is not cached, so the next call
// tries again.
ID2D1SolidColorBrush* D2dSurface::Brush(const Color& color) {
  const ColorKey key{color.r, color.g, color.b, color.a};
  const auto found = brushes_.find(key);
  if (found != brushes_.end()) return found->second;
  if (brushes_.size() >= kMaxCachedBrushes) {
    for (auto& entry : brushes_) ReleaseSlot(entry.second);
    brushes_.clear();
  }
  ID2D1SolidColorBrush* brush = nullptr;
  if (FAILED(target_->CreateSolidColorBrush(ToD2d(color), &brush)) || !brush) return nullptr;
  brushes_.emplace(key, brush);
  return brush;
}

// Returns a format owned by the cache, or null. Every setting applied to the format below is part
// of the key, because a cached format is shared by all texts that match it. Underline and
// strikethrough are not in the key; MakeLayout sets them on each layout.
IDWriteTextFormat* D2dSurface::Format(const TextFormat& format) {
  const FormatKey key{format.family,          format.size, format.weight,  format.italic, format.align,
                      format.paragraph_align, format.wrap, format.trimming};
  const auto found = formats_.find(key);
  if (found != formats_.end()) return found->second.format;
  if (formats_.size() >= kMaxCachedFormats) {
    for (auto& entry : formats_) {
      ReleaseSlot(entry.second.ellipsis);
      ReleaseSlot(entry.second.format);
    }
    formats_.clear();
  }
  // DirectWrite refuses sizes that are not positive; such text is simply not drawn.
  if (!(format.size > 0)) return nullptr;
  const std::wstring family = Utf8ToWide(format.family);
  // DirectWrite accepts weights from 1 to 999, so 0 becomes 1 and 1200 becomes 999. The key keeps
  // the requested weight, so 1000 and 1200 take two entries for the same result.
  const int32_t weight = std::min(999, std::max(1, format.weight));
  CachedFormat made;
  if (FAILED(dwrite_->CreateTextFormat(family.c_str(), nullptr, static_cast<DWRITE_FONT_WEIGHT>(weight),
                                       format.italic ? DWRITE_FONT_STYLE_ITALIC : DWRITE_FONT_STYLE_NORMAL,
                                       DWRITE_FONT_STRETCH_NORMAL, format.size, kLocale, &made.format)) ||
      !made.format) {
    return nullptr;
  }
  made.format->SetTextAlignment(ToDwrite(format.align));
  made.format->SetParagraphAlignment(ToDwrite(format.paragraph_align));
  made.format->SetWordWrapping(format.wrap == WordWrap::kNoWrap ? DWRITE_WORD_WRAPPING_NO_WRAP
                                                                : DWRITE_WORD_WRAPPING_WRAP);
  if (format.trimming != Trimming::kNone) {
    // Trimming cuts between characters, not words, and takes effect only where the text overflows
    // the layout box.
    DWRITE_TRIMMING trimming = {DWRITE_TRIMMING_GRANULARITY_CHARACTER, 0, 0};
    if (format.trimming == Trimming::kCharacterEllipsis) {
      // Without its sign the text is still cut, only without the "…".
      if (FAILED(dwrite_->CreateEllipsisTrimmingSign(made.format, &made.ellipsis))) made.ellipsis = nullptr;
    }
    made.format->SetTrimming(&trimming, made.ellipsis);
  }
  formats_.emplace(key, made);
  return made.format;
}

ID2D1StrokeStyle* D2dSurface::StrokeStyle(LineCap cap) {
  // A reference into the array, so the creation below fills the cache directly. There is one slot
  // per cap, indexed by the enumeration's value, so nothing is ever evicted; a new cap needs a
  // larger array.
  ID2D1StrokeStyle*& slot = stroke_styles_[static_cast<int>(cap)];
  if (slot) return slot;
  const D2D1_STROKE_STYLE_PROPERTIES properties = D2D1::StrokeStyleProperties(
      ToD2d(cap), ToD2d(cap), D2D1_CAP_STYLE_FLAT, D2D1_LINE_JOIN_MITER, 10.0f, D2D1_DASH_STYLE_SOLID, 0.0f);
  if (FAILED(factory_->CreateStrokeStyle(properties, nullptr, 0, &slot))) slot = nullptr;
  return slot;
}

// Builds a geometry that the caller must release, or returns null. Each move starts a new figure:
// move, line, line, move, line gives two. Lines and arcs before the first move are skipped, since
// the sink accepts them only inside a figure. The closed flag applies to every figure in the path.
ID2D1Geometry* D2dSurface::MakePathGeometry(const Path& path, bool filled) {
  ID2D1PathGeometry* geometry = nullptr;
  if (FAILED(factory_->CreatePathGeometry(&geometry)) || !geometry) return nullptr;
  ID2D1GeometrySink* sink = nullptr;
  if (FAILED(geometry->Open(&sink)) || !sink) {
    geometry->Release();
    return nullptr;
  }
  const D2D1_FIGURE_BEGIN begin = filled ? D2D1_FIGURE_BEGIN_FILLED : D2D1_FIGURE_BEGIN_HOLLOW;
  const D2D1_FIGURE_END end = path.closed ? D2D1_FIGURE_END_CLOSED : D2D1_FIGURE_END_OPEN;
  bool in_figure = false;
  for (const PathSegment& segment : path.segments) {
    switch (segment.kind) {
      case PathSegmentKind::kMove:
        if (in_figure) sink->EndFigure(end);
        sink->BeginFigure(ToD2d(segment.to), begin);
        in_figure = true;
        break;
      case PathSegmentKind::kLine:
        if (in_figure) sink->AddLine(ToD2d(segment.to));
        break;
      case PathSegmentKind::kArc:
        if (in_figure) {
          sink->AddArc(
              D2D1::ArcSegment(ToD2d(segment.to), D2D1::SizeF(segment.radius.width, segment.radius.height),
                               segment.rotation_degrees,
                               segment.sweep == ArcSweep::kClockwise ? D2D1_SWEEP_DIRECTION_CLOCKWISE
                                                                     : D2D1_SWEEP_DIRECTION_COUNTER_CLOCKWISE,
                               segment.large_arc ? D2D1_ARC_SIZE_LARGE : D2D1_ARC_SIZE_SMALL));
        }
        break;
    }
  }
  // The last figure has no following move to end it, and Close fails while a figure is still open.
  if (in_figure) sink->EndFigure(end);
  // The sink's drawing calls return nothing; an error in any of them surfaces here. The geometry
  // cannot be drawn before Close has succeeded.
  const HRESULT closed = sink->Close();
  sink->Release();
  if (FAILED(closed)) {
    geometry->Release();
    return nullptr;
  }
  return geometry;
}

// Returns a layout that the caller must release, or null. A negative size is raised to 0 because
// DirectWrite refuses it: a box from 50 to 40 gives width -10, laid out as 0. When unit_at_byte is
// given, the conversion fills it for mapping byte offsets to UTF-16 offsets.
IDWriteTextLayout* D2dSurface::MakeLayout(std::string_view text, const TextFormat& format, float width,
                                          float height, std::vector<uint32_t>* unit_at_byte) {
  IDWriteTextFormat* text_format = Format(format);
  if (!text_format) return nullptr;
  const std::wstring wide = Utf8ToWide(text, unit_at_byte);
  IDWriteTextLayout* layout = nullptr;
  if (FAILED(dwrite_->CreateTextLayout(wide.c_str(), static_cast<UINT32>(wide.size()), text_format,
                                       NonNegative(width), NonNegative(height), &layout))) {
    return nullptr;
  }
  if (layout && (format.underline || format.strikethrough)) {
    // Counted in UTF-16 units of the converted text, not in bytes of the input.
    const DWRITE_TEXT_RANGE whole = {0, static_cast<UINT32>(wide.size())};
    if (format.underline) layout->SetUnderline(TRUE, whole);
    if (format.strikethrough) layout->SetStrikethrough(TRUE, whole);
  }
  return layout;
}

SizeF D2dSurface::Size() const {
  const D2D1_SIZE_F size = target_->GetSize();
  return SizeF{size.width, size.height};
}

void D2dSurface::Clear(const Color& color) { target_->Clear(ToD2d(color)); }

void D2dSurface::FillRect(const RectF& rect, const Color& color) {
  if (ID2D1SolidColorBrush* brush = Brush(color)) target_->FillRectangle(ToD2d(rect), brush);
}

// Direct2D centres the stroke on the edge, so a width of 2 paints 1 unit outside the rectangle and
// 1 inside.
void D2dSurface::StrokeRect(const RectF& rect, const Color& color, float width) {
  if (ID2D1SolidColorBrush* brush = Brush(color)) target_->DrawRectangle(ToD2d(rect), brush, width);
}

void D2dSurface::FillRoundedRect(const RectF& rect, float radius, const Color& color) {
  if (ID2D1SolidColorBrush* brush = Brush(color)) {
    target_->FillRoundedRectangle(D2D1::RoundedRect(ToD2d(rect), radius, radius), brush);
  }
}

void D2dSurface::StrokeRoundedRect(const RectF& rect, float radius, const Color& color, float width) {
  if (ID2D1SolidColorBrush* brush = Brush(color)) {
    target_->DrawRoundedRectangle(D2D1::RoundedRect(ToD2d(rect), radius, radius), brush, width);
  }
}

void D2dSurface::DrawLine(PointF from, PointF to, const Color& color, float width) {
  if (ID2D1SolidColorBrush* brush = Brush(color)) target_->DrawLine(ToD2d(from), ToD2d(to), brush, width);
}

// The size holds the two half-axes: a radius width of 10 gives an ellipse 20 wide.
void D2dSurface::FillEllipse(PointF center, SizeF radius, const Color& color) {
  if (ID2D1SolidColorBrush* brush = Brush(color)) {
    target_->FillEllipse(D2D1::Ellipse(ToD2d(center), radius.width, radius.height), brush);
  }
}

void D2dSurface::StrokeEllipse(PointF center, SizeF radius, const Color& color, float width) {
  if (ID2D1SolidColorBrush* brush = Brush(color)) {
    target_->DrawEllipse(D2D1::Ellipse(ToD2d(center), radius.width, radius.height), brush, width);
  }
}

void D2dSurface::FillPath(const Path& path, const Color& color) {
  ID2D1SolidColorBrush* brush = Brush(color);
  if (!brush) return;
  // Building the geometry makes no Brush call, so the brush fetched above is still valid when it
  // is used.
  ID2D1Geometry* geometry = MakePathGeometry(path, true);
  if (!geometry) return;
  target_->FillGeometry(geometry, brush);
  geometry->Release();
}

void D2dSurface::StrokePath(const Path& path, const Color& color, float width, LineCap cap) {
  ID2D1SolidColorBrush* brush = Brush(color);
  ID2D1StrokeStyle* style = StrokeStyle(cap);
  if (!brush || !style) return;
  ID2D1Geometry* geometry = MakePathGeometry(path, false);
  if (!geometry) return;
  target_->DrawGeometry(geometry, brush, width, style);
  geometry->Release();
}

// Colour ranges are given in bytes of the UTF-8 text, while DirectWrite counts UTF-16 units. Most
// Chinese characters take three bytes but one unit, so each end goes through the table. Where
// ranges overlap, the later one wins, as each sets the drawing effect anew.
void D2dSurface::DrawTextInBox(std::string_view text, const TextFormat& format, const RectF& box,
                               const Color& color, const ColorRanges& ranges) {
  if (text.empty()) return;
  ID2D1SolidColorBrush* brush = Brush(color);
  if (!brush) return;
  std::vector<uint32_t> unit_at_byte;
  IDWriteTextLayout* layout = MakeLayout(text, format, box.right - box.left, box.bottom - box.top,
                                         ranges.empty() ? nullptr : &unit_at_byte);
  if (!layout) return;
  for (const ColorRange& range : ranges) {
    if (range.start >= text.size() || range.length == 0) continue;
    // Compares before adding so that a huge length cannot wrap. For 10 bytes, start 4 and length
    // 100, 100 exceeds the 6 left and the end becomes 10. The end may equal the text's size, so
    // the table needs an entry past the last byte.
    const size_t end = range.length > text.size() - range.start ? text.size() : range.start + range.length;
    const uint32_t first = unit_at_byte[range.start];
    const uint32_t last = unit_at_byte[end];
    if (last <= first) continue;
    // The layout holds its own reference to the brush, so a cache refill cannot pull it away.
    if (ID2D1SolidColorBrush* range_brush = Brush(range.color)) {
      layout->SetDrawingEffect(range_brush, DWRITE_TEXT_RANGE{first, last - first});
    }
  }
  // The brush cache may have been refilled by the ranges; take the text brush afresh.
  brush = Brush(color);
  if (brush)
    target_->DrawTextLayout(D2D1::Point2F(box.left, box.top), layout, brush, D2D1_DRAW_TEXT_OPTIONS_NONE);
  layout->Release();
}

// Lays the text out as drawing does, so the height includes lines wrapped at max_width. The width
// counts trailing spaces. Empty text is measured too, though DrawTextInBox skips it.
std::optional<TextExtent> D2dSurface::MeasureText(std::string_view text, const TextFormat& format,
                                                  float max_width, float max_height) {
  IDWriteTextLayout* layout = MakeLayout(text, format, max_width, max_height, nullptr);
  if (!layout) return std::nullopt;
  DWRITE_TEXT_METRICS metrics = {};
  const HRESULT hr = layout->GetMetrics(&metrics);
  layout->Release();
  if (FAILED(hr)) return std::nullopt;
  return TextExtent{metrics.widthIncludingTrailingWhitespace, metrics.height};
}

void D2dSurface::PushClip(const RectF& rect, AntialiasMode mode) {
  target_->PushAxisAlignedClip(ToD2d(rect), ToD2d(mode));
  scopes_.push_back(Scope::kClip);
}

void D2dSurface::PopClip() {
  // A pop that does not match the innermost push would put the target in an error state
  // for the rest of the frame; it is ignored instead.
  if (scopes_.empty() || scopes_.back() != Scope::kClip) return;
  target_->PopAxisAlignedClip();
  scopes_.pop_back();
}

// On false nothing was pushed, so the caller must not call PopLayer: if an outer layer is
// innermost, that one would be closed instead.
bool D2dSurface::PushRoundedLayer(const RectF& rect, float radius) {
  ID2D1RoundedRectangleGeometry* mask = nullptr;
  if (FAILED(
          factory_->CreateRoundedRectangleGeometry(D2D1::RoundedRect(ToD2d(rect), radius, radius), &mask)) ||
      !mask) {
    return false;
  }
  ID2D1Layer* layer = nullptr;
  if (FAILED(target_->CreateLayer(nullptr, &layer)) || !layer) {
    mask->Release();
    return false;
  }
  // The infinite bounds leave all clipping to the rounded mask, whose edge is antialiased whatever
  // mode the target is in.
  target_->PushLayer(D2D1::LayerParameters(D2D1::InfiniteRect(), mask, D2D1_ANTIALIAS_MODE_PER_PRIMITIVE),
                     layer);
  scopes_.push_back(Scope::kLayer);
  layers_.push_back(OpenLayer{layer, mask});
  return true;
}

void D2dSurface::PopLayer() {
  if (scopes_.empty() || scopes_.back() != Scope::kLayer) return;
  target_->PopLayer();
  scopes_.pop_back();
  // The last entry is the layer just popped, because scopes_ and layers_ grow and shrink together.
  // It is released only after the target has finished with it.
  OpenLayer& open = layers_.back();
  ReleaseSlot(open.layer);
  ReleaseSlot(open.mask);
  layers_.pop_back();
}

void D2dSurface::CloseOpenScopes() {
  // The branch matches the innermost scope, so neither pop is ignored and every turn shortens the
  // stack.
  while (!scopes_.empty()) {
    if (scopes_.back() == Scope::kClip) {
      PopClip();
    } else {
      PopLayer();
    }
  }
}

int32_t D2dSurface::MaxBitmapSide() const {
  const UINT32 side = target_ ? target_->GetMaximumBitmapSize() : 0;
  // Clamps before the cast: an unsigned maximum of 4294967295 becomes 2147483647 instead of
  // turning negative.
  return side > INT32_MAX ? INT32_MAX : static_cast<int32_t>(side);
}

BitmapHandle D2dSurface::CreateBitmap(int32_t width, int32_t height, const uint8_t* pixels, int32_t stride) {
  // Pixels take 4 bytes. Dividing the stride avoids overflow in width * 4: for width 100, a stride
  // of 400 passes and 399 gives 99 and is refused, as is any negative stride.
  if (width <= 0 || height <= 0 || !pixels || stride / 4 < width) return BitmapHandle{};
  const D2D1_BITMAP_PROPERTIES properties = D2D1::BitmapProperties(
      D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), 96.0f, 96.0f);
  ID2D1Bitmap* bitmap = nullptr;
  if (FAILED(target_->CreateBitmap(D2D1::SizeU(static_cast<UINT32>(width), static_cast<UINT32>(height)),
                                   pixels, static_cast<UINT32>(stride), &properties, &bitmap)) ||
      !bitmap) {
    return BitmapHandle{};
  }
  // Ids are never reused while a bitmap holds them; 0 stays "no bitmap".
  while (next_bitmap_id_ == 0 || bitmaps_.count(next_bitmap_id_)) ++next_bitmap_id_;
  const uint32_t id = next_bitmap_id_++;
  bitmaps_.emplace(id, bitmap);
  return BitmapHandle{id};
}

// An unknown id, including 0, is ignored, so releasing a handle twice in a row has no further
// effect.
void D2dSurface::ReleaseBitmap(BitmapHandle bitmap) {
  const auto found = bitmaps_.find(bitmap.id);
  if (found == bitmaps_.end()) return;
  ReleaseSlot(found->second);
  bitmaps_.erase(found);
}

SizeF D2dSurface::BitmapSize(BitmapHandle bitmap) const {
  const auto found = bitmaps_.find(bitmap.id);
  if (found == bitmaps_.end()) return SizeF{};
  const D2D1_SIZE_F size = found->second->GetSize();
  return SizeF{size.width, size.height};
}

// A stale or empty handle draws nothing. The whole bitmap is scaled to fill dest, so its
// proportions follow the rectangle.
void D2dSurface::DrawBitmap(BitmapHandle bitmap, const RectF& dest, float opacity) {
  const auto found = bitmaps_.find(bitmap.id);
  if (found == bitmaps_.end()) return;
  target_->DrawBitmap(found->second, ToD2d(dest), opacity, D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, nullptr);
}

void D2dSurface::SetAntialiasMode(AntialiasMode mode) { target_->SetAntialiasMode(ToD2d(mode)); }

AntialiasMode D2dSurface::GetAntialiasMode() const {
  return target_->GetAntialiasMode() == D2D1_ANTIALIAS_MODE_ALIASED ? AntialiasMode::kAliased
                                                                    : AntialiasMode::kPerPrimitive;
}
