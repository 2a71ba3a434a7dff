#pragma once
// The one sequence every exchange follows, whichever stack performs its requests: send, refuse
// a proxy's 407, a declared length past kMaxReplyBodyBytes and a content coding nobody asked
// for, read the body up to that limit, follow redirects by net/redirect_rule.h, and judge the
// answer by its status. A failed exchange yields the one failure line (net/failure_log.h).
// The deadline is not here: ExchangeWithDeadline enforces it around the whole sequence.

#include <string>

#include "net/http_transport.h"
#include "net/single_request.h"

struct ExchangeOutcome {
  HttpReply reply;
  // Why no reply came, kNone when one did (even with a status that is not ok).
  TransportFault fault = TransportFault::kNone;
  // The line to log, empty when the exchange succeeded or when the stack could not be opened
  // at all (kStackUnavailable: the caller tries another stack, or there is nothing to tell).
  std::string failure_line;
};

ExchangeOutcome RunExchange(const HttpExchange& request, SingleRequestPerformer& performer);
