#include "sim/frame_differential.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "frame/compose_frame.h"
#include "gfx/frame_schedule.h"
#include "sim/command_areas.h"
#include "sim/command_diff.h"
#include "sim/finding_text.h"
#include "widgets/popup_host.h"

namespace {

// The whole frame's popup lists: their windows exist wherever the program's do (so that the
// lists' state is not started afresh), the pointer is the program's, and what they draw goes
// nowhere. The lists' windows are not the main window's frame.
class MirrorPopups final : public PopupHost {
 public:
  PopupHost* program = nullptr;

  PopupWindowState EnsurePopup(const std::string&) override { return PopupWindowState::kExisting; }
  void PlacePopup(const std::string&, const PopupPlacement&) override {}
  PopupPointer Pointer(const std::string& id) override {
    return program ? program->Pointer(id) : PopupPointer{};
  }
  DrawingSurface* BeginDraw(const std::string&, int32_t width, int32_t height) override {
    list_surface_.set_size(SizeF{static_cast<float>(width), static_cast<float>(height)});
    return &list_surface_;
  }
  void EndDraw(const std::string&) override {}
  void HidePopup(const std::string&) override {}

 private:
  NullSurface list_surface_;
};

std::string RegionText(const FrameStep& step) {
  if (!step.drawn) return "no frame";
  return step.region.whole ? "a whole frame" : "a frame of " + RectText(step.region.area);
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

}  // namespace

struct FrameDifferential::Mirror {
  MirrorPopups popups;
};

FrameDifferential::FrameDifferential() : mirror_(std::make_unique<Mirror>()) {
  whole_context_.surface = &surface_;
}

FrameDifferential::~FrameDifferential() { ReleaseRenderContext(whole_context_); }

void FrameDifferential::ComposeWhole(RenderContext& context, SessionState& session, const FrameStep& step) {
  DrawingSurface* program = context.surface;
  surface_.set_size(program->Size());
  surface_.set_text_measure(
      [program](std::string_view text, const TextFormat& format, float max_width, float max_height) {
        return program->MeasureText(text, format, max_width, max_height);
      });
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
  ChangedCommands(previous_.commands, previous_.hashes, current_.commands, current_.hashes, kMostDifferences,
                  gone, came);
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
    findings.push_back(
        {kRuleUndrawnChange, what[i] + ", after " + RegionText(step) + ", with no change asked there"});
  }
}

void FrameDifferential::CheckPart(const RenderContext& context, const FrameStep& step,
                                  std::vector<FrameFinding>& findings) {
  if (!step.drawn || !step.commands) return;
  const std::vector<DrawCommand>& drawn = *step.commands;
  const std::vector<RectF> drawn_areas = CommandAreas(drawn, *context.surface);
  const auto in_part = [&](const RectF& area) {
    return step.region.whole || RectsOverlap(area, step.region.area);
  };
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
    if (n < common && SameAcross(drawn[part[n]], *context.surface, current_.commands[whole[n]], surface_))
      continue;
    if (n == common && part.size() == whole.size()) return;
    const std::string was =
        n < part.size() ? DescribeCommand(drawn[part[n]], drawn_areas[part[n]]) : "nothing";
    const std::string is =
        n < whole.size() ? DescribeCommand(current_.commands[whole[n]], current_.areas[whole[n]]) : "nothing";
    findings.push_back(
        {kRulePartAsWhole, RegionText(step) + " drew " + was + " where the whole frame draws " + is});
    return;
  }
}

void FrameDifferential::CheckTree(const RenderContext& context, std::vector<FrameFinding>& findings) const {
  const PageHits& program = context.hits;
  const PageHits& whole = whole_context_.hits;
  if (program.page != whole.page) {
    findings.push_back({kRuleTreeAsWhole,
                        "the frame's targets are of page " + std::to_string(static_cast<int>(program.page)) +
                            ", the whole frame's of page " + std::to_string(static_cast<int>(whole.page))});
    return;
  }
  const size_t targets = std::max(program.targets.size(), whole.targets.size());
  for (size_t i = 0; i < targets; ++i) {
    const bool both = i < program.targets.size() && i < whole.targets.size();
    if (both && program.targets[i].rect == whole.targets[i].rect &&
        program.targets[i].action == whole.targets[i].action &&
        program.targets[i].payload == whole.targets[i].payload) {
      continue;
    }
    findings.push_back(
        {kRuleTreeAsWhole, "target " + std::to_string(i) + ": the frame has " +
                               (i < program.targets.size() ? DescribeTarget(program.targets[i]) : "none") +
                               ", the whole frame " +
                               (i < whole.targets.size() ? DescribeTarget(whole.targets[i]) : "none")});
    return;
  }
  const size_t objects =
      std::max(program.accessible_tree.objects.size(), whole.accessible_tree.objects.size());
  for (size_t i = 0; i < objects; ++i) {
    const bool both = i < program.accessible_tree.objects.size() && i < whole.accessible_tree.objects.size();
    if (both && program.accessible_tree.objects[i] == whole.accessible_tree.objects[i]) continue;
    findings.push_back(
        {kRuleTreeAsWhole,
         "reader object " + std::to_string(i) + ": the frame has " +
             (i < program.accessible_tree.objects.size() ? DescribeObject(program.accessible_tree.objects[i])
                                                         : "none") +
             ", the whole frame " +
             (i < whole.accessible_tree.objects.size() ? DescribeObject(whole.accessible_tree.objects[i])
                                                       : "none")});
    return;
  }
}

void FrameDifferential::CheckReader(const RenderContext& context, const FrameStep& step,
                                    std::vector<FrameFinding>& findings) {
  if (step.drawn) reader_.Hear(step.events, context.hits.accessible_tree);
  const AccessibleTree& whole = whole_context_.hits.accessible_tree;
  const std::string difference = reader_.DifferenceFrom(whole);
  if (difference.empty()) return;
  findings.push_back({kRuleReaderTold, "after " + RegionText(step) + ": " + difference});
  // Reported once: from here on the reader is taken to know the frame.
  reader_.ReadAll(whole);
  reader_.told = context.hits.accessible_tree;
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
