#include "sim/frame_differential.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "frame/compose_frame.h"
#include "gfx/frame_schedule.h"
#include "ui/popup_host.h"

namespace {

// The whole frame's popup lists: their windows exist wherever the program's do (so that the
// lists' state is not started afresh), the pointer is the program's, and what they draw goes
// nowhere. The lists' windows are not the main window's frame.
class MirrorPopups final : public PopupHost {
 public:
  PopupHost* program = nullptr;

  PopupWindowState EnsurePopup(const std::string&) override { return PopupWindowState::kExisting; }
  void PlacePopup(const std::string&, const PopupPlacement&) override {}
  PopupPointer Pointer(const std::string& id) override { return program ? program->Pointer(id) : PopupPointer{}; }
  DrawingSurface* BeginDraw(const std::string&, int32_t width, int32_t height) override {
    list_surface_.set_size(SizeF{static_cast<float>(width), static_cast<float>(height)});
    return &list_surface_;
  }
  void EndDraw(const std::string&) override {}
  void HidePopup(const std::string&) override {}

 private:
  NullSurface list_surface_;
};

RectF Intersection(const RectF& a, const RectF& b) {
  const RectF cut{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
  return IsEmptyRect(cut) ? RectF{} : cut;
}

// Whether `outer` holds all of `inner`; nothing is held by an empty rectangle, and an empty
// `inner` (a command that draws nowhere) is held by anything.
bool Holds(const RectF& outer, const RectF& inner) {
  if (IsEmptyRect(inner)) return true;
  return !IsEmptyRect(outer) && inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

constexpr double kPi = 3.14159265358979323846;

// Grows `box` to hold `p`.
void Take(RectF& box, bool& any, PointF p) {
  if (!any) {
    box = RectF{p.x, p.y, p.x, p.y};
    any = true;
    return;
  }
  box = RectF{std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
}

// Whether the angle `at` lies on the sweep from `from` by `sweep` (radians, signed).
bool OnSweep(double at, double from, double sweep) {
  const double turn = 2 * kPi;
  double along = std::fmod(sweep >= 0 ? at - from : from - at, turn);
  if (along < 0) along += turn;
  return along <= std::fabs(sweep);
}

// Grows `box` by the arc from `from` to `segment.to`: its end points and each point where it
// turns along an axis. The centre as the elliptical arc's end point form gives it.
void TakeArc(RectF& box, bool& any, PointF from, const PathSegment& segment) {
  const PointF to = segment.to;
  double rx = std::fabs(segment.radius.width);
  double ry = std::fabs(segment.radius.height);
  Take(box, any, to);
  if (rx == 0 || ry == 0 || (from.x == to.x && from.y == to.y)) return;
  const double hx = (static_cast<double>(from.x) - to.x) / 2;
  const double hy = (static_cast<double>(from.y) - to.y) / 2;
  const double scale = hx * hx / (rx * rx) + hy * hy / (ry * ry);
  if (scale > 1) {
    rx *= std::sqrt(scale);
    ry *= std::sqrt(scale);
  }
  const bool clockwise = segment.sweep == ArcSweep::kClockwise;
  const double numerator = rx * rx * ry * ry - rx * rx * hy * hy - ry * ry * hx * hx;
  const double denominator = rx * rx * hy * hy + ry * ry * hx * hx;
  const double factor = (segment.large_arc != clockwise ? 1 : -1) * std::sqrt(std::max(0.0, numerator / denominator));
  const double cx_ = factor * rx * hy / ry;
  const double cy_ = -factor * ry * hx / rx;
  const double cx = cx_ + (static_cast<double>(from.x) + to.x) / 2;
  const double cy = cy_ + (static_cast<double>(from.y) + to.y) / 2;
  const double start = std::atan2((hy - cy_) / ry, (hx - cx_) / rx);
  double sweep = std::atan2((-hy - cy_) / ry, (-hx - cx_) / rx) - start;
  if (clockwise && sweep < 0) sweep += 2 * kPi;
  if (!clockwise && sweep > 0) sweep -= 2 * kPi;
  for (int quarter = 0; quarter < 4; ++quarter) {
    const double at = quarter * kPi / 2;
    if (!OnSweep(at, start, sweep)) continue;
    Take(box, any, PointF{static_cast<float>(cx + rx * std::cos(at)), static_cast<float>(cy + ry * std::sin(at))});
  }
}

// Where a path's outline runs: its points and its arcs' turns.
RectF PathExtent(const Path& path, int& drawn_segments) {
  RectF box;
  bool any = false;
  PointF at;
  drawn_segments = 0;
  for (const PathSegment& segment : path.segments) {
    if (segment.kind == PathSegmentKind::kMove) {
      Take(box, any, segment.to);
    } else if (segment.kind == PathSegmentKind::kLine) {
      Take(box, any, at);
      Take(box, any, segment.to);
      ++drawn_segments;
    } else {
      Take(box, any, at);
      TakeArc(box, any, at, segment);
      ++drawn_segments;
    }
    at = segment.to;
  }
  return any ? box : RectF{};
}

// The rectangle a command's ink lies in, exactly for shapes (half the stroke outside the
// outline; past the joins of a stroked path as far as the mitre limit of 10 lets them reach),
// for a text its box grown by what the measured text runs past it and a pixel of overhang.
RectF InkExtent(const DrawCommand& c, DrawingSurface& measure) {
  const float half = c.stroke_width / 2;
  switch (c.kind) {
    case DrawKind::kClear: return kWholeFrame;
    case DrawKind::kFillRect:
    case DrawKind::kFillRoundedRect:
    case DrawKind::kBitmap:
      return c.rect;
    case DrawKind::kStrokeRect:
    case DrawKind::kStrokeRoundedRect:
      return Inflated(c.rect, half);
    case DrawKind::kLine: {
      RectF box;
      bool any = false;
      Take(box, any, c.from);
      Take(box, any, c.to);
      return Inflated(box, half);
    }
    case DrawKind::kFillEllipse:
      return RectF{c.center.x - c.radii.width, c.center.y - c.radii.height, c.center.x + c.radii.width,
                   c.center.y + c.radii.height};
    case DrawKind::kStrokeEllipse:
      return RectF{c.center.x - c.radii.width - half, c.center.y - c.radii.height - half,
                   c.center.x + c.radii.width + half, c.center.y + c.radii.height + half};
    case DrawKind::kFillPath: {
      int segments = 0;
      return PathExtent(c.path, segments);
    }
    case DrawKind::kStrokePath: {
      int segments = 0;
      const RectF outline = PathExtent(c.path, segments);
      const bool joins = segments > 1 || (c.path.closed && segments > 0);
      return Inflated(outline, joins ? 10 * half : half);
    }
    case DrawKind::kText: {
      const float width = c.rect.right - c.rect.left;
      const float height = c.rect.bottom - c.rect.top;
      const std::optional<TextExtent> extent = measure.MeasureText(c.text, c.format, width, height);
      if (!extent) return kWholeFrame;
      const float past_x = std::max(0.0f, extent->width - width);
      const float past_y = std::max(0.0f, extent->height - height);
      return Inflated(RectF{c.rect.left - past_x, c.rect.top - past_y, c.rect.right + past_x, c.rect.bottom + past_y}, 1);
    }
    case DrawKind::kPushClip:
    case DrawKind::kPopClip:
    case DrawKind::kPushLayer:
    case DrawKind::kPopLayer:
      break;
  }
  return c.rect;
}

// The whole pixels (at 96 dpi, a pixel a DIP) that antialiasing lets a rectangle touch.
RectF PixelHull(const RectF& r) {
  if (IsEmptyRect(r)) return RectF{};
  return RectF{std::floor(r.left), std::floor(r.top), std::ceil(r.right), std::ceil(r.bottom)};
}

const char* KindName(DrawKind kind) {
  switch (kind) {
    case DrawKind::kClear: return "clear";
    case DrawKind::kFillRect: return "fill-rect";
    case DrawKind::kStrokeRect: return "stroke-rect";
    case DrawKind::kFillRoundedRect: return "fill-rounded-rect";
    case DrawKind::kStrokeRoundedRect: return "stroke-rounded-rect";
    case DrawKind::kLine: return "line";
    case DrawKind::kFillEllipse: return "fill-ellipse";
    case DrawKind::kStrokeEllipse: return "stroke-ellipse";
    case DrawKind::kFillPath: return "fill-path";
    case DrawKind::kStrokePath: return "stroke-path";
    case DrawKind::kText: return "text";
    case DrawKind::kPushClip: return "push-clip";
    case DrawKind::kPopClip: return "pop-clip";
    case DrawKind::kPushLayer: return "push-layer";
    case DrawKind::kPopLayer: return "pop-layer";
    case DrawKind::kBitmap: return "bitmap";
  }
  return "?";
}

std::string Numbers(const RectF& r) {
  char text[96];
  std::snprintf(text, sizeof(text), "(%g,%g)-(%g,%g)", r.left, r.top, r.right, r.bottom);
  return text;
}

std::string RegionText(const FrameStep& step) {
  if (!step.drawn) return "no frame";
  return step.region.whole ? "a whole frame" : "a frame of " + Numbers(step.region.area);
}

void Mix(uint64_t& hash, uint64_t value) {
  hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
}

void MixFloat(uint64_t& hash, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  Mix(hash, bits);
}

void MixRect(uint64_t& hash, const RectF& r) {
  MixFloat(hash, r.left);
  MixFloat(hash, r.top);
  MixFloat(hash, r.right);
  MixFloat(hash, r.bottom);
}

// Two commands of two surfaces alike: equal, a picture by its size on its own surface.
bool SameAcross(const DrawCommand& a, const DrawingSurface& a_surface, const DrawCommand& b,
                const DrawingSurface& b_surface) {
  if (a.kind != DrawKind::kBitmap || b.kind != DrawKind::kBitmap) return a == b;
  if (!(a_surface.BitmapSize(a.bitmap) == b_surface.BitmapSize(b.bitmap))) return false;
  DrawCommand a_plain = a;
  DrawCommand b_plain = b;
  a_plain.bitmap = BitmapHandle{};
  b_plain.bitmap = BitmapHandle{};
  return a_plain == b_plain;
}

std::string DescribeTarget(const ClickTarget& target) {
  return "target " + std::to_string(static_cast<int>(target.action)) + " '" + target.payload + "' at " +
         Numbers(target.rect);
}

std::string DescribeObject(const AccessibleObject& object) {
  return "object role " + std::to_string(static_cast<int>(object.role)) + " '" + object.name + "' value '" +
         object.value + "' states " + std::to_string(object.states) + " at " + Numbers(object.rect);
}

constexpr uint32_t kToldStates = kAccessChecked | kAccessSelected | kAccessExpanded | kAccessCollapsed;

}  // namespace

void ReaderKnowledge::ReadAll(const AccessibleTree& tree) {
  objects.clear();
  focus.clear();
  const std::vector<std::string> names = ReaderIdentities(tree);
  for (size_t i = 0; i < names.size(); ++i) objects[names[i]] = tree.objects[i];
  const int32_t focused = FocusedObject(tree);
  if (focused >= 0) focus = names[static_cast<size_t>(focused)];
  told = tree;
}

void ReaderKnowledge::Hear(const std::vector<ReaderEvent>& events, const AccessibleTree& frame) {
  const auto heard = [&](ReaderEventKind kind, int32_t object) {
    return std::any_of(events.begin(), events.end(),
                       [&](const ReaderEvent& event) { return event.kind == kind && event.object == object; });
  };
  if (heard(ReaderEventKind::kShow, -1)) {
    ReadAll(frame);
    return;
  }
  const std::vector<std::string> before = ReaderIdentities(told);
  const std::vector<std::string> names = ReaderIdentities(frame);
  for (const ReaderEvent& event : events) {
    if (event.kind == ReaderEventKind::kHide && event.object >= 0 && static_cast<size_t>(event.object) < before.size()) {
      objects.erase(before[static_cast<size_t>(event.object)]);
    }
  }
  for (const ReaderEvent& event : events) {
    if (event.kind == ReaderEventKind::kHide || event.object < 0 || static_cast<size_t>(event.object) >= names.size()) {
      continue;
    }
    const std::string& name = names[static_cast<size_t>(event.object)];
    const AccessibleObject& drawn = frame.objects[static_cast<size_t>(event.object)];
    const auto known = objects.find(name);
    if (event.kind == ReaderEventKind::kShow || known == objects.end()) {
      objects[name] = drawn;  // read in full
    } else if (event.kind == ReaderEventKind::kNameChange) {
      known->second.name = drawn.name;
    } else if (event.kind == ReaderEventKind::kValueChange) {
      known->second.value = drawn.value;
    } else if (event.kind == ReaderEventKind::kStateChange) {
      known->second.states = (known->second.states & ~kToldStates) | (drawn.states & kToldStates);
    }
    if (event.kind == ReaderEventKind::kFocus) focus = name;
  }
  told = frame;
}

std::string ReaderKnowledge::DifferenceFrom(const AccessibleTree& drawn) const {
  const std::vector<std::string> names = ReaderIdentities(drawn);
  for (size_t i = 0; i < names.size(); ++i) {
    const AccessibleObject& shows = drawn.objects[i];
    const auto known = objects.find(names[i]);
    if (known == objects.end()) return "it never heard of " + DescribeObject(shows);
    const AccessibleObject& reads = known->second;
    if (reads.name != shows.name || reads.value != shows.value || (reads.states & kToldStates) != (shows.states & kToldStates)) {
      return "it reads " + DescribeObject(reads) + " where the frame shows " + DescribeObject(shows);
    }
  }
  if (objects.size() != names.size()) {
    for (const auto& [name, object] : objects) {
      if (std::find(names.begin(), names.end(), name) == names.end()) {
        return "it still reads " + DescribeObject(object) + ", which the frame no longer shows";
      }
    }
  }
  const int32_t focused = FocusedObject(drawn);
  if (focused >= 0 && focus != names[static_cast<size_t>(focused)]) {
    return "the focus is on " + DescribeObject(drawn.objects[static_cast<size_t>(focused)]) + ", it was told '" +
           focus + "'";
  }
  return std::string();
}

struct FrameDifferential::Mirror {
  MirrorPopups popups;
};

uint64_t CommandHash(const DrawCommand& c) {
  uint64_t hash = static_cast<uint64_t>(c.kind);
  MixRect(hash, c.rect);
  MixFloat(hash, c.corner_radius);
  MixFloat(hash, c.from.x);
  MixFloat(hash, c.from.y);
  MixFloat(hash, c.to.x);
  MixFloat(hash, c.to.y);
  MixFloat(hash, c.center.x);
  MixFloat(hash, c.center.y);
  MixFloat(hash, c.color.r);
  MixFloat(hash, c.color.g);
  MixFloat(hash, c.color.b);
  MixFloat(hash, c.color.a);
  MixFloat(hash, c.stroke_width);
  Mix(hash, std::hash<std::string>{}(c.text));
  Mix(hash, c.path.segments.size());
  for (const PathSegment& segment : c.path.segments) {
    MixFloat(hash, segment.to.x);
    MixFloat(hash, segment.to.y);
  }
  Mix(hash, c.bitmap.id);
  MixFloat(hash, c.opacity);
  return hash;
}

std::vector<RectF> CommandAreas(const std::vector<DrawCommand>& commands, DrawingSurface& measure) {
  const SizeF window = measure.Size();
  std::vector<RectF> clips{RectF{0, 0, window.width, window.height}};
  std::vector<RectF> areas;
  areas.reserve(commands.size());
  for (const DrawCommand& command : commands) {
    switch (command.kind) {
      case DrawKind::kPushClip:
      case DrawKind::kPushLayer:
        clips.push_back(Intersection(clips.back(), PixelHull(command.rect)));
        areas.push_back(clips.back());
        break;
      case DrawKind::kPopClip:
      case DrawKind::kPopLayer:
        areas.push_back(clips.back());
        if (clips.size() > 1) clips.pop_back();
        break;
      default:
        areas.push_back(Intersection(PixelHull(InkExtent(command, measure)), clips.back()));
        break;
    }
  }
  return areas;
}

void ChangedCommands(const std::vector<DrawCommand>& a, const std::vector<uint64_t>& a_hashes,
                     const std::vector<DrawCommand>& b, const std::vector<uint64_t>& b_hashes, size_t limit,
                     std::vector<size_t>& only_in_a, std::vector<size_t>& only_in_b) {
  only_in_a.clear();
  only_in_b.clear();
  const auto same = [&](size_t i, size_t j) { return a_hashes[i] == b_hashes[j] && a[i] == b[j]; };
  size_t start = 0;
  while (start < a.size() && start < b.size() && same(start, start)) ++start;
  size_t a_end = a.size();
  size_t b_end = b.size();
  while (a_end > start && b_end > start && same(a_end - 1, b_end - 1)) {
    --a_end;
    --b_end;
  }
  const int64_t n = static_cast<int64_t>(a_end - start);
  const int64_t m = static_cast<int64_t>(b_end - start);
  if (n == 0 && m == 0) return;
  // Myers' greedy search for the shortest edit script, keeping each round's furthest reaches.
  const int64_t most = n + m;
  const int64_t offset = most + 1;
  std::vector<int64_t> reach(static_cast<size_t>(2 * most + 3), 0);
  std::vector<std::vector<int64_t>> rounds;
  int64_t found = -1;
  for (int64_t d = 0; d <= most && d <= static_cast<int64_t>(limit) && found < 0; ++d) {
    rounds.push_back(reach);
    for (int64_t k = -d; k <= d; k += 2) {
      int64_t x = (k == -d || (k != d && reach[static_cast<size_t>(offset + k - 1)] < reach[static_cast<size_t>(offset + k + 1)]))
                      ? reach[static_cast<size_t>(offset + k + 1)]
                      : reach[static_cast<size_t>(offset + k - 1)] + 1;
      int64_t y = x - k;
      while (x < n && y < m && same(start + static_cast<size_t>(x), start + static_cast<size_t>(y))) {
        ++x;
        ++y;
      }
      reach[static_cast<size_t>(offset + k)] = x;
      if (x >= n && y >= m) {
        found = d;
        break;
      }
    }
  }
  if (found < 0) {
    for (size_t i = start; i < a_end; ++i) only_in_a.push_back(i);
    for (size_t j = start; j < b_end; ++j) only_in_b.push_back(j);
    return;
  }
  int64_t x = n;
  int64_t y = m;
  for (int64_t d = found; d > 0; --d) {
    const std::vector<int64_t>& before = rounds[static_cast<size_t>(d)];
    const int64_t k = x - y;
    const int64_t previous_k =
        (k == -d || (k != d && before[static_cast<size_t>(offset + k - 1)] < before[static_cast<size_t>(offset + k + 1)]))
            ? k + 1
            : k - 1;
    const int64_t previous_x = before[static_cast<size_t>(offset + previous_k)];
    const int64_t previous_y = previous_x - previous_k;
    while (x > previous_x && y > previous_y) {
      --x;
      --y;
    }
    if (x == previous_x) {
      only_in_b.push_back(start + static_cast<size_t>(previous_y));
    } else {
      only_in_a.push_back(start + static_cast<size_t>(previous_x));
    }
    x = previous_x;
    y = previous_y;
  }
}

std::string DescribeCommand(const DrawCommand& command, const RectF& area) {
  std::string text = std::string(KindName(command.kind)) + " over " + Numbers(area);
  if (command.kind == DrawKind::kText) text += " '" + command.text + "'";
  char colour[64];
  std::snprintf(colour, sizeof(colour), " rgba(%g,%g,%g,%g)", command.color.r, command.color.g, command.color.b,
                command.color.a);
  return text + colour;
}

FrameDifferential::FrameDifferential() : mirror_(std::make_unique<Mirror>()) {
  whole_context_.surface = &surface_;
}

FrameDifferential::~FrameDifferential() {
  ReleaseRenderContext(whole_context_);
}

void FrameDifferential::ComposeWhole(RenderContext& context, SessionState& session, const FrameStep& step) {
  DrawingSurface* program = context.surface;
  surface_.set_size(program->Size());
  surface_.set_text_measure([program](std::string_view text, const TextFormat& format, float max_width,
                                      float max_height) { return program->MeasureText(text, format, max_width, max_height); });
  // The program's state as it stands; the pictures are this context's own, made on its surface.
  whole_context_.services = context.services;
  whole_context_.order_info = context.order_info;
  whole_context_.dpi = context.dpi;
  mirror_->popups.program = context.popups;
  whole_context_.popups = context.popups ? &mirror_->popups : nullptr;
  whole_context_.widgets = step.drawn ? step.widgets : context.widgets;
  whole_context_.shown = step.drawn ? step.shown : context.shown;
  whole_context_.hits = context.hits;
  whole_context_.block_bounds = context.block_bounds;
  surface_.ClearCommands();
  ComposeFrame(whole_context_, session, step.now, step.cursor, FrameRegion{true, {}});
  ++frames_composed_;

  std::swap(previous_, current_);
  current_.commands = surface_.commands();
  current_.hashes.clear();
  for (const DrawCommand& command : current_.commands) current_.hashes.push_back(CommandHash(command));
  current_.areas = CommandAreas(current_.commands, surface_);
}

void FrameDifferential::CheckChanges(const RenderContext& context, const FrameStep& step,
                                     std::vector<FrameFinding>& findings) {
  if (!has_previous_ || (step.drawn && step.region.whole)) {
    stale_.clear();
    stale_what_.clear();
    return;
  }
  const RectF drawn = step.drawn ? step.region.area : RectF{};
  std::vector<RectF> stale;
  std::vector<std::string> what;
  for (size_t i = 0; i < stale_.size(); ++i) {
    if (Holds(drawn, stale_[i])) continue;
    stale.push_back(stale_[i]);
    what.push_back(stale_what_[i]);
  }
  std::vector<size_t> gone;
  std::vector<size_t> came;
  constexpr size_t kMostDifferences = 400;
  ChangedCommands(previous_.commands, previous_.hashes, current_.commands, current_.hashes, kMostDifferences, gone,
                  came);
  for (size_t i : gone) {
    const RectF& area = previous_.areas[i];
    if (Holds(drawn, area)) continue;
    stale.push_back(area);
    what.push_back("gone: " + DescribeCommand(previous_.commands[i], area));
  }
  for (size_t j : came) {
    const RectF& area = current_.areas[j];
    if (Holds(drawn, area)) continue;
    stale.push_back(area);
    what.push_back("new: " + DescribeCommand(current_.commands[j], area));
  }
  const FrameSchedule& asked = context.shown.schedule;
  stale_.clear();
  stale_what_.clear();
  for (size_t i = 0; i < stale.size(); ++i) {
    bool waits = false;
    for (size_t c = 0; c < asked.count && !waits; ++c) waits = Holds(asked.changes[c].area, stale[i]);
    if (waits) {
      stale_.push_back(stale[i]);
      stale_what_.push_back(what[i]);
      continue;
    }
    // Reported once; the screen is taken to show it from here on.
    findings.push_back({kRuleUndrawnChange, what[i] + ", after " + RegionText(step) + ", with no change asked there"});
  }
}

void FrameDifferential::CheckPart(const RenderContext& context, const FrameStep& step,
                                  std::vector<FrameFinding>& findings) {
  if (!step.drawn || !step.commands) return;
  const std::vector<DrawCommand>& drawn = *step.commands;
  const std::vector<RectF> drawn_areas = CommandAreas(drawn, *context.surface);
  const auto in_part = [&](const RectF& area) { return step.region.whole || RectsOverlap(area, step.region.area); };
  std::vector<size_t> part;
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (in_part(drawn_areas[i])) part.push_back(i);
  }
  std::vector<size_t> whole;
  for (size_t j = 0; j < current_.commands.size(); ++j) {
    if (in_part(current_.areas[j])) whole.push_back(j);
  }
  const size_t common = std::min(part.size(), whole.size());
  for (size_t n = 0; n <= common; ++n) {
    if (n < common && SameAcross(drawn[part[n]], *context.surface, current_.commands[whole[n]], surface_)) continue;
    if (n == common && part.size() == whole.size()) return;
    const std::string was = n < part.size() ? DescribeCommand(drawn[part[n]], drawn_areas[part[n]]) : "nothing";
    const std::string is =
        n < whole.size() ? DescribeCommand(current_.commands[whole[n]], current_.areas[whole[n]]) : "nothing";
    findings.push_back({kRulePartAsWhole, RegionText(step) + " drew " + was + " where the whole frame draws " + is});
    return;
  }
}

void FrameDifferential::CheckTree(const RenderContext& context, std::vector<FrameFinding>& findings) const {
  const PageHits& program = context.hits;
  const PageHits& whole = whole_context_.hits;
  if (program.page != whole.page) {
    findings.push_back({kRuleTreeAsWhole, "the frame's targets are of page " + std::to_string(static_cast<int>(program.page)) +
                                              ", the whole frame's of page " + std::to_string(static_cast<int>(whole.page))});
    return;
  }
  const size_t targets = std::max(program.targets.size(), whole.targets.size());
  for (size_t i = 0; i < targets; ++i) {
    const bool both = i < program.targets.size() && i < whole.targets.size();
    if (both && program.targets[i].rect == whole.targets[i].rect && program.targets[i].action == whole.targets[i].action &&
        program.targets[i].payload == whole.targets[i].payload) {
      continue;
    }
    findings.push_back({kRuleTreeAsWhole,
                        "target " + std::to_string(i) + ": the frame has " +
                            (i < program.targets.size() ? DescribeTarget(program.targets[i]) : "none") +
                            ", the whole frame " + (i < whole.targets.size() ? DescribeTarget(whole.targets[i]) : "none")});
    return;
  }
  const size_t objects = std::max(program.reading.objects.size(), whole.reading.objects.size());
  for (size_t i = 0; i < objects; ++i) {
    const bool both = i < program.reading.objects.size() && i < whole.reading.objects.size();
    if (both && program.reading.objects[i] == whole.reading.objects[i]) continue;
    findings.push_back({kRuleTreeAsWhole,
                        "reader object " + std::to_string(i) + ": the frame has " +
                            (i < program.reading.objects.size() ? DescribeObject(program.reading.objects[i]) : "none") +
                            ", the whole frame " +
                            (i < whole.reading.objects.size() ? DescribeObject(whole.reading.objects[i]) : "none")});
    return;
  }
}

void FrameDifferential::CheckReader(const RenderContext& context, const FrameStep& step,
                                    std::vector<FrameFinding>& findings) {
  if (step.drawn) reader_.Hear(step.events, context.hits.reading);
  const AccessibleTree& whole = whole_context_.hits.reading;
  const std::string difference = reader_.DifferenceFrom(whole);
  if (difference.empty()) return;
  findings.push_back({kRuleReaderTold, "after " + RegionText(step) + ": " + difference});
  // Reported once: from here on the reader is taken to know the frame.
  reader_.ReadAll(whole);
  reader_.told = context.hits.reading;
}

std::vector<FrameFinding> FrameDifferential::Check(RenderContext& context, SessionState& session,
                                                   const FrameStep& step) {
  std::vector<FrameFinding> findings;
  ComposeWhole(context, session, step);
  CheckChanges(context, step, findings);
  CheckPart(context, step, findings);
  CheckTree(context, findings);
  CheckReader(context, step, findings);
  has_previous_ = true;
  return findings;
}
