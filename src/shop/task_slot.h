#pragma once
// Where one kind of background task hands its result to the user interface thread. Every run
// of the task begins here and gets a ticket; only the run that is still current may publish,
// so a run that a newer one replaced, or that the buyer discarded, changes nothing. The user
// interface thread takes the result (or peeks at it) under the same lock, so it never sees
// half of one.

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

template <typename Result>
class TaskSlot {
 public:
  using Run = uint64_t;

  // What the lock guards. Tasks with rules of their own (one download serving the newest
  // wish, details that outlive a refusal) work on it through Locked.
  struct State {
    uint64_t generation = 0;  // raised by every begin and discard: older runs are stale
    Run newest_run = 0;       // the ticket of the newest run begun
    bool running = false;     // the newest run has not ended yet, current or stale
    std::optional<Result> result;

    Run BeginRun() {
      newest_run = ++generation;
      running = true;
      return newest_run;
    }
    void EndRun(Run run) {
      if (run == newest_run) running = false;
    }
    bool Current(Run run) const { return run == generation; }
  };

  // A new run: every earlier one becomes stale, and a result not yet taken is dropped.
  Run Begin() {
    std::lock_guard<std::mutex> hold(lock_);
    state_.result.reset();
    return state_.BeginRun();
  }

  // The same for a task that runs one at a time: nothing while a run is outstanding.
  std::optional<Run> BeginAlone() {
    std::lock_guard<std::mutex> hold(lock_);
    if (state_.running) return std::nullopt;
    state_.result.reset();
    return state_.BeginRun();
  }

  // Ends the run; its result becomes the slot's only while the run is current. True then.
  bool Publish(Run run, Result result) {
    std::lock_guard<std::mutex> hold(lock_);
    state_.EndRun(run);
    if (!state_.Current(run)) return false;
    state_.result = std::move(result);
    return true;
  }

  // Ends the run without a result: its thread was refused, or it has nothing to say.
  void End(Run run) {
    std::lock_guard<std::mutex> hold(lock_);
    state_.EndRun(run);
  }

  // The buyer no longer waits for what runs now: its result will be dropped, and a result not
  // yet taken goes too. A run still on its way stays counted as running until it ends.
  void Discard() {
    std::lock_guard<std::mutex> hold(lock_);
    ++state_.generation;
    state_.result.reset();
  }

  // The published result, moved out; none when nothing was published since.
  std::optional<Result> Take() {
    std::lock_guard<std::mutex> hold(lock_);
    std::optional<Result> taken = std::move(state_.result);
    state_.result.reset();
    return taken;
  }

  // A copy of the published result, left in place.
  std::optional<Result> Peek() const {
    std::lock_guard<std::mutex> hold(lock_);
    return state_.result;
  }

  bool Running() const {
    std::lock_guard<std::mutex> hold(lock_);
    return state_.running;
  }

  // Runs `change(state)` under the lock and returns what it returns.
  template <typename Change>
  auto Locked(Change change) {
    std::lock_guard<std::mutex> hold(lock_);
    return change(state_);
  }
  template <typename Read>
  auto Locked(Read read) const {
    std::lock_guard<std::mutex> hold(lock_);
    return read(state_);
  }

 private:
  mutable std::mutex lock_;
  State state_;
};
