#include "net/exchange_sequence.h"

#include <optional>
#include <string_view>
#include <utility>

#include "net/declared_length.h"
#include "net/exchange_deadline.h"
#include "net/failure_log.h"
#include "net/redirect_rule.h"
#include "net/reply_encoding.h"

namespace {

constexpr int32_t kProxyAuthenticationRequired = 407;

// A reply the program itself refuses at `step`: the stack did nothing wrong.
RequestFailure Refusal(const char* step) { return RequestFailure{step, TransportFault::kNone, 0}; }

std::string LineWithConnection(FailedExchangeFacts facts, SingleRequestPerformer& performer) {
  ConnectionFacts connection = performer.LastConnection();
  facts.route = std::move(connection.route);
  facts.tls = connection.tls;
  facts.certificate = connection.certificate;
  return FailedExchangeLogLine(facts);
}

ExchangeOutcome Failed(FailedExchangeFacts facts, const RequestFailure& failure,
                       SingleRequestPerformer& performer) {
  ExchangeOutcome outcome;
  outcome.fault = failure.fault;
  if (failure.fault == TransportFault::kStackUnavailable) return outcome;
  facts.step = failure.step;
  facts.error = failure.system_error;
  outcome.failure_line = LineWithConnection(std::move(facts), performer);
  return outcome;
}

}  // namespace

ExchangeOutcome RunExchange(const HttpExchange& request, SingleRequestPerformer& performer) {
  HttpExchange current = request;
  for (int redirects = 0;; ++redirects) {
    FailedExchangeFacts facts;
    facts.method = current.post ? "POST" : "GET";
    facts.url = current.url;
    ReplyHead head;
    RequestFailure failure;
    if (!performer.Send(current, &head, &failure)) return Failed(std::move(facts), failure, performer);
    facts.status = head.status;
    // A proxy that wants a password answers for the shop: no reply of the shop's came.
    if (head.status == kProxyAuthenticationRequired) {
      return Failed(std::move(facts), Refusal("proxy authentication"), performer);
    }
    if (DeclaresOversizedBody(head.content_length))
      return Failed(std::move(facts), Refusal("length"), performer);
    if (!ContentEncodingIsReadable(head.content_encoding)) {
      return Failed(std::move(facts), Refusal("content coding"), performer);
    }

    // A cut body is no reply, and neither is one past the limit.
    std::string body;
    bool past_limit = false;
    const bool whole = performer.ReadBody(
        [&body, &past_limit](std::string_view piece) {
          past_limit = piece.size() > kMaxReplyBodyBytes - body.size();
          if (!past_limit) body.append(piece);
          return !past_limit;
        },
        &failure);
    if (past_limit) return Failed(std::move(facts), Refusal("read"), performer);
    if (!whole) return Failed(std::move(facts), failure, performer);

    if (!performer.FollowsRedirectsItself() && redirects < kMaxRedirects) {
      std::optional<HttpExchange> next = FollowRedirect(current, head.status, head.location);
      if (next) {
        current = std::move(*next);
        continue;
      }
    }
    ExchangeOutcome outcome;
    outcome.reply.status = head.status;
    outcome.reply.ok = StatusIsOk(head.status);
    outcome.reply.body = std::move(body);
    if (!outcome.reply.ok) {
      facts.step = "status";
      outcome.failure_line = LineWithConnection(std::move(facts), performer);
    }
    return outcome;
  }
}
