#pragma once
// The deadline behind HttpRequest: the exchange runs on a detached helper thread and the
// caller waits for it at most `deadline`. Exposed with its thread start so that tests can
// use short deadlines and simulate a platform that refuses a thread.

#include <chrono>
#include <functional>

#include "net/http_transport.h"

// Runs `body` on a new detached thread; throws std::system_error when the platform refuses.
using ThreadStart = std::function<void(std::function<void()> body)>;

void StartDetachedThread(std::function<void()> body);

// The reply of `transport.Exchange(exchange)` with ok recomputed from the status, or the
// failed reply when the deadline passes first or no thread can be started. An abandoned
// exchange runs on; its late reply is dropped and its shared state freed when it returns.
HttpReply ExchangeWithDeadline(HttpTransport& transport, const HttpExchange& exchange,
                               std::chrono::milliseconds deadline,
                               const ThreadStart& start = StartDetachedThread);
