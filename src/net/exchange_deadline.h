#pragma once
// The deadline behind HttpRequest: the exchange runs on a detached helper thread and the
// caller waits for it at most `deadline`. Exposed with its thread start so that tests can
// use short deadlines and simulate a platform that refuses a thread.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "base/thread_start.h"
#include "net/http_transport.h"

// Each exchange still running after its deadline holds a helper thread (its stack and its
// buffers). Beyond this many at once a new request fails at once, until one of them ends, so
// that a host that accepts and never answers cannot use up a 32-bit process.
inline constexpr int32_t kMaxAbandonedExchanges = 32;
// A reply body beyond this is no reply (the transports stop reading there where they can).
inline constexpr size_t kMaxReplyBodyBytes = size_t{32} * 1024 * 1024;

struct AbandonedExchanges {
  std::atomic<int32_t> alive{0};  // exchanges past their deadline whose call has not returned
};

// The one count of the process, used by HttpRequest.
AbandonedExchanges& ProcessAbandonedExchanges();

// The reply of `transport.Exchange` with ok recomputed from the status, or the failed reply
// when the deadline passes first, no thread can be started, the body passes
// kMaxReplyBodyBytes, or kMaxAbandonedExchanges are still alive (then nothing is started).
// At the deadline the exchange is cancelled where the transport can, and abandoned otherwise:
// it runs on, counted in `abandoned` until it returns; its late reply is dropped. The same
// happens as soon as `closing` (when given) is set during the wait, so that a closing program
// is not kept waiting by a host that never answers.
HttpReply ExchangeWithDeadline(HttpTransport& transport, const HttpExchange& exchange,
                               std::chrono::milliseconds deadline,
                               const ThreadStart& start = StartDetachedThread,
                               AbandonedExchanges& abandoned = ProcessAbandonedExchanges(),
                               const std::atomic<bool>* closing = nullptr);

// How often a waiting exchange looks at `closing`.
inline constexpr std::chrono::milliseconds kClosingCheckPeriod{20};
