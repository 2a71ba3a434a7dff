// The frame differential's two measures of recorded commands, in numbers: where a command may
// change pixels, and which commands two frames differ in.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gfx/path.h"
#include "gfx/recording_surface.h"
#include "sim/command_areas.h"
#include "sim/command_diff.h"

namespace {

TEST(CommandAreas, EachCommandCoversTheWholePixelsItsInkTouches) {
  const auto quarter = [](bool large_arc) {
    Path path;
    PathMoveTo(path, PointF{110, 100});
    PathArcTo(path, PointF{100, 110}, SizeF{10, 10}, ArcSweep::kClockwise, large_arc);
    return path;
  };
  const struct {
    const char* what;
    std::function<void(DrawingSurface&)> draw;
    RectF area;
  } cases[] = {
      {"a rectangle at fractions of a pixel",
       [](DrawingSurface& s) {
         s.FillRect({10.2f, 20.5f, 30.7f, 40}, {});
       },
       {10, 20, 31, 40}},
      {"a stroked rectangle grows by half its stroke",
       [](DrawingSurface& s) {
         s.StrokeRect({10, 10, 20, 20}, {}, 3);
       },
       {8, 8, 22, 22}},
      {"a line of width 1, grown by half of it past its ends too (a cap may reach there)",
       [](DrawingSurface& s) {
         s.DrawLine({100, 50}, {100, 80}, {}, 1);
       },
       {99, 49, 101, 81}},
      {"a quarter arc by its ends, not its radius",
       [&](DrawingSurface& s) { s.StrokePath(quarter(false), {}, 2, LineCap::kFlat); },
       {99, 99, 111, 111}},
      {"the large arc between the same ends, round the other centre, by the turns it passes",
       [&](DrawingSurface& s) { s.StrokePath(quarter(true), {}, 2, LineCap::kFlat); },
       {99, 99, 121, 121}},
      {"a stroked ellipse",
       [](DrawingSurface& s) {
         s.StrokeEllipse({50, 50}, {10, 5}, {}, 2);
       },
       {39, 44, 61, 56}},
      {"what a clip cuts off is not drawn",
       [](DrawingSurface& s) {
         s.PushClip({0, 0, 50, 50}, AntialiasMode::kAliased);
         s.FillRect({40, 40, 80, 80}, {});
         s.PopClip();
       },
       {40, 40, 50, 50}},
      {"outside the window is nowhere",
       [](DrawingSurface& s) {
         s.FillRect({-30, -30, -10, -10}, {});
       },
       {}},
      {"a clear is the whole window", [](DrawingSurface& s) { s.Clear({}); }, {0, 0, 884, 561}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingSurface surface;
    c.draw(surface);
    const std::vector<RectF> areas = CommandAreas(surface.commands(), surface);
    ASSERT_FALSE(areas.empty());
    // The command itself; after a clip's push, the command in it.
    const RectF area = areas.size() > 1 ? areas[1] : areas[0];
    EXPECT_EQ(area, c.area) << area.left << "," << area.top << "," << area.right << "," << area.bottom;
  }
}

// A frame of commands told apart by their letters.
std::vector<DrawCommand> Frame(const std::string& letters) {
  std::vector<DrawCommand> commands;
  for (char letter : letters) {
    DrawCommand command;
    command.kind = DrawKind::kFillRect;
    command.rect = RectF{static_cast<float>(letter), 0, 200, 10};
    commands.push_back(command);
  }
  return commands;
}

std::vector<uint64_t> Hashes(const std::vector<DrawCommand>& commands) {
  std::vector<uint64_t> hashes;
  for (const DrawCommand& command : commands) hashes.push_back(CommandHash(command));
  return hashes;
}

TEST(ChangedCommands, TheCommandsOutsideALongestCommonRunDiffer) {
  const struct {
    const char* before;
    const char* after;
    size_t limit;
    std::vector<size_t> gone;
    std::vector<size_t> came;
  } cases[] = {
      {"", "", 10, {}, {}},
      {"abc", "abc", 10, {}, {}},
      {"abc", "abxc", 10, {}, {2}},
      {"abc", "ac", 10, {1}, {}},
      {"abc", "abd", 10, {2}, {2}},
      {"abcdef", "fabcde", 10, {5}, {0}},
      {"abcdef", "axcdfe", 10, {1, 4}, {1, 5}},
      // Past the limit of differences, all between the common start and end has changed.
      {"abcdz", "axcyz", 1, {1, 2, 3}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
    const std::vector<DrawCommand> before = Frame(c.before);
    const std::vector<DrawCommand> after = Frame(c.after);
    std::vector<size_t> gone;
    std::vector<size_t> came;
    ChangedCommands(before, Hashes(before), after, Hashes(after), c.limit, gone, came);
    std::sort(gone.begin(), gone.end());
    std::sort(came.begin(), came.end());
    EXPECT_EQ(gone, c.gone);
    EXPECT_EQ(came, c.came);
  }
}

// Two commands that swap places both differ: one of them is drawn over the other elsewhere.
TEST(ChangedCommands, CommandsThatSwapPlacesDiffer) {
  const std::vector<DrawCommand> before = Frame("ab");
  const std::vector<DrawCommand> after = Frame("ba");
  std::vector<size_t> gone;
  std::vector<size_t> came;
  ChangedCommands(before, Hashes(before), after, Hashes(after), 10, gone, came);
  EXPECT_EQ(gone.size(), 1u);
  EXPECT_EQ(came.size(), 1u);
}

}  // namespace
