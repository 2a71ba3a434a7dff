#pragma once
// The shop tasks of a simulated program, held by their thread start and run one at a time in
// turn with the simulation, never beside it. A task started by a call of the core waits until
// that call has returned (the tick, a click: they never wait for it), then runs until it asks the
// shop something, and waits there for the answer that the simulation gives at the answer's
// simulated time; then it runs on until its next question or its end. Only one thread (the
// simulation's or one task's) ever runs, handing the turn on under one lock, so a run is the same
// every time and nothing waits on the machine's clock.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "net/http_transport.h"
#include "sim_clock.h"

class TaskThreads {
 public:
  // A question a task has asked and is waiting on.
  struct Question {
    uint64_t task = 0;
    int32_t program = 0;  // the program run the task belongs to
    HttpExchange exchange;
  };

  explicit TaskThreads(SimClock& clock) : clock_(clock) {}
  // Every task must have ended (AnswerEvery) before this.
  ~TaskThreads();
  TaskThreads(const TaskThreads&) = delete;
  TaskThreads& operator=(const TaskThreads&) = delete;

  // The program whose tasks Start is starting now.
  void SetProgram(int32_t program) { program_ = program; }

  // The shop context's thread start: the task's thread is made, and waits for RunStarted.
  void Start(std::function<void()> body);

  // Runs the tasks started since the last call, each up to its first question (or its end), in
  // the order they were started.
  void RunStarted();

  // Whether the calling thread is one of the tasks.
  static bool OnTaskThread();

  // On a task's thread: hands the exchange to the simulation and waits for its answer.
  HttpReply Ask(const HttpExchange& exchange);

  // The questions asked since the last call, in the order they were asked.
  std::vector<Question> TakeQuestions();

  // Gives task `task` the answer to its question and runs it until it asks again or ends.
  void Answer(uint64_t task, HttpReply reply);

  // The tasks not ended yet.
  size_t Live() const { return tasks_.size(); }

 private:
  struct Task {
    uint64_t id = 0;
    int32_t program = 0;
    std::thread thread;
    bool ended = false;
    HttpReply reply;
  };

  // Hands the turn to `task` and waits until it hands it back; joins the task when it ended.
  void RunTurn(Task* task);

  SimClock& clock_;
  int32_t program_ = 0;
  std::mutex lock_;
  std::condition_variable turn_changed_;
  Task* turn_ = nullptr;  // the task whose turn it is; null: the simulation's
  std::map<uint64_t, std::unique_ptr<Task>> tasks_;
  std::vector<Task*> started_;  // not run yet
  std::vector<Question> questions_;
  uint64_t next_id_ = 1;
};

// The transport of a simulated program: an exchange is a question its task waits on, answered
// by the simulation at the answer's simulated time (a deadline that passes first gives the
// deadline's failure then). The helper thread of the exchange's deadline is the task's own, so
// the deadline's wait finds the exchange done. An exchange asked from the simulation's own
// thread (the user interface thread, which must never wait for the network) fails at once and
// is counted.
class SimTransport final : public HttpTransport {
 public:
  explicit SimTransport(TaskThreads& tasks) : tasks_(tasks) {}
  HttpReply Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) override;
  void StartHelper(std::function<void()> body) override { body(); }
  int32_t asked_by_user_interface = 0;

 private:
  TaskThreads& tasks_;
};
