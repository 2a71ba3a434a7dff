// purchase_simulation: runs the purchase simulator over seeds and reports every broken rule
// with its seed and the events before it.
//
//   purchase_simulation SEED [--write-input FILE]  replays one seed and prints all its events; the
//                                                  fuzz input that replays it goes to FILE
//   purchase_simulation --seeds FIRST-LAST [--regressions FILE] [--differential FIRST-LAST] [--jobs N]
//   purchase_simulation --minutes M [--jobs N]     fresh seeds for M minutes
//   --actions N                                    buyer actions a run (120 unless told)
//   --differential FIRST-LAST | all                the seeds whose frames the frame differential
//                                                  checks too (it composes a whole frame for each
//                                                  frame drawn, so it runs on a part of the seeds);
//                                                  a replayed seed and the regression seeds always
//
// The exit code is 1 when a rule broke, 2 for a wrong command line.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "checked_run.h"
#include "schedule.h"

namespace {

// The seeds of a range "FIRST-LAST".
bool ReadRange(const char* text, uint64_t* first, uint64_t* last) {
  unsigned long long from = 0, to = 0;
  if (std::sscanf(text, "%llu-%llu", &from, &to) != 2 || to < from) return false;
  *first = from;
  *last = to;
  return true;
}

CheckedRun RunSeed(uint64_t seed, const SimOptions& options) {
  SeededSchedule schedule(seed);
  return RunWithChecks(schedule, options);
}

// The seed's run, with its choices written to `path` as a fuzz input.
CheckedRun RunSeedWritingInput(uint64_t seed, const SimOptions& options, const std::string& path) {
  SeededSchedule seeded(seed);
  RecordingSchedule schedule(seeded);
  CheckedRun run = RunWithChecks(schedule, options);
  std::ofstream(path, std::ios::binary) << schedule.bytes();
  return run;
}

void Report(uint64_t seed, const SimFailure& failure, double found_after_s) {
  std::printf("seed %llu: %s broken at step %llu: %s\nthe last events:\n%s\nreplay: ./run simulate %llu"
              "  (found %.1f s into this run)\n\n",
              static_cast<unsigned long long>(seed), failure.invariant.c_str(),
              static_cast<unsigned long long>(failure.step), failure.detail.c_str(), failure.events.c_str(),
              static_cast<unsigned long long>(seed), found_after_s);
  std::fflush(stdout);
}

// The seeds of a regressions file: the first number of every line; '#' starts a comment.
bool ReadSeeds(const std::string& path, std::vector<uint64_t>& seeds) {
  std::ifstream file(path);
  if (!file) return false;
  std::string line;
  while (std::getline(file, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    uint64_t seed = 0;
    if (words >> seed) seeds.push_back(seed);
  }
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: purchase_simulation SEED [--write-input FILE] | --seeds FIRST-LAST [--regressions FILE] |"
               " --minutes M"
               "  [--differential FIRST-LAST|all] [--jobs N] [--actions N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint64_t> seeds;
  std::vector<uint64_t> regressions;
  uint64_t differential_first = 1;  // the seeds the frame differential checks: none unless told
  uint64_t differential_last = 0;
  std::optional<uint64_t> replay;
  std::string input_file;
  double minutes = 0;
  unsigned jobs = 1;
  SimOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--seeds" && has_value) {
      uint64_t first = 0, last = 0;
      if (!ReadRange(argv[++i], &first, &last)) return Usage();
      for (uint64_t seed = first; seed <= last; ++seed) seeds.push_back(seed);
    } else if (arg == "--differential" && has_value) {
      if (std::string(argv[++i]) == "all") {
        differential_first = 0;
        differential_last = UINT64_MAX;
      } else if (!ReadRange(argv[i], &differential_first, &differential_last)) {
        return Usage();
      }
    } else if (arg == "--regressions" && has_value) {
      if (!ReadSeeds(argv[++i], regressions)) {
        std::fprintf(stderr, "purchase_simulation: cannot read %s\n", argv[i]);
        return 2;
      }
    } else if (arg == "--minutes" && has_value) {
      minutes = std::atof(argv[++i]);
    } else if (arg == "--jobs" && has_value) {
      jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else if (arg == "--write-input" && has_value) {
      input_file = argv[++i];
    } else if (arg == "--actions" && has_value) {
      options.actions = static_cast<uint32_t>(std::atoi(argv[++i]));
    } else if (!arg.empty() && arg[0] != '-' && !replay) {
      replay = std::strtoull(arg.c_str(), nullptr, 10);
    } else {
      return Usage();
    }
  }

  if (replay) {
    options.trace = true;
    options.frame_differential = true;
    const CheckedRun outcome =
        input_file.empty() ? RunSeed(*replay, options) : RunSeedWritingInput(*replay, options, input_file);
    if (outcome.failure) {
      std::printf("\n");
      Report(*replay, *outcome.failure, 0);
      return 1;
    }
    std::printf("seed %llu: every rule held over %llu steps\n", static_cast<unsigned long long>(*replay),
                static_cast<unsigned long long>(outcome.steps));
    return 0;
  }
  const size_t ranged = seeds.size();
  seeds.insert(seeds.end(), regressions.begin(), regressions.end());
  if (seeds.empty() && minutes <= 0) return Usage();

  // Fresh seeds, from the machine's entropy, when running for a time.
  const uint64_t fresh_base = (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
  const auto begin = std::chrono::steady_clock::now();
  const auto until = begin + std::chrono::milliseconds(static_cast<int64_t>(minutes * 60000));
  std::atomic<size_t> next{0};
  std::atomic<uint64_t> steps{0};
  std::atomic<uint64_t> frames{0};
  std::atomic<uint64_t> whole_frames{0};
  std::atomic<size_t> runs{0};
  std::atomic<size_t> differential_runs{0};
  std::atomic<size_t> failures{0};
  std::mutex output;
  std::vector<std::atomic<uint64_t>> heartbeats(jobs);
  std::vector<std::atomic<uint64_t>> current(jobs);
  std::vector<std::atomic<bool>> running(jobs);
  std::atomic<bool> finished{false};

  auto worker = [&](unsigned index) {
    SimOptions mine = options;
    mine.heartbeat = &heartbeats[index];
    for (;;) {
      const size_t at = next.fetch_add(1);
      uint64_t seed = 0;
      if (minutes > 0) {
        if (std::chrono::steady_clock::now() >= until) return;
        seed = fresh_base + at * 0x9E3779B97F4A7C15ull;
      } else {
        if (at >= seeds.size()) return;
        seed = seeds[at];
      }
      const bool regression = minutes <= 0 && at >= ranged;
      mine.frame_differential = regression || (seed >= differential_first && seed <= differential_last);
      current[index] = seed;
      running[index] = true;
      const CheckedRun outcome = RunSeed(seed, mine);
      running[index] = false;
      steps += outcome.steps;
      frames += outcome.frames;
      whole_frames += outcome.whole_frames;
      ++runs;
      differential_runs += mine.frame_differential;
      if (outcome.failure) {
        ++failures;
        std::lock_guard<std::mutex> hold(output);
        Report(seed, *outcome.failure,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
      }
    }
  };
  // A run whose steps stop for a minute is stuck: the program waits for something that never
  // comes (no task can hand its turn back, or the user interface thread waits).
  std::thread watchdog([&] {
    std::vector<uint64_t> seen(jobs, 0);
    std::vector<int> still(jobs, 0);
    while (!finished) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      for (unsigned i = 0; i < jobs; ++i) {
        const uint64_t beat = heartbeats[i];
        still[i] = beat != seen[i] || !running[i] ? 0 : still[i] + 1;
        seen[i] = beat;
        if (still[i] < 300) continue;
        std::fprintf(stderr, "seed %llu: ui-never-waits broken: no step for a minute (the program waits for"
                     " something that never comes)\nreplay: ./run simulate %llu\n",
                     static_cast<unsigned long long>(current[i].load()),
                     static_cast<unsigned long long>(current[i].load()));
        std::abort();
      }
    }
  });
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < jobs; ++i) workers.emplace_back(worker, i);
  for (std::thread& thread : workers) thread.join();
  finished = true;
  watchdog.join();

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("purchase simulation: %zu seeds (%zu with the frame differential), %llu steps (%.1f simulated hours),"
              " %llu frames (%llu whole) in %.1f s on %u threads: %.1f seeds/s, %.0f steps/s; %zu broken\n",
              runs.load(), differential_runs.load(), static_cast<unsigned long long>(steps.load()), steps * 16.0 / 3600000,
              static_cast<unsigned long long>(frames.load()), static_cast<unsigned long long>(whole_frames.load()),
              seconds, jobs, runs / seconds, steps / seconds, failures.load());
  return failures > 0 ? 1 : 0;
}
