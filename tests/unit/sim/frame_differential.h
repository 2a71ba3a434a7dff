#pragma once
// The frame differential. After every step of the program (a frame drawn, or none), a whole
// frame of the same state is composed apart from the program's own (its own render context
// and recording surface) and held against the whole frame composed at the step before:
//   - every command that differs lies inside the part of the window the frame drew, or under a
//     change the frame asked for and has not had yet (an animation between two of its frames);
//   - inside the part it drew, a partial frame draws exactly what the whole frame draws;
//   - the frame's targets and reader objects are those the whole frame records;
//   - a reader that heard the events raised after each frame reads the whole frame's tree.
// A field a painter reads but the drawn state misses, a painter that forgets to ask for its
// rectangle, or a partial frame that changes the tree without telling readers breaks one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "access/reader_events.h"
#include "frame/frame_due.h"
#include "frame/render_context.h"
#include "gfx/recording_surface.h"
#include "session/session_state.h"
#include "sim/reader_knowledge.h"

// One rule broken at one step: the rule's name and what broke it.
struct FrameFinding {
  std::string rule;
  std::string detail;
};

// The rules, by the names a finding carries.
inline constexpr const char* kRuleUndrawnChange = "every change is drawn or asked for";
inline constexpr const char* kRulePartAsWhole = "a part is drawn as the whole frame draws it";
inline constexpr const char* kRuleTreeAsWhole = "targets and reader objects are the whole frame's";
inline constexpr const char* kRuleReaderTold = "the reader hears every change";

// What the program did at one step, as its window does it.
struct FrameStep {
  Tick now = 0;
  PointF cursor;  // the pointer the frame was (or would be) drawn with
  bool drawn = false;
  FrameRegion region;  // what the frame drew, widened to whole pixels as the platform does
  // What the frame drew, as the program's recording surface recorded it (drawn frames only).
  const std::vector<DrawCommand>* commands = nullptr;
  // What the reader was told after the frame (drawn frames only).
  std::vector<ReaderEvent> events;
  // What the frame was drawn from, taken as the paint began (drawn frames only): a frame may
  // change them itself (a press it handles, a dialog that takes the focus as it shows), and the
  // whole frame is composed from the same.
  WidgetState widgets;
  ShownFrame shown;
};

class FrameDifferential {
 public:
  FrameDifferential();
  ~FrameDifferential();
  FrameDifferential(const FrameDifferential&) = delete;
  FrameDifferential& operator=(const FrameDifferential&) = delete;

  // After each step of the program that draws into `context` from `session`. `context` and
  // `session` are read only: the whole frame is composed from copies of the context's parts,
  // as the step's frame found them (the step's `widgets` and `shown`), or as they are when the
  // step drew nothing.
  std::vector<FrameFinding> Check(RenderContext& context, SessionState& session, const FrameStep& step);

 private:
  struct Whole {
    std::vector<DrawCommand> commands;
    std::vector<uint64_t> hashes;
    std::vector<RectF> areas;  // where each command may change pixels (its ink within its clips)
  };

  void ComposeWhole(RenderContext& context, SessionState& session, const FrameStep& step);
  void CheckChanges(const RenderContext& context, const FrameStep& step, std::vector<FrameFinding>& findings);
  void CheckPart(const RenderContext& context, const FrameStep& step, std::vector<FrameFinding>& findings);
  void CheckTree(const RenderContext& context, std::vector<FrameFinding>& findings) const;
  void CheckReader(const RenderContext& context, const FrameStep& step, std::vector<FrameFinding>& findings);

  RecordingSurface surface_;
  struct Mirror;
  std::unique_ptr<Mirror> mirror_;  // the popup host of the whole frame
  RenderContext whole_context_;
  Whole previous_;
  Whole current_;
  bool has_previous_ = false;
  // Areas where the screen may still show an older frame: changes not yet drawn.
  std::vector<RectF> stale_;
  std::vector<std::string> stale_what_;
  ReaderKnowledge reader_;
};
