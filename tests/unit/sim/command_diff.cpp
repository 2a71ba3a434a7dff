#include "sim/command_diff.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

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

}  // namespace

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
      int64_t x = (k == -d || (k != d && reach[static_cast<size_t>(offset + k - 1)] <
                                             reach[static_cast<size_t>(offset + k + 1)]))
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
    const int64_t previous_k = (k == -d || (k != d && before[static_cast<size_t>(offset + k - 1)] <
                                                          before[static_cast<size_t>(offset + k + 1)]))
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
