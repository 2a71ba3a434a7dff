#pragma once
// Where every choice of a simulated purchase comes from: a seeded generator (the fixed seeds of
// the test run and fresh ones for longer runs) or the bytes of a fuzz input. The simulation
// draws all of its randomness through one of these and nothing else, so that a seed or an
// input replays the same run, event for event, on every machine and standard library.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class Schedule {
 public:
  virtual ~Schedule() = default;

  // A whole number from 0 to n - 1; 0 when n is 0 or 1.
  virtual uint32_t Below(uint32_t n) = 0;
  // True once a fuzz input is used up (every later draw is 0): the run then stops acting and
  // lets what is under way settle. A seed never runs out.
  virtual bool Exhausted() const = 0;

  // A draw of 0 always gives the plain outcome: the low end, no, the first weight. A used-up
  // fuzz input then lets the program run on undisturbed.
  uint32_t Between(uint32_t low, uint32_t high) { return low + Below(high - low + 1); }
  // True once in `n` draws (never for a draw of 0).
  bool OneIn(uint32_t n) { return n > 0 && Below(n) == n - 1; }
  // True in `percent` of the draws (never for a draw of 0 below 100).
  bool Chance(uint32_t percent) { return Below(100) + percent >= 100; }
  // The index of a weight, each index as likely as its weight; the first weight for a draw of 0.
  size_t Weighted(std::initializer_list<uint32_t> weights);
};

// splitmix64 (Steele, Lea and Flood): a few operations a draw, the same numbers everywhere.
class SeededSchedule final : public Schedule {
 public:
  explicit SeededSchedule(uint64_t seed) : state_(seed) {}
  uint32_t Below(uint32_t n) override;
  bool Exhausted() const override { return false; }

 private:
  uint64_t Next();
  uint64_t state_;
};

// The fuzzer's bytes as the choices: a draw below n takes as few bytes as n needs (one for
// n <= 256), little end first, so that a mutated byte changes one decision.
class ByteSchedule final : public Schedule {
 public:
  explicit ByteSchedule(std::string_view bytes) : bytes_(bytes) {}
  uint32_t Below(uint32_t n) override;
  bool Exhausted() const override { return at_ >= bytes_.size(); }
  // How many bytes a draw below n takes.
  static size_t BytesFor(uint32_t n);

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

// Another schedule's choices, written down as the bytes a ByteSchedule reads them from: the run
// of a seed becomes a fuzz input that replays it (a corpus file, a kept regression input).
class RecordingSchedule final : public Schedule {
 public:
  explicit RecordingSchedule(Schedule& source) : source_(source) {}
  uint32_t Below(uint32_t n) override;
  bool Exhausted() const override { return source_.Exhausted(); }
  const std::string& bytes() const { return bytes_; }

 private:
  Schedule& source_;
  std::string bytes_;
};
