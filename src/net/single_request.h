#pragma once
// What a platform's HTTP stack does for the exchange sequence (net/exchange_sequence.h): send
// one request, report the head of its reply, hand its body over piece by piece, and say what
// went wrong as named facts. Every rule about the reply is the sequence's, not the stack's.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "net/http_transport.h"
#include "net/transport_fault.h"

// The status and the headers the rules read; a header the reply does not have is empty.
struct ReplyHead {
  int32_t status = 0;
  std::string content_length;
  std::string content_encoding;
  std::string location;
};

// Why a single request ended without (all of) its reply.
struct RequestFailure {
  std::string step;  // "address", "connect", "open", "send", "receive", "status", "read"
  TransportFault fault = TransportFault::kOther;
  uint32_t system_error = 0;  // the system's own code for the log line, 0 when none
};

// What the failure line says about the connection of the last request.
struct ConnectionFacts {
  std::string route;  // empty until the route is chosen
  TlsProtocolFact tls;
  CertificateProblems certificate;
};

// The time-out a stack is given for each of its waits of `request`: its effective time-out in
// milliseconds (30 s when it has none), no more than a 32-bit count holds.
inline int32_t StackTimeoutMs(const HttpExchange& request) {
  const int64_t seconds = request.timeout_s > 0 ? request.timeout_s : 30;
  const int64_t ms = seconds * 1000;
  return ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
}

// Takes one piece of the body; false to stop reading (the body is past the limit).
using BodyPieceSink = std::function<bool(std::string_view piece)>;

class SingleRequestPerformer {
 public:
  virtual ~SingleRequestPerformer() = default;

  // Sends `request` and waits for the head of its reply; false with `failure` filled when no
  // head came. A new call ends whatever is left of the request before.
  virtual bool Send(const HttpExchange& request, ReplyHead* head, RequestFailure* failure) = 0;

  // Hands the body of the reply that Send announced to `take`, in order, until it ends or
  // `take` refuses a piece; false with `failure` filled when the connection fails part-way.
  virtual bool ReadBody(const BodyPieceSink& take, RequestFailure* failure) = 0;

  // The route and the TLS facts of the last request, asked only when it failed.
  virtual ConnectionFacts LastConnection() = 0;

  // True for a stack that follows redirects itself and cannot be told not to: its reply is
  // the answer, whatever its status.
  virtual bool FollowsRedirectsItself() const = 0;
};
