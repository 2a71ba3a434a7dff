#include "task_threads.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

thread_local SimClock* bound_clock = nullptr;
thread_local bool on_task_thread = false;
thread_local void* current_task = nullptr;

// A turn that does not come back in this long means a thread waits on something other than
// the simulation (a lock held by the user interface thread, say): the program would hang there.
constexpr auto kTurnLimit = std::chrono::seconds(60);

}  // namespace

void BindClock(SimClock* clock) { bound_clock = clock; }

uint32_t SimulatedTick() { return bound_clock ? bound_clock->now : 0; }

TaskThreads::~TaskThreads() {
  // A thread still waiting would wait on a lock that is gone.
  if (!tasks_.empty()) {
    std::fprintf(stderr, "simulation: %zu shop tasks still wait for an answer at the end\n", tasks_.size());
    std::abort();
  }
}

bool TaskThreads::OnTaskThread() { return on_task_thread; }

void TaskThreads::Start(std::function<void()> body) {
  // Only the simulation's thread hands turns out; no task here starts another.
  if (on_task_thread) {
    std::fprintf(stderr, "simulation: a shop task started another task\n");
    std::abort();
  }
  auto owned = std::make_unique<Task>();
  Task* task = owned.get();
  task->id = next_id_++;
  task->program = program_;
  tasks_.emplace(task->id, std::move(owned));
  SimClock* clock = &clock_;
  task->thread = std::thread([this, task, clock, body = std::move(body)] {
    BindClock(clock);
    on_task_thread = true;
    current_task = task;
    {
      std::unique_lock<std::mutex> hold(lock_);
      turn_changed_.wait(hold, [&] { return turn_ == task; });
    }
    body();
    std::lock_guard<std::mutex> hold(lock_);
    task->ended = true;
    turn_ = nullptr;
    turn_changed_.notify_all();
  });
  started_.push_back(task);
}

void TaskThreads::RunStarted() {
  while (!started_.empty()) {
    Task* task = started_.front();
    started_.erase(started_.begin());
    RunTurn(task);
  }
}

HttpReply TaskThreads::Ask(const HttpExchange& exchange) {
  Task* self = static_cast<Task*>(current_task);
  std::unique_lock<std::mutex> hold(lock_);
  questions_.push_back(Question{self->id, self->program, exchange});
  turn_ = nullptr;
  turn_changed_.notify_all();
  turn_changed_.wait(hold, [&] { return turn_ == self; });
  return std::move(self->reply);
}

std::vector<TaskThreads::Question> TaskThreads::TakeQuestions() {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<Question> taken = std::move(questions_);
  questions_.clear();
  return taken;
}

void TaskThreads::Answer(uint64_t task, HttpReply reply) {
  const auto found = tasks_.find(task);
  if (found == tasks_.end()) return;
  found->second->reply = std::move(reply);
  RunTurn(found->second.get());
}

void TaskThreads::RunTurn(Task* task) {
  {
    std::unique_lock<std::mutex> hold(lock_);
    turn_ = task;
    turn_changed_.notify_all();
    if (!turn_changed_.wait_for(hold, kTurnLimit, [&] { return turn_ == nullptr; })) {
      std::fprintf(stderr, "simulation: a shop task kept its turn for a minute: it waits on something else\n");
      std::abort();
    }
  }
  if (!task->ended) return;
  task->thread.join();
  tasks_.erase(task->id);
}

HttpReply SimTransport::Exchange(const HttpExchange& exchange, ExchangeCancel&) {
  if (!TaskThreads::OnTaskThread()) {
    ++asked_by_user_interface;
    return HttpReply{};
  }
  return tasks_.Ask(exchange);
}
